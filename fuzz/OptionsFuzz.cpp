// Option blocks received from other units or read from the settings
// database (the stick-grip key map, block 29, and the blocks the model
// registers): the BLOB envelope, the FlatBuffers verification and the range
// checks of the decoded block.
//
// Input: the block key, a mode byte, then the BLOB (mode bit 0 clear) or a
// FlatBuffers buffer the target packs as a plain BLOB itself (bit 0 set).

#include "fuzz/support/Check.h"
#include "foundation/compress/Blob.h"
#include "fuzz/support/FuzzInput.h"
#include "options/Options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const option::Key key = in.U8() % 40;
   const std::uint8_t mode = in.U8();
   const auto rest = in.Rest();
   const std::vector<std::uint8_t> blob =
      (mode & 1u) != 0 ? common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None, rest)
                       : fuzz::ToVector(rest);

   option::ModelVisible options;
   const std::vector<option::Fiko::KeyAction> before = {{1, 0, 7}};
   FUZZ_CHECK(options.fiko.SetKeys(before));

   if (!options.SetBLOB(key, blob)) {
      FUZZ_CHECK(options.fiko.GetKeys() == before); // a refused block changes nothing
      return 0;
   }
   const auto& keys = options.fiko.GetKeys();
   FUZZ_CHECK(keys.size() <= option::Fiko::MaxKeys);
   for (const auto& k : keys) {
      FUZZ_CHECK(k.key < option::Fiko::KeyCount && k.event < option::Fiko::EventCount);
   }
   option::Fiko copy;
   FUZZ_CHECK(copy.Unpack(options.fiko.Pack()) && copy.GetKeys() == keys);
   return 0;
}
