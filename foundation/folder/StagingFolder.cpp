/*
 * Makes a uniquely named folder on construction and deletes it on destruction; an empty m_folder
 * means there is nothing to remove.
 */
#include "foundation/folder/StagingFolder.h"

#include "foundation/log/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace file {

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& temporary)
{
   std::error_code ec;
   fs::create_directories(temporary, ec);
   // mkdtemp makes it 0700.
   std::string name = (temporary / (std::string(Prefix) + "XXXXXX")).string();
   // mkdtemp replaces the X characters in place, so it needs a writable string, kept only on
   // success.
   if (::mkdtemp(name.data()) == nullptr) {
      TARVO_WARN(foundation, "Staging folder in {} not made: {}", temporary.string(), std::strerror(errno));
      return;
   }
   m_folder = name;
}

StagingFolder::~StagingFolder()
{
   if (m_folder.empty()) {
      return;
   }
   std::error_code ec;
   // The error_code form reports a failed removal without throwing out of the destructor.
   fs::remove_all(m_folder, ec);
   if (ec) {
      TARVO_WARN(foundation, "Staging folder {} not removed: {}", m_folder.string(), ec.message());
   }
}

} // namespace file
