// The stored file containers read from a file: magic/size/CRC and LZO
// containers of MemoryFile, the LZO file's block, and Load of n bytes, into
// an owned memory file of a capacity the input chooses.
//
// Input: mode, capacity (16 bits, in units of 16 bytes), then the file.
// Mode bits 0-1 choose the container; bit 2 writes the right magic, sizes
// and CRC into the file first, so damaged content reaches the decoders.

#include "fuzz/support/Check.h"
#include "foundation/file/LzoFile.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/compress/Lzo.h"
#include "fuzz/support/Fixup.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char Magic[] = "FUZZMAGC";
constexpr std::uint32_t MagicSize = file::MemoryFile::MagicSize;

void PutMagic(std::vector<std::uint8_t>& b)
{
   if (b.size() >= MagicSize) {
      std::memcpy(b.data(), Magic, MagicSize);
   }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   const std::uint32_t capacity = std::uint32_t{in.U16()} * 16u;
   std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Rest());
   const bool fix = (mode & 4u) != 0;
   const auto n = static_cast<std::uint32_t>(bytes.size());

   file::MemoryFile memory(capacity);
   switch (mode & 3u) {
   case 0: { // magic | total size | CRC of bytes 16.. | payload
      if (fix) {
         PutMagic(bytes);
         fuzz::Put32(bytes, 8, n);
         fuzz::Put32(bytes, 12, fuzz::Crc32(bytes, file::MemoryFile::CrcHeaderSize));
      }
      fuzz::BytesFile source(bytes);
      const std::uint32_t total = memory.LoadMagicSizeCrc(source.File(), Magic);
      if (total != 0) {
         FUZZ_CHECK(total <= n && total <= memory.GetCapacity());
         FUZZ_CHECK(memory.GetSize() == total && memory.GetPos() == file::MemoryFile::CrcHeaderSize);
      }
      break;
   }
   case 1: { // magic | U | CRC of the Z bytes | Z | LZO data
      if (fix && n >= file::MemoryFile::LzoHeaderSize) {
         PutMagic(bytes);
         fuzz::Put32(bytes, 16, n - file::MemoryFile::LzoHeaderSize);
         fuzz::Put32(bytes, 12, fuzz::Crc32(bytes, file::MemoryFile::LzoHeaderSize));
      }
      fuzz::BytesFile source(bytes);
      const std::uint32_t u = memory.LoadCompressed(source.File(), Magic);
      if (u != 0) {
         FUZZ_CHECK(u <= memory.GetCapacity() && memory.GetSize() == u);
      }
      break;
   }
   case 2: { // magic | LZO block (CRC | U | Z | data), as the LZO file has it
      constexpr std::size_t h = MagicSize;
      if (fix && n >= h + compress::lzo::HeaderSize) {
         PutMagic(bytes);
         fuzz::Put32(bytes, h + 8, static_cast<std::uint32_t>(n - h - compress::lzo::HeaderSize));
         fuzz::Put32(bytes, h, fuzz::Crc32(bytes, h + compress::lzo::HeaderSize));
      }
      fuzz::BytesFile source(bytes);
      if (source.File().CheckMagic(Magic, MagicSize)) {
         const std::uint32_t start = source.File().GetPos();
         const std::vector<std::uint8_t> out = file::DecompressLZO(source.File());
         // The same block into a buffer of the capacity's size.
         source.File().Seek(start);
         std::vector<std::uint8_t> exact(capacity);
         const bool ok = file::DecompressLZO(source.File(), exact.data(), capacity);
         if (ok && !out.empty()) {
            FUZZ_CHECK(out == exact);
         }
      }
      break;
   }
   default: { // n bytes of the source
      fuzz::BytesFile source(bytes);
      const std::uint32_t want = capacity / 2;
      const std::uint32_t got = memory.Load(source.File(), want);
      FUZZ_CHECK(got == 0 || (got == want && want <= n));
      break;
   }
   }
   memory.Close();
   return 0;
}
