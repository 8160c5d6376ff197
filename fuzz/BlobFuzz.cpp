// The BLOB envelope of settings and of blocks from the second display:
// info byte, then the payload as is, zero-run coded or an LZO block.

#include "fuzz/support/Check.h"
#include "foundation/compress/Blob.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::span<const std::uint8_t> blob(data, data == nullptr ? 0 : size);
   common::UnpackedBLOB unpacked;
   try {
      unpacked = common::UnpackBLOB(blob);
   } catch (const std::runtime_error&) {
      return 0; // an unknown compression: documented
   }
   const auto payload = unpacked.Payload();
   FUZZ_CHECK(unpacked.ok || payload.empty());
   // A copy keeps its payload valid after the original goes.
   common::UnpackedBLOB copy = unpacked;
   unpacked = common::UnpackedBLOB{};
   const auto kept = copy.Payload();
   std::vector<std::uint8_t> bytes(kept.begin(), kept.end());

   if (copy.ok && !blob.empty() && copy.compression != common::BLOBCompression::LZO) {
      const auto again = common::PackBLOB(copy.format, copy.compression, bytes);
      const auto back = common::UnpackBLOB(again);
      FUZZ_CHECK(back.ok && std::ranges::equal(back.Payload(), bytes) && back.format == copy.format);
   }
   return 0;
}
