#pragma once

#include <cstdint>
#include <filesystem>

namespace file {

// A file or raw partition of 512-byte blocks read and written by index. Each
// write is on the medium when WriteBlock returns true. A new regular file (or
// one under 100 KiB) is made 20 MiB long: 40,960 blocks.
//
// Only whole blocks count: a write or read that moves fewer than 512 bytes,
// or an index at or past the block count, is a failure.
class MasterBlock
{
public:
   static constexpr std::uint32_t BlockSize = 512;
   static constexpr std::uint32_t NewFileSize = 0x1400000; // 20 MiB
   static constexpr std::uint32_t MinimumFileSize = 102400;

   explicit MasterBlock(const std::filesystem::path& path);
   ~MasterBlock();
   MasterBlock(const MasterBlock&) = delete;
   MasterBlock& operator=(const MasterBlock&) = delete;

   bool Open(const std::filesystem::path& path);
   bool IsOpen() const noexcept { return m_fd >= 0; }

   bool WriteBlock(const void* data, std::uint32_t index);
   bool ReadBlock(void* data, std::uint32_t index);
   // Zeroes every block; false at the first block that fails.
   bool Clear();

   std::uint32_t GetBlockSize() const noexcept { return m_blockSize; }
   std::uint32_t GetBlockCount() const noexcept { return m_blockCount; }

private:
   void CloseDescriptor() noexcept;

   int m_fd = -1;
   std::uint32_t m_blockSize = BlockSize;
   std::uint32_t m_blockCount = 0;
};

} // namespace file
