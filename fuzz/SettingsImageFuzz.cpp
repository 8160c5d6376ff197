// A settings image from the other display (push 65): split into its
// records, which must lie inside the image, and stored in one transaction
// of the settings database, only for the ids the exchange sends.
//
// Input: the image.

#include "can/transfer/SettingsTransfer.h"
#include "fuzz/support/Check.h"
#include "options/database/Database.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace transfer = vazu::database::transfer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   const std::span<const std::uint8_t> image(data, data == nullptr ? 0 : size);
   std::size_t used = 0;
   for (const transfer::KeyBLOB& record : transfer::SplitBLOB(image)) {
      FUZZ_CHECK(record.blob.empty()
                 || (record.blob.data() >= image.data()
                     && record.blob.data() + record.blob.size() <= image.data() + image.size()));
      used += transfer::RecordHeaderBytes + record.blob.size();
   }
   FUZZ_CHECK(used <= image.size());

   static vazu::database::Database database(":memory:");
   const auto ids = transfer::MakeKeys(10, false, 28, true);
   const transfer::Received received = transfer::StoreReceived(database, image, ids);
   FUZZ_CHECK(received.failed == 0);
   FUZZ_CHECK(received.changed <= received.stored);
   return 0;
}
