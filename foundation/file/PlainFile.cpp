/*
 * Asks lstat about the path itself and turns the answer into a reason string, where an empty one
 * means a regular file.
 */
#include "foundation/file/PlainFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace file {

std::string WhyNotPlainFile(const std::filesystem::path& path)
{
   struct stat st{};
   if (::lstat(path.c_str(), &st) != 0) {
      return std::strerror(errno);
   }
   if (S_ISLNK(st.st_mode)) {
      return "a symbolic link";
   }
   return S_ISREG(st.st_mode) ? std::string() : std::string("not a regular file");
}

} // namespace file
