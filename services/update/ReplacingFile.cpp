#include "services/update/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace update {

namespace {

std::atomic<unsigned> g_serial{0};

} // namespace

bool SpaceBudget::Take(std::uint64_t bytes) noexcept
{
   if (bytes > m_left) {
      return false;
   }
   m_left -= bytes;
   return true;
}

void SpaceBudget::Give(std::uint64_t bytes) noexcept
{
   m_left = bytes > std::numeric_limits<std::uint64_t>::max() - m_left ? std::numeric_limits<std::uint64_t>::max()
                                                                       : m_left + bytes;
}

ReplacingFile::~ReplacingFile()
{
   Discard();
}

bool ReplacingFile::Open(const std::filesystem::path& target)
{
   Discard();
   const std::filesystem::path folder = target.parent_path();
   // A name of our own that nobody else holds: O_EXCL never opens what is
   // there already, a link included.
   for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path temp =
         folder / (".update-" + std::to_string(::getpid()) + "-" + std::to_string(g_serial++) + ".tmp");
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd >= 0) {
         m_fd = fd;
         m_temp = temp;
         m_target = target;
         return true;
      }
      if (errno != EEXIST) {
         return false;
      }
   }
   return false;
}

bool ReplacingFile::Write(const void* data, std::size_t size)
{
   const auto* bytes = static_cast<const char*>(data);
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

std::optional<std::uint64_t> ReplacingFile::Commit()
{
   if (m_fd < 0) {
      return std::nullopt;
   }
   const bool synced = !m_sync || ::fsync(m_fd) == 0;
   const bool closed = ::close(m_fd) == 0;
   m_fd = -1;
   std::uint64_t freed = 0;
   struct stat old{};
   if (::lstat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1) {
      freed = static_cast<std::uint64_t>(old.st_size);
   }
   if (!synced || !closed || ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
      ::unlink(m_temp.c_str());
      m_temp.clear();
      return std::nullopt;
   }
   m_temp.clear();
   return freed;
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

} // namespace update
