#include "services/update/BundlePaths.h"

#include <algorithm>
#include <system_error>

namespace update {

bool IsSafeRelativeName(std::string_view name)
{
   if (name.empty() || name.front() == '/') {
      return false;
   }
   std::size_t start = 0;
   while (start <= name.size()) {
      const std::size_t end = std::min(name.find('/', start), name.size());
      if (name.substr(start, end - start) == "..") {
         return false;
      }
      start = end + 1;
   }
   return true;
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
   std::error_code ec;
   const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec).lexically_normal();
   if (ec) {
      return false;
   }
   std::filesystem::path f = std::filesystem::weakly_canonical(folder, ec).lexically_normal();
   if (ec) {
      return false;
   }
   if (!f.has_filename()) {
      f = f.parent_path(); // "a/b/" is the folder "a/b"
   }
   const auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
   return fi == f.end() && pi != p.end() && !pi->empty();
}

} // namespace update
