// METAR input: the downloaded bulk file (gzip or plain) and the FIS-B text
// reports of the GDL 90 receiver, into the store the map and dialogs read.
//
// Input: a kind byte (0 bulk file, 1 FIS-B report, 2 code and text), then
// the bytes.

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "weather/MetarContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t kind = in.U8() % 3;
   vazu::metar::Container store(16);
   if (kind == 0) {
      const std::size_t taken = store.InsertFromZip(in.Rest());
      FUZZ_CHECK(store.GetCount() <= taken);
   } else if (kind == 1) {
      const std::string_view report = in.RestText();
      (void)vazu::metar::Container::StartsWithICAOAndSpace(report);
      if (store.InsertFISB(report)) {
         FUZZ_CHECK(store.GetCount() == 1);
      }
   } else {
      const std::string_view code = in.ChunkText();
      store.Insert(code, in.RestText());
      (void)store.Get(code);
   }
   return 0;
}
