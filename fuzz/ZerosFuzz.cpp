// Zero-run coded blocks (settings BLOBs, blocks from other displays): the
// decoders never read past the coded bytes nor write past the destination,
// and whatever decodes codes back to the same bytes.

#include "fuzz/support/Check.h"
#include "foundation/compress/Zeros.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace zeros = compress::zeros;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::span<const std::uint8_t> coded(data, data == nullptr ? 0 : size);

   const std::size_t n = zeros::DecompressedSize(coded);
   const auto decoded = zeros::TryDecompress(coded);
   const std::vector<std::uint8_t> plain = zeros::Decompress(coded);
   FUZZ_CHECK(!decoded || (decoded->size() == n && *decoded == plain));

   // Into a destination of fixed size, shorter or longer than N.
   std::array<std::uint8_t, 512> small{};
   const auto into = zeros::Decompress(coded, small);
   FUZZ_CHECK(into.empty() || (decoded && std::equal(into.begin(), into.end(), decoded->begin(), decoded->end())));

   if (decoded) {
      const std::vector<std::uint8_t> again = zeros::Compress(*decoded);
      FUZZ_CHECK(zeros::TryDecompress(again) == decoded); // coding is reversible
   }
   return 0;
}
