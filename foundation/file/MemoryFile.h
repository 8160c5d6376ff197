#pragma once

#include "foundation/file/AbstractFile.h"

#include <cstdint>
#include <span>
#include <string>

namespace file {

// A file over one byte buffer of fixed capacity, owned or lent by the caller.
// Records are built in it and saved in one piece, or a whole file is loaded
// into it and read record by record.
//
// Closed means size and position 0. Loads need a closed file and leave it
// open with the content; saves leave it closed. A write that does not fit is
// cut short and marks the file failed; saves refuse a failed file, so a cut
// record never reaches the disk.
//
// Containers, both written from and read at offset 0 (little-endian):
//   magic/size/CRC: magic[8] | total size S | CRC32 of bytes 16..S-1 | payload
//   LZO:            magic[8] | size U | CRC32 of the Z bytes | Z | LZO1X-1 data
class MemoryFile : public AbstractFile
{
public:
   static constexpr std::uint32_t CrcHeaderSize = 16;
   static constexpr std::uint32_t LzoHeaderSize = 20;
   static constexpr unsigned MagicSize = 8;

   // Owning; allocates the buffer when capacity is not 0.
   explicit MemoryFile(std::uint32_t capacity = 0);
   // Over a lent buffer: the whole buffer counts as content (the file starts
   // open), position 0.
   MemoryFile(void* data, std::uint32_t length);
   ~MemoryFile() override;

   bool Close() override;
   bool Sync() override;
   std::uint32_t Read(void* dst, std::uint32_t count) override;
   std::uint32_t Write(const void* src, std::uint32_t count) override;
   // False when pos >= capacity; otherwise the size grows to pos if needed.
   bool Seek(std::uint32_t pos) override;
   std::uint32_t GetPos() const override { return m_pos; }
   std::uint32_t GetSize() const override { return m_size; }
   // Closes an open file (with a warning), then seeks.
   virtual bool Open(std::uint32_t pos);

   // Reallocates an owned, closed buffer (contents are not kept).
   bool Resize(std::uint32_t capacity);
   // CRC32 of the bytes from 16 to the position.
   std::uint32_t GetCRC() const;
   bool IsClosed() const noexcept { return m_size == 0 && m_pos == 0; }
   bool CheckIsClosed() const;
   bool CheckSize(std::uint64_t n) const;
   // Reads n bytes of the source into the start of the buffer.
   bool CheckRead(AbstractFile& source, std::uint32_t n);

   // n bytes of the source; the result is n (position 0), 0 on failure.
   std::uint32_t Load(AbstractFile& source, std::uint32_t n);
   // A whole file, followed in the buffer by a zero byte; with a magic the
   // position is behind it. The result is the file size, 0 on failure.
   std::uint32_t Load(const std::string& name, const char* magic = nullptr, unsigned magicLength = 0);

   bool SaveMagicSizeCrc(AbstractFile& destination, const char* magic);
   std::uint32_t LoadMagicSizeCrc(AbstractFile& source, const char* magic);
   bool SaveCompressed(AbstractFile& destination, const char* magic);
   std::uint32_t LoadCompressed(AbstractFile& source, const char* magic);

   // The same by file name. Saves replace the file only once the whole
   // container is written, so a failed save keeps the old file.
   bool SaveMagicSizeCrc(const std::string& name, const char* magic);
   std::uint32_t LoadMagicSizeCrc(const std::string& name, const char* magic);
   bool SaveCompressed(const std::string& name, const char* magic);
   std::uint32_t LoadCompressed(const std::string& name, const char* magic);

   // Saves the bytes as the LZO container through a memory file sized for
   // the compression (the content, LZO's work memory and its worst-case
   // output); false, with a message, when that is more than 4 GiB.
   static bool SaveCompressedBytes(const std::string& name, const char* magic, std::span<const std::uint8_t> content);

   std::uint8_t* GetData() noexcept { return m_data; }
   const std::uint8_t* GetData() const noexcept { return m_data; }
   std::uint32_t GetCapacity() const noexcept { return m_capacity; }
   bool OwnsBuffer() const noexcept { return m_owns != 0; }

protected:
   // For SharedMemFile: a buffer it allocated itself and frees itself.
   struct ForeignBuffer
   {
   };
   MemoryFile(ForeignBuffer, void* data, std::uint32_t capacity);

private:
   std::uint8_t* m_data = nullptr;
   std::uint32_t m_capacity = 0;
   std::uint32_t m_owns = 0;
   std::uint32_t m_size = 0;
   std::uint32_t m_pos = 0;
};

// The one process-wide scratch memory file (10 MiB in the application). No
// lock: one user at a time on the GUI thread, each closing it when done.
class SharedMemFile : public MemoryFile
{
public:
   ~SharedMemFile() override;

   // Creates the instance with a buffer of the given size; a second call
   // warns and returns the existing one. A failed allocation gives an
   // instance of capacity 0.
   static SharedMemFile* CreateInstance(std::uint32_t size);
   // Null (with a message) before CreateInstance.
   static SharedMemFile* GetInstance();

private:
   SharedMemFile(void* data, std::uint32_t capacity);
};

} // namespace file
