// The pilot's parameter settings (settings BLOB 3, also sent by a second
// display): the LZO block, the FlatBuffers verification and the way the
// parameters are made from what was stored, as at start-up.
//
// Input: one mode byte, then the BLOB (mode bit 0 clear) or the uncompressed
// FlatBuffers buffer (bit 0 set), so mutations reach the tables directly.

#include "fuzz/support/Check.h"
#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "fuzz/support/FuzzInput.h"
#include "options/OptionUnits.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterLoaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t mode = in.U8();
   // A copy: FlatBuffers reads scalars in place and wants them aligned, as a
   // vector's buffer is.
   std::vector<std::uint8_t> bytes = fuzz::ToVector(in.Rest());

   parameter::ParamStorage storage;
   const bool ok = (mode & 1u) != 0 ? storage.LoadBuffer(bytes) : storage.Load(bytes);
   FUZZ_CHECK(ok != storage.IsRejected());
   if (!ok) {
      FUZZ_CHECK(!storage.HasRoot());
   }

   common::FakeMonotonicClock clock(1000000);
   can::DirectNOD store;
   option::Units units;
   parameter::ParameterContainer container;
   parameter::ParameterLoaderBase::CreateNODs(container, storage, units, store);
   storage.ApplyTo(container);
   for (auto& [id, p] : container.GetMap()) {
      FUZZ_CHECK(p.GetCount() >= 1
                 && static_cast<unsigned>(p.GetCount()) <= parameter::ParameterLoaderBase::MaxElementCount);
      (void)p.GetBands().IsValid();
   }

   // What was taken saves and loads again.
   if (ok && (mode & 2u) != 0) {
      const std::vector<std::uint8_t> saved = parameter::ParamStorage::Save(container);
      parameter::ParamStorage again;
      FUZZ_CHECK(!saved.empty() && again.Load(saved));
   }
   return 0;
}
