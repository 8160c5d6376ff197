/*
 * Stores fixed-size blocks addressed by index, in a regular file or on a disk partition, through a
 * raw descriptor the object owns. Open runs the check that fits the medium; the check returns the
 * usable length in bytes or -1, and the block count is derived from that length. WriteBlock,
 * ReadBlock and Clear work on this descriptor and count and return false while no descriptor is
 * held. Reopening or destroying the object closes the descriptor.
 */
#include "foundation/file/BlockFile.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace file {

namespace {

// Writes all n bytes at off, going on after a partial write; false when
// the file takes fewer.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n, off_t off)
{
   while (n != 0) {
      const ssize_t w = ::pwrite(fd, p, n, off);
      // A signal arriving before any byte moved is no failure; the same range is tried again.
      if (w < 0 && errno == EINTR) {
         continue;
      }
      // Zero is treated as failure as well, otherwise a file that takes nothing would keep the
      // loop running forever.
      if (w <= 0) {
         return false;
      }
      p += w;
      n -= static_cast<std::size_t>(w);
      off += w;
   }
   return true;
}

// The first line of a small text file (sysfs), empty when unreadable.
std::string ReadLine(const std::string& path)
{
   std::ifstream in(path);
   std::string line;
   std::getline(in, line);
   return line;
}

// Reads all n bytes at off; false when the file holds fewer.
bool ReadAll(int fd, std::uint8_t* p, std::size_t n, off_t off)
{
   while (n != 0) {
      const ssize_t r = ::pread(fd, p, n, off);
      if (r < 0 && errno == EINTR) {
         continue;
      }
      // pread returns 0 at the end of the file, so a block that is only partly there is reported
      // as a failure, with the first bytes already in the caller's buffer.
      if (r <= 0) {
         return false;
      }
      p += r;
      n -= static_cast<std::size_t>(r);
      off += r;
   }
   return true;
}

} // namespace

MasterBlock::MasterBlock(const std::filesystem::path& path, Medium medium)
{
   Open(path, medium);
}

MasterBlock::~MasterBlock()
{
   CloseDescriptor();
}

void MasterBlock::CloseDescriptor() noexcept
{
   if (m_fd >= 0) {
      ::close(m_fd);
      // Resetting to -1 makes a second call harmless and lets the block methods see that nothing
      // is open.
      m_fd = -1;
   }
}

bool MasterBlock::Open(const std::filesystem::path& path, Medium medium)
{
   // The old state goes first, so a failed reopen leaves no descriptor and a count of 0 instead of
   // the previous file.
   CloseDescriptor();
   m_blockSize = BlockSize;
   m_blockCount = 0;

   // A device node is only opened, never made.
   const int flags = O_RDWR | O_CLOEXEC | (medium == Medium::RegularFile ? O_CREAT : 0);
   const int fd = ::open(path.c_str(), flags, 0600);
   if (fd < 0) {
      TARVO_WARN(foundation, "Failed to open the binary unix-based block file {}", path.string());
      return false;
   }
   // The descriptor stays local until the check has passed; on refusal it is closed here and m_fd
   // is never set.
   const off_t end = medium == Medium::RegularFile ? CheckRegularFile(fd, path) : CheckBlockDevice(fd, path);
   if (end < 0) {
      ::close(fd);
      return false;
   }
   TARVO_OUT(foundation, "MasterBlock file '{}' is opened.", path.string());
   m_fd = fd;
   // The division rounds down, so a trailing partial block is not addressable: with 512-byte
   // blocks, 1300 bytes would count as 2.
   const auto blocks = static_cast<std::uint64_t>(end) / BlockSize;
   // Offsets are 32-bit in the log's addressing: at most 4 GiB of blocks.
   m_blockCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(blocks, 0x800000));
   return true;
}

off_t MasterBlock::CheckRegularFile(int fd, const std::filesystem::path& path)
{
   struct stat st
   {
   };
   // Tested on the open descriptor, not the path, so the answer concerns the very file that will
   // be used. It also comes before the extension below, which must not touch anything but a
   // regular file.
   if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      TARVO_WARN(foundation, "MasterBlock: {} is not a regular file; not used", path.string());
      return -1;
   }
   off_t end = ::lseek(fd, 0, SEEK_END);
   if (end >= 0 && end < static_cast<off_t>(MinimumFileSize)) {
      // Reserve the blocks now, so a full medium shows here and not in
      // the middle of a flight; where the file system cannot, extend it.
      int rc = ::posix_fallocate(fd, 0, NewFileSize);
      // posix_fallocate returns its error number and does not set errno, while ftruncate does the
      // reverse; rc collects both so that one message serves. The ftruncate fallback sets the
      // length without reserving space.
      if (rc == EOPNOTSUPP || rc == EINVAL) {
         rc = ::ftruncate(fd, NewFileSize) == 0 ? 0 : errno;
      }
      if (rc != 0) {
         TARVO_WARN(foundation, "Failed to make the block file {} {} bytes long: {}", path.string(), NewFileSize,
                    std::strerror(rc));
         return -1;
      }
      // Measured again because the block count must follow the new length, not the short one found
      // before.
      end = ::lseek(fd, 0, SEEK_END);
   }
   if (end < 0) {
      TARVO_WARN(foundation, "Failed to find the end of the block file {}: {}", path.string(), std::strerror(errno));
   }
   return end;
}

off_t MasterBlock::CheckBlockDevice(int fd, const std::filesystem::path& path)
{
   struct stat st
   {
   };
   if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode)) {
      TARVO_WARN(foundation, "MasterBlock: {} is not a block device; not used", path.string());
      return -1;
   }
   // The kernel's own record of the partition of that name: its device
   // number and its size in 512-byte sectors.
   const std::string sys = common::RootedPath("/sys/class/block/" + path.filename().string());
   // Built in the "major:minor" form of the sysfs dev file, for example "8:1", so the two can be
   // compared as text.
   const std::string number = fmt::format("{}:{}", major(st.st_rdev), minor(st.st_rdev));
   const std::string known = ReadLine(sys + "/dev");
   // The directory is looked up by the last part of the path, so a link with a name unknown to the
   // kernel finds no dev file and is refused. The partition entry exists for partitions only,
   // which keeps a whole disk from being accepted and overwritten.
   if (known != number || !std::filesystem::exists(sys + "/partition")) {
      TARVO_WARN(foundation, "MasterBlock: {} (device {}) is not the partition the kernel names so ({}); not used",
                 path.string(), number, known.empty() ? "none" : known);
      return -1;
   }
   std::uint64_t bytes = 0;
   const std::string sectors = ReadLine(sys + "/size");
   // Two independent sizes have to agree: 2048 sectors in sysfs must match 1048576 bytes from the
   // ioctl. A device below MinimumFileSize is refused, as it cannot be extended like a file.
   if (::ioctl(fd, BLKGETSIZE64, &bytes) != 0 || sectors.empty()
       || std::strtoull(sectors.c_str(), nullptr, 10) * 512u != bytes || bytes < MinimumFileSize) {
      TARVO_WARN(foundation,
                 "MasterBlock: the size of {} ({} bytes) does not match its partition ({} sectors); not used",
                 path.string(), bytes, sectors.empty() ? "unknown" : sectors);
      return -1;
   }
   return static_cast<off_t>(bytes);
}

bool MasterBlock::WriteBlock(const void* data, std::uint32_t index)
{
   // Valid indexes run from 0 to m_blockCount - 1; the caller's buffer must hold BlockSize bytes.
   if (m_fd < 0 || index >= m_blockCount) {
      return false;
   }
   const off_t off = static_cast<off_t>(index) * BlockSize;
   // Cleared beforehand because a transfer that ends with 0 bytes sets no errno; a value still 0
   // afterwards then means a short write and not some older error.
   errno = 0;
   if (!WriteAll(m_fd, static_cast<const std::uint8_t*>(data), BlockSize, off)) {
      TARVO_WARN(foundation, "MasterBlock: writing block {} failed: {}", index,
                 errno != 0 ? std::strerror(errno) : "short write");
      return false;
   }
   // Success is reported only once the data has been flushed, so each block costs a sync.
   if (::fdatasync(m_fd) != 0) {
      TARVO_WARN(foundation, "MasterBlock: syncing block {} failed: {}", index, std::strerror(errno));
      return false;
   }
   return true;
}

bool MasterBlock::ReadBlock(void* data, std::uint32_t index)
{
   if (m_fd < 0 || index >= m_blockCount) {
      return false;
   }
   const off_t off = static_cast<off_t>(index) * BlockSize;
   errno = 0;
   if (!ReadAll(m_fd, static_cast<std::uint8_t*>(data), BlockSize, off)) {
      TARVO_WARN(foundation, "MasterBlock: reading block {} failed: {}", index,
                 errno != 0 ? std::strerror(errno) : "short read");
      return false;
   }
   return true;
}

bool MasterBlock::Clear()
{
   if (m_fd < 0) {
      return false;
   }
   static const std::array<std::uint8_t, BlockSize> zeros{};
   for (std::uint32_t i = 0; i < m_blockCount; ++i) {
      if (i % 50 == 0) {
         TARVO_LOG(foundation, "Writing page {}", static_cast<int>(i));
      }
      // Blocks are zeroed in ascending order with a single sync after the loop, not one per block.
      // A failure midway leaves the earlier blocks already overwritten.
      if (!WriteAll(m_fd, zeros.data(), BlockSize, static_cast<off_t>(i) * BlockSize)) {
         TARVO_WARN(foundation, "MasterBlock: clearing block {} failed: {}", i, std::strerror(errno));
         return false;
      }
   }
   if (::fdatasync(m_fd) != 0) {
      TARVO_WARN(foundation, "MasterBlock: syncing failed: {}", std::strerror(errno));
      return false;
   }
   return true;
}

} // namespace file
