#pragma once

#include <cstdint>
#include <filesystem>

namespace file {

// A file or raw partition of 512-byte blocks read and written by index. Each
// write is on the medium when WriteBlock returns true.
//
// A regular file is made when missing and grown to 20 MiB (40,960 blocks)
// when under 100 KiB. A block device is never made: it must exist, be the
// partition the kernel knows by that name (its device number) and have the
// size the kernel gives that partition, so a wrong node or a missing
// partition is refused instead of written over or stood in for by a file.
//
// Only whole blocks count: a write or read that moves fewer than 512 bytes,
// or an index at or past the block count, is a failure.
class MasterBlock
{
public:
   static constexpr std::uint32_t BlockSize = 512;
   static constexpr std::uint32_t NewFileSize = 0x1400000; // 20 MiB
   static constexpr std::uint32_t MinimumFileSize = 102400;

   enum class Medium : std::uint8_t
   {
      RegularFile, // made and grown; any other kind of node is refused
      BlockDevice, // an existing partition only
   };

   explicit MasterBlock(const std::filesystem::path& path, Medium medium = Medium::RegularFile);
   ~MasterBlock();
   MasterBlock(const MasterBlock&) = delete;
   MasterBlock& operator=(const MasterBlock&) = delete;

   bool Open(const std::filesystem::path& path, Medium medium = Medium::RegularFile);
   bool IsOpen() const noexcept { return m_fd >= 0; }

   bool WriteBlock(const void* data, std::uint32_t index);
   bool ReadBlock(void* data, std::uint32_t index);
   // Zeroes every block; false at the first block that fails.
   bool Clear();

   std::uint32_t GetBlockSize() const noexcept { return m_blockSize; }
   std::uint32_t GetBlockCount() const noexcept { return m_blockCount; }

private:
   void CloseDescriptor() noexcept;
   // The size of the opened medium in bytes, -1 when it is refused.
   off_t CheckRegularFile(int fd, const std::filesystem::path& path);
   off_t CheckBlockDevice(int fd, const std::filesystem::path& path);

   int m_fd = -1;
   std::uint32_t m_blockSize = BlockSize;
   std::uint32_t m_blockCount = 0;
};

} // namespace file
