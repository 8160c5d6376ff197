/*
 * Writes a file beside its target and puts it in place with a rename, which swaps the name in one
 * step within a file system. The order is Open, any number of Write calls, then Commit; Discard,
 * also run by the destructor and by Open, drops an unfinished file. The descriptor and the
 * temporary path record what is still to be cleaned up, so each is reset once dealt with. The
 * search for leftovers recognises files by the name pattern Open builds, and the two must change
 * together.
 */
#include "services/update/ReplacingFile.h"

#include "foundation/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace update {

namespace {

// Shared by all objects of the process, so two files open in one folder get different names.
std::atomic<unsigned> g_serial{0};

} // namespace

ReplacingFile::~ReplacingFile()
{
   Discard();
}

bool ReplacingFile::Open(const std::filesystem::path& target, mode_t mode)
{
   Discard();
   struct stat there{};
   // lstat looks at the name itself: a link to a folder is no folder here and gets replaced.
   if (::lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
      errno = EISDIR;
      return false;
   }
   const std::filesystem::path folder = target.parent_path();
   // A name of our own that nobody else holds: O_EXCL never opens what is
   // there already, a link included.
   for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path temp =
         folder / (".update-" + std::to_string(::getpid()) + "-" + std::to_string(g_serial++) + ".tmp");
      // Created with the owner's bits at most, then widened by fchmod, which the umask does not
      // touch: 0644 starts as 0600 or less.
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0600);
      if (fd >= 0) {
         if (::fchmod(fd, mode) != 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
         }
         m_fd = fd;
         m_temp = temp;
         m_target = target;
         return true;
      }
      // Only a taken name is worth another serial; a missing folder, for one, would fail again
      // each time.
      if (errno != EEXIST) {
         return false;
      }
   }
   return false;
}

bool ReplacingFile::Write(const void* data, std::size_t size)
{
   const auto* bytes = static_cast<const char*>(data);
   // write may take only part of the data, so the loop moves on by what was accepted. After a
   // failure the temporary file stays open until Discard or the destructor removes it.
   while (m_fd >= 0 && size > 0) {
      const ssize_t n = ::write(m_fd, bytes, size);
      if (n < 0 && errno == EINTR) {
         continue;
      }
      if (n <= 0) {
         return false;
      }
      bytes += n;
      size -= static_cast<std::size_t>(n);
   }
   return m_fd >= 0;
}

bool ReplacingFile::Commit(SpaceBudget* credit)
{
   if (m_fd < 0) {
      return false;
   }
   // The data must reach the disk before the rename, or a power cut could leave the target's name
   // on an incomplete file.
   const bool synced = !m_sync || ::fsync(m_fd) == 0;
   const bool closed = ::close(m_fd) == 0;
   m_fd = -1;
   struct stat old{};
   // Read before the rename, since afterwards the name leads to the new file and the old one's
   // blocks and link count can no longer be looked up.
   const bool replaces = ::lstat(m_target.c_str(), &old) == 0;
   if (!synced || !closed || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
      ::unlink(m_temp.c_str());
      m_temp.clear();
      return false;
   }
   // The temporary name is gone now; clearing it keeps Discard from unlinking it.
   m_temp.clear();
   if (replaces && credit != nullptr) {
      credit->GiveBack(old, m_target);
   }
   return true;
}

void ReplacingFile::Discard()
{
   if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
   }
   if (!m_temp.empty()) {
      ::unlink(m_temp.c_str());
      m_temp.clear();
   }
}

bool ReplacingFile::IsTemporaryName(const std::string& name)
{
   // ".update-" <pid> "-" <serial> ".tmp", both numbers decimal.
   constexpr std::string_view Prefix = ".update-";
   constexpr std::string_view Suffix = ".tmp";
   if (name.size() <= Prefix.size() + Suffix.size() || !name.starts_with(Prefix) || !name.ends_with(Suffix)) {
      return false;
   }
   const std::string_view middle =
      std::string_view(name).substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
   const std::size_t dash = middle.find('-');
   // For ".update-812-3.tmp" the middle is "812-3" and dash is 3. "-3" and "812-" are refused
   // here, and a second dash fails the digit test below.
   if (dash == 0 || dash == std::string_view::npos || dash + 1 == middle.size()) {
      return false;
   }
   for (std::size_t i = 0; i < middle.size(); ++i) {
      if (i != dash && (middle[i] < '0' || middle[i] > '9')) {
         return false;
      }
   }
   return true;
}

std::vector<std::filesystem::path> ReplacingFile::FindLeftovers(const std::filesystem::path& folder)
{
   std::vector<std::filesystem::path> found;
   struct stat top{};
   // stat follows a link, so the starting folder may be one; its device number then bounds the
   // search.
   if (::stat(folder.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) {
      return found;
   }
   // Folder by folder: a folder that cannot be read (but for want of
   // permission, which is skipped quietly) is logged and the search goes on
   // with the next one, never ends there.
   std::vector<std::filesystem::path> folders{folder};
   while (!folders.empty()) {
      const std::filesystem::path at = std::move(folders.back());
      folders.pop_back();
      std::error_code ec;
      std::filesystem::directory_iterator it(at, std::filesystem::directory_options::skip_permission_denied, ec);
      for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
         const std::filesystem::path path = it->path();
         struct stat st{};
         if (::lstat(path.c_str(), &st) != 0) {
            // Saved at once, because the calls made for the log may change errno.
            const int error = errno;
            TARVO_WARN(services, "Update: leftover search skips {}: {}", path.string(),
                       std::generic_category().message(error));
            continue;
         }
         // Another file system mounted below is not this partition's, and
         // a link is never followed (lstat).
         if (S_ISDIR(st.st_mode)) {
            if (st.st_dev == top.st_dev) {
               folders.push_back(path);
            }
         } else if (S_ISREG(st.st_mode) && st.st_dev == top.st_dev && IsTemporaryName(path.filename().string())) {
            found.push_back(path);
         }
      }
      if (ec) {
         TARVO_WARN(services, "Update: leftover search skips {}: {}", at.string(), ec.message());
      }
   }
   return found;
}

} // namespace update
