/*
 * Keeps one byte buffer with a position and a size, and turns its content into checksummed or
 * LZO-compressed containers and back. A save takes the position, not the size, as the end of the
 * content, then closes the file. A load wants a closed file, checks the lengths against the
 * capacity before filling the buffer, and sets the size only once the bytes are in. The variants
 * taking a file name open that file and hand it to the stream variants. The last part holds a
 * single process-wide instance on malloc memory.
 */
#include "foundation/file/MemoryFile.h"

#include "foundation/checksum/Crc.h"
#include "foundation/file/QtFile.h"
#include "foundation/file/SaveFile.h"
#include "foundation/log/Log.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace file {

namespace {

// The static runs lzo_init once, on first use, and keeps the result, so a failed start is not
// tried again.
bool LzoReady() noexcept
{
   static const bool ready = ::lzo_init() == LZO_E_OK;
   return ready;
}

// memcpy lets p be unaligned. The bytes go out in host order, so the little-endian container
// layout relies on a little-endian machine.
void Put32(std::uint8_t* p, std::uint32_t v) noexcept
{
   std::memcpy(p, &v, sizeof v);
}

// Rounds v up to a multiple of a, which must not be 0: 100 with 16 gives 115 / 16 * 16 = 112,
// while 112 stays 112.
constexpr std::uint64_t AlignUp(std::uint64_t v, std::uint64_t a) noexcept
{
   return (v + a - 1) / a * a;
}

// Room the LZO compressor may need for n input bytes.
constexpr std::uint64_t LzoWorstCase(std::uint64_t n) noexcept
{
   return n + n / 16 + 64 + 3;
}

// The compressor's work memory holds pointers: keep it aligned for them.
constexpr std::uint64_t WorkAlignment = 16;

// The stored-size room of an in-place decompression: the compressed bytes sit
// at the end of U + U / 16 + 131 bytes, the output grows from the start.
constexpr std::uint64_t InPlaceRoom(std::uint64_t u) noexcept
{
   return u + u / 16 + 131;
}

// Gives null instead of throwing when memory is short, so callers must test the result. The bytes
// are not initialised.
std::unique_ptr<std::uint8_t[]> Allocate(std::uint32_t n) noexcept
{
   return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[n]);
}

} // namespace

// After a failed allocation the file still counts as owning, with capacity 0, so a later Resize
// can give it a buffer.
MemoryFile::MemoryFile(std::uint32_t capacity) : m_owns(1)
{
   if (capacity != 0) {
      auto buf = Allocate(capacity);
      if (buf) {
         m_data = buf.release();
         m_capacity = capacity;
      } else {
         TARVO_WARN(foundation, "MemoryFile: Failed to allocate {} bytes.", capacity);
      }
   }
}

// m_size is initialised from m_capacity, which works because m_capacity is declared first. With a
// null pointer the length is ignored and the file starts closed. Otherwise a caller who wants to
// load into the buffer must call Close first.
MemoryFile::MemoryFile(void* data, std::uint32_t length)
   : m_data(static_cast<std::uint8_t*>(data)), m_capacity(data != nullptr ? length : 0), m_owns(0), m_size(m_capacity)
{
}

// Differs from the lent-buffer constructor in leaving the size at 0, so this file starts closed
// and ready for a load or for writing.
MemoryFile::MemoryFile(ForeignBuffer, void* data, std::uint32_t capacity)
   : m_data(static_cast<std::uint8_t*>(data)), m_capacity(data != nullptr ? capacity : 0), m_owns(0)
{
}

MemoryFile::~MemoryFile()
{
   MemoryFile::Close();
   if (m_owns != 0) {
      delete[] m_data;
   }
}

// Only the counters and the failed flag are reset; the buffer and its bytes stay, and GetData
// keeps returning the same pointer.
bool MemoryFile::Close()
{
   m_size = 0;
   m_pos = 0;
   ClearFailed();
   return true;
}

bool MemoryFile::Sync()
{
   return true;
}

std::uint32_t MemoryFile::Read(void* dst, std::uint32_t count)
{
   // The subtraction cannot wrap: Seek and Write raise the size whenever the position passes it,
   // and the loads set the position to 0.
   const std::uint32_t n = std::min(m_size - m_pos, count);
   if (n != 0) {
      std::memcpy(dst, m_data + m_pos, n);
      m_pos += n;
   }
   return n;
}

std::uint32_t MemoryFile::Write(const void* src, std::uint32_t count)
{
   // With capacity 10, position 8 and count 5, two bytes are stored, the position becomes 10 and
   // the file is marked failed.
   const std::uint32_t n = std::min(m_capacity - m_pos, count);
   if (n != 0) {
      // memmove, since src may point into this same buffer.
      std::memmove(m_data + m_pos, src, n);
      m_pos += n;
      m_size = std::max(m_size, m_pos);
   }
   if (n != count) {
      SetFailed();
   }
   return n;
}

bool MemoryFile::Seek(std::uint32_t pos)
{
   // The end of a full buffer is a valid position: end of file.
   if (pos > m_capacity || m_capacity == 0) {
      return false;
   }
   m_pos = pos;
   // Seeking forward counts the skipped bytes as content without clearing them. A writer can use
   // this to leave room for a header that is filled in on saving.
   m_size = std::max(m_size, pos);
   return true;
}

bool MemoryFile::Open(std::uint32_t pos)
{
   if (!IsClosed()) {
      TARVO_WARN(foundation, "Warning: File was not closed! It is closed now.");
      Close();
   }
   // After Open(0) size and position are both 0, so IsClosed still returns true until something is
   // written.
   return Seek(pos);
}

bool MemoryFile::Resize(std::uint32_t capacity)
{
   if (!IsClosed()) {
      TARVO_WARN(foundation, "MemoryFile: Can't resize if file is open.");
      return false;
   }
   if (m_owns == 0) {
      TARVO_WARN(foundation, "MemoryFile: Can't resize external storage.");
      return false;
   }
   // The old buffer goes before the new one is requested, so both never exist together. If the
   // allocation then fails, the file is left with capacity 0 and the old content is gone. Pointers
   // taken from GetData are invalid after this.
   delete[] m_data;
   m_data = nullptr;
   m_capacity = 0;
   if (capacity == 0) {
      return true;
   }
   auto buf = Allocate(capacity);
   if (!buf) {
      TARVO_WARN(foundation, "MemoryFile: Failed to allocate {} bytes.", capacity);
      return false;
   }
   m_data = buf.release();
   m_capacity = capacity;
   return true;
}

std::uint32_t MemoryFile::GetCRC() const
{
   // Below the header size the unsigned length in the return below would wrap to a huge value.
   if (m_pos < CrcHeaderSize) {
      return common::CRC32::Initial;
   }
   return common::CRC32::Calc(std::span<const std::uint8_t>(m_data + CrcHeaderSize, m_pos - CrcHeaderSize));
}

bool MemoryFile::CheckIsClosed() const
{
   if (!IsClosed()) {
      TARVO_LOG(foundation, "MemoryFile is still open. Close it first.");
      return false;
   }
   return true;
}

// n is 64 bits wide so that callers can pass sums such as size + 1 without wrapping. A file with
// no buffer fails here without a message.
bool MemoryFile::CheckSize(std::uint64_t n) const
{
   if (n <= m_capacity) {
      return true;
   }
   if (m_capacity != 0) {
      TARVO_WARN(foundation, "Not enough space in MemoryFile object: Requested {} > max {}.",
                 static_cast<unsigned long long>(n), m_capacity);
   }
   return false;
}

// Fills the buffer only; size and position are left for the caller to set. After a short read the
// buffer is partly overwritten, yet the file still counts as closed.
bool MemoryFile::CheckRead(AbstractFile& source, std::uint32_t n)
{
   if (!CheckSize(n)) {
      return false;
   }
   const std::uint32_t got = n != 0 ? source.Read(m_data, n) : 0;
   if (got != n) {
      TARVO_WARN(foundation, "Failed to read the complete file. {} bytes from {} read.", got, n);
      return false;
   }
   // The terminating zero is written only when there is room: with n equal to the capacity the
   // content has none.
   if (n < m_capacity) {
      m_data[n] = 0;
   }
   return true;
}

// Loading 0 bytes succeeds but returns 0, so the result cannot tell it from a failure.
std::uint32_t MemoryFile::Load(AbstractFile& source, std::uint32_t n)
{
   if (!CheckIsClosed() || !CheckSize(n) || !CheckRead(source, n)) {
      return 0;
   }
   m_size = n;
   m_pos = 0;
   return n;
}

std::uint32_t MemoryFile::Load(const std::string& name, const char* magic, unsigned magicLength)
{
   if (!CheckIsClosed()) {
      return 0;
   }
   FileQt f;
   if (!f.Open(name, FileQt::Mode::Read)) {
      TARVO_WARN(foundation, "Failed to open the {} file.", name.c_str());
      return 0;
   }
   const std::uint32_t n = f.GetSize();
   // The content and a terminating zero byte.
   const std::uint64_t need = std::uint64_t{n} + 1;
   if (need > m_capacity) {
      if (m_owns == 0) {
         // Called only for its warning; lent storage cannot grow.
         CheckSize(need);
         return 0;
      }
      // Rounds to a multiple of 4 that is at least n + 4, so the zero byte fits: 100 gives 104 and
      // 101 gives 108.
      const std::uint64_t grown = (std::uint64_t{n} + 7) / 4 * 4;
      if (grown > UINT32_MAX) {
         TARVO_WARN(foundation, "MemoryFile: {} is too large.", name.c_str());
         return 0;
      }
      TARVO_LOG(foundation, "MemoryFile::Resize to {} is needed.", static_cast<unsigned>(grown));
      if (!Resize(static_cast<std::uint32_t>(grown))) {
         return 0;
      }
   }
   if (!CheckRead(f, n)) {
      return 0;
   }
   // The size has to be set before the magic check, which reads through this file and would
   // otherwise find no content.
   m_size = n;
   m_pos = 0;
   m_data[n] = 0;
   if (magic != nullptr && magicLength != 0) {
      Seek(0);
      if (!CheckMagic(magic, magicLength)) {
         return 0; // the bytes stay loaded: the caller closes the file
      }
   }
   return n;
}

// The first 16 bytes of the buffer are overwritten with the header, so the writer must have
// started its records at offset 16. For 100 payload bytes the position is 116: the stored size is
// 116 and the CRC covers bytes 16 to 115. Seeking back before the save would cut the container at
// that position.
bool MemoryFile::SaveMagicSizeCrc(AbstractFile& destination, const char* magic)
{
   if (HasFailed() || m_pos < CrcHeaderSize) {
      // A record that did not fit, or no room for the header: storing it
      // would give a container with a valid CRC over broken content.
      TARVO_WARN(foundation, "MemoryFile: {} not saved, its content is incomplete.", magic);
      Close();
      return false;
   }
   const std::uint32_t total = m_pos;
   const std::uint32_t crc = GetCRC();
   std::memcpy(m_data, magic, MagicSize);
   Put32(m_data + 8, total);
   Put32(m_data + 12, crc);
   const bool ok = destination.Seek(0) && destination.Write(m_data, total) == total && destination.Sync();
   if (!ok) {
      TARVO_WARN(foundation, "MemoryFile: Failed to write {}.", magic);
      destination.SetFailed();
   }
   // Must come last: it clears the position that both the size and the CRC are taken from.
   Close();
   return ok;
}

// Reads the header fields first, then rewinds and loads the whole container, header included, so
// offsets in the buffer match those at saving. The result counts the header too: an empty payload
// gives 16, which keeps success distinct from 0.
std::uint32_t MemoryFile::LoadMagicSizeCrc(AbstractFile& source, const char* magic)
{
   source.Seek(0);
   if (!IsClosed()) {
      TARVO_WARN(foundation, "CRC: CheckIsClosed failed");
      return 0;
   }
   if (!source.CheckMagic(magic, MagicSize)) {
      TARVO_WARN(foundation, "CRC: CheckMagic failed");
      return 0;
   }
   std::uint32_t total = 0;
   std::uint32_t stored = 0;
   if (!file::Read(source, total) || !file::Read(source, stored)) {
      TARVO_LOG(foundation, "CRC: {} header is cut short.", magic);
      return 0;
   }
   // A smaller size would make total - CrcHeaderSize wrap in the CRC call.
   if (total < CrcHeaderSize) {
      TARVO_LOG(foundation, "CRC: {} size {} is below the header.", magic, total);
      return 0;
   }
   if (!CheckSize(total)) {
      return 0;
   }
   source.Seek(0);
   if (!CheckRead(source, total)) {
      return 0;
   }
   m_size = total;
   const std::uint32_t crc = common::CRC32::Calc(
      std::span<const std::uint8_t>(m_data + CrcHeaderSize, total - CrcHeaderSize));
   if (crc != stored) {
      TARVO_WARN(foundation, "MemoryFile CRC failure. {} 0x{:x} != 0x{:x}.", magic, crc, stored);
      return 0; // the bytes stay loaded: the caller closes the file
   }
   if (!Seek(CrcHeaderSize)) {
      return 0;
   }
   return total;
}

// Content, work memory and output share this one buffer, so the capacity must be well above the
// content size. With 100 content bytes the work memory starts at offset 112 and the output
// directly behind it. Unlike the CRC container, the content starts at offset 0, because the header
// is built separately.
bool MemoryFile::SaveCompressed(AbstractFile& destination, const char* magic)
{
   if (HasFailed()) {
      TARVO_WARN(foundation, "MemoryFile: {} not saved, its content is incomplete.", magic);
      Close();
      return false;
   }
   const std::uint32_t u = m_pos;
   // Work memory after the content, the output after the work memory.
   const std::uint64_t workOffset = AlignUp(u, WorkAlignment);
   const std::uint64_t outOffset = workOffset + LZO1X_1_MEM_COMPRESS;
   const std::uint64_t need = std::max<std::uint64_t>(std::uint64_t{u} / 16 + 2 * std::uint64_t{u} + 65668,
                                                      outOffset + LzoWorstCase(u));
   if (!CheckSize(need)) {
      Close();
      return false;
   }
   if (!LzoReady()) {
      TARVO_WARN(foundation, "LZO Compress error {}.", LZO_E_ERROR);
      Close();
      return false;
   }
   lzo_uint z = m_capacity - outOffset;
   // lzo1x_1_compress does not check for output overrun; the CheckSize above, which includes
   // LzoWorstCase, keeps it inside the buffer.
   const int rc = ::lzo1x_1_compress(m_data, u, m_data + outOffset, &z, m_data + workOffset);
   if (rc != LZO_E_OK) {
      TARVO_WARN(foundation, "LZO Compress error {}.", rc);
      Close();
      return false;
   }
   const auto zz = static_cast<std::uint32_t>(z);
   // The CRC covers the compressed bytes, so a load can verify them before decompressing.
   const std::uint32_t crc = common::CRC32::Calc(std::span<const std::uint8_t>(m_data + outOffset, zz));
   std::uint8_t header[LzoHeaderSize];
   std::memcpy(header, magic, MagicSize);
   Put32(header + 8, u);
   Put32(header + 12, crc);
   Put32(header + 16, zz);
   const bool ok = destination.Seek(0) && destination.Write(header, LzoHeaderSize) == LzoHeaderSize
                && (zz == 0 || destination.Write(m_data + outOffset, zz) == zz) && destination.Sync();
   if (!ok) {
      TARVO_WARN(foundation, "MemoryFile: Failed to write {}.", magic);
      destination.SetFailed();
   }
   Close();
   return ok;
}

// Decompresses within the one buffer, without a second allocation. The size is set only at the
// end, so after a failure the file still counts as closed although its bytes may have changed. A
// container of 0 content bytes also returns 0.
std::uint32_t MemoryFile::LoadCompressed(AbstractFile& source, const char* magic)
{
   source.Seek(0);
   if (!CheckIsClosed() || !source.CheckMagic(magic, MagicSize)) {
      return 0;
   }
   std::uint32_t u = 0;
   std::uint32_t stored = 0;
   std::uint32_t z = 0;
   if (!file::Read(source, u) || !file::Read(source, stored) || !file::Read(source, z)) {
      TARVO_WARN(foundation, "Failed to read compressed file.");
      return 0;
   }
   const std::uint64_t room = InPlaceRoom(u);
   if (z > room || z > source.GetRemaining()) {
      // A damaged header: LZO1X never grows data this much, or the bytes
      // are not there.
      TARVO_WARN(foundation, "Invalid compressed size {} for {} bytes in {}.", z, u, magic);
      return 0;
   }
   // Places the compressed bytes near the end of the room, at a multiple of 4. For U = 1600 and Z
   // = 1000 the room is 1831 and the offset 828, so the buffer needs 1828 bytes, more than U
   // itself.
   const std::uint64_t off = (room - z) / 4 * 4;
   if (!CheckSize(off + z)) {
      return 0;
   }
   if (z != 0 && source.Read(m_data + off, z) != z) {
      TARVO_WARN(foundation, "Failed to read compressed file.");
      return 0;
   }
   // Has to happen before decompression, whose output may overwrite the compressed bytes.
   if (common::CRC32::Calc(std::span<const std::uint8_t>(m_data + off, z)) != stored) {
      TARVO_WARN(foundation, "CRC failure.");
      return 0;
   }
   if (!LzoReady()) {
      TARVO_WARN(foundation, "LZO decompression failed {}.", LZO_E_ERROR);
      return 0;
   }
   // Bounded by U and by the Z bytes: damaged data cannot run past either.
   lzo_uint produced = u;
   const int rc = ::lzo1x_decompress_safe(m_data + off, z, m_data, &produced, nullptr);
   if (rc != LZO_E_OK || produced != u) {
      TARVO_WARN(foundation, "LZO decompression failed {}.", rc);
      return 0;
   }
   m_size = u;
   m_pos = 0;
   return u;
}

bool MemoryFile::SaveMagicSizeCrc(const std::string& name, const char* magic)
{
   SaveFileQt f;
   if (!f.Open(name)) {
      TARVO_WARN(foundation, "Failed to open file {} for write access.", name.c_str());
      // The stream variant closes the file itself; this keeps the same end state when it is not
      // reached.
      Close();
      return false;
   }
   return SaveMagicSizeCrc(f, magic) && f.Commit();
}

std::uint32_t MemoryFile::LoadMagicSizeCrc(const std::string& name, const char* magic)
{
   FileQt f;
   if (!f.Open(name, FileQt::Mode::Read)) {
      TARVO_WARN(foundation, "Failed to open file {} for read access.", name.c_str());
      return 0;
   }
   return LoadMagicSizeCrc(f, magic);
}

bool MemoryFile::SaveCompressed(const std::string& name, const char* magic)
{
   SaveFileQt f;
   if (!f.Open(name)) {
      TARVO_WARN(foundation, "Failed to open file {} for write access.", name.c_str());
      Close();
      return false;
   }
   return SaveCompressed(f, magic) && f.Commit();
}

bool MemoryFile::SaveCompressedBytes(const std::string& name, const char* magic, std::span<const std::uint8_t> content)
{
   const std::uint64_t size = content.size();
   // LZO's work memory is 128 KiB at most.
   const std::uint64_t capacity = 3 * size + 256 * 1024;
   if (capacity > UINT32_MAX) {
      TARVO_WARN(foundation, "{}: not saved, {} bytes are too many.", name, size);
      return false;
   }
   MemoryFile memory(static_cast<std::uint32_t>(capacity));
   const auto n = static_cast<std::uint32_t>(size);
   // If the allocation failed, the capacity is 0 and Write comes up short, so non-empty content
   // gives false here.
   return memory.Write(content.data(), n) == n && memory.SaveCompressed(name, magic);
}

std::uint32_t MemoryFile::LoadCompressed(const std::string& name, const char* magic)
{
   FileQt f;
   if (!f.Open(name, FileQt::Mode::Read)) {
      TARVO_WARN(foundation, "Failed to open file {} for read access.", name.c_str());
      return 0;
   }
   return LoadCompressed(f, magic);
}

// ---------------------------------------------------------------------------

namespace {
// Owns the instance until the program ends; the pointers handed out below are borrowed and must
// not be deleted.
std::unique_ptr<SharedMemFile> g_shared;
}

SharedMemFile::SharedMemFile(void* data, std::uint32_t capacity) : MemoryFile(ForeignBuffer{}, data, capacity) {}

SharedMemFile::~SharedMemFile()
{
   Close();
   // The base class holds this buffer as not owned, so its destructor skips delete[], which would
   // not match malloc. Resize is refused for the same reason, so GetData still returns the pointer
   // from CreateInstance.
   std::free(GetData());
}

SharedMemFile* SharedMemFile::CreateInstance(std::uint32_t size)
{
   if (g_shared) {
      TARVO_LOG(foundation, "SharedMemFile: Instance already created.");
      // The size asked for in a repeated call is ignored, so callers needing a certain room must
      // look at GetCapacity.
      return g_shared.get();
   }
   void* data = size != 0 ? std::malloc(size) : nullptr;
   if (data == nullptr && size != 0) {
      TARVO_WARN(foundation, "SharedMemFile: Failed to allocate {} bytes.", size);
   }
   // Uses new directly because std::make_unique cannot reach the private constructor.
   g_shared.reset(new SharedMemFile(data, data != nullptr ? size : 0));
   return g_shared.get();
}

SharedMemFile* SharedMemFile::GetInstance()
{
   if (!g_shared) {
      TARVO_WARN(foundation, "SharedMemFile: Instance was not created yet.");
      return nullptr;
   }
   return g_shared.get();
}

} // namespace file
