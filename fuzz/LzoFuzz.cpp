// LZO blocks (settings BLOBs, blocks from other displays, LZO files):
// header checks, the plausibility bound and the bounded decompressor.
// Input: one mode byte, then the block. Mode bit 0 recomputes the CRC and
// bit 1 the compressed size, so damaged LZO data reaches the decompressor.

#include "fuzz/support/Check.h"
#include "foundation/compress/Lzo.h"
#include "fuzz/support/Fixup.h"
#include "fuzz/support/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace lzo = compress::lzo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   std::vector<std::uint8_t> block = fuzz::ToVector(in.Rest());
   if ((mode & 2u) != 0 && block.size() >= lzo::HeaderSize) {
      fuzz::Put32(block, 8, static_cast<std::uint32_t>(block.size() - lzo::HeaderSize));
   }
   if ((mode & 1u) != 0 && block.size() >= lzo::HeaderSize) {
      fuzz::Put32(block, 0, fuzz::Crc32(block, lzo::HeaderSize));
   }

   const auto header = lzo::ReadHeader(block);
   const auto decoded = lzo::TryDecompress(block);
   FUZZ_CHECK(!decoded || (header && decoded->size() == header->uncompressedSize));
   FUZZ_CHECK(lzo::Decompress(block) == decoded.value_or(std::vector<std::uint8_t>()));

   // Into a caller's buffer of the recorded size, when that is small.
   if (header && header->uncompressedSize <= (1u << 20)) {
      std::vector<std::uint8_t> out(header->uncompressedSize);
      const bool ok = lzo::Decompress(block.data(), block.size(), out.data(), out.size());
      FUZZ_CHECK(!ok || !decoded || out == *decoded);
   }

   if (decoded) {
      const auto again = lzo::Compress(*decoded);
      FUZZ_CHECK(lzo::TryDecompress(again) == decoded); // what decodes survives a round trip
   }
   return 0;
}
