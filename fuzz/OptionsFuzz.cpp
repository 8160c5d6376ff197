// Option blocks received from other units or read from the settings
// database (every block of the option set): the BLOB envelope, the
// FlatBuffers verification and the range checks of the decoded block.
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
   tarvo::Options options;
   // Any registered block, or now and then a key nothing is registered under.
   const std::uint8_t pick = in.U8();
   const option::Key key = pick < 220 ? options.GetItems()[pick % options.GetItems().size()].key : option::Key(pick);
   const std::uint8_t mode = in.U8();
   const auto rest = in.Rest();
   const std::vector<std::uint8_t> blob = (mode & 1u) != 0 ? common::PackBLOB(common::BLOBFormat::FlatBuffers,
                                                                              common::BLOBCompression::None, rest)
                                                           : fuzz::ToVector(rest);

   using F = fiko::config::Function;
   using A = fiko::config::Action;
   const std::vector<option::Fiko::Item> before = {{1, 0, F::Key1, A::Ok, A::NotUsed, 0}};
   options.fiko.SetItems(before);

   if (!options.SetBLOB(key, blob)) {
      FUZZ_CHECK(options.fiko.GetItems() == before); // a refused block changes nothing
      return 0;
   }
   // What was read packs to a stored form that reads back to itself.
   const std::vector<std::uint8_t> packed = options.GetBLOB(key);
   tarvo::Options copy;
   FUZZ_CHECK(copy.SetBLOB(key, packed) && copy.GetBLOB(key) == packed);
   return 0;
}
