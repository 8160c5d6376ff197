// The stored crew (settings BLOB 0): the BLOB envelope, the FlatBuffers
// verification and the crew made from it, which must save and read back.
//
// Input: one mode byte, then the BLOB (mode 0), or a FlatBuffers buffer the
// target packs as zero-run coded (1) or plain (2) BLOB itself, so mutations
// reach the tables directly.

#include "fuzz/support/Check.h"
#include "foundation/compress/Blob.h"
#include "fuzz/support/FuzzInput.h"
#include "state/crew/Crew.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace crew = vazu::crew;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   const auto rest = in.Rest();
   std::vector<std::uint8_t> blob;
   switch (mode % 3) {
   case 1:
      if (rest.size() > 65535) {
         return 0;
      }
      blob = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros, rest);
      break;
   case 2: blob = common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None, rest); break;
   default: blob = fuzz::ToVector(rest); break;
   }

   const crew::Crew c = crew::fbs::MakeCrew(blob);
   // Pilot and copilot are never the same person.
   FUZZ_CHECK(c.GetPilot().empty() || c.GetPilot() != c.GetCopilot());
   const std::vector<std::uint8_t> saved = crew::fbs::MakeBLOB(c);
   FUZZ_CHECK(saved.empty() || crew::fbs::MakeCrew(saved) == c);
   return 0;
}
