// A FLARM's serial line and its broadcasts: bytes through sentence assembly
// and the FLARM parser, the records into the short-id table, and the same
// bytes as alert-zone and error BLOBs into the lists every display keeps.
//
// Input: the line's bytes (also taken as one BLOB).

#include "devices/flarm/Parser.h"
#include "devices/model/traffic/AssignShortId.h"
#include "devices/model/traffic/ErrorContainer.h"
#include "devices/model/traffic/Zones.h"
#include "devices/nmea/Processor.h"
#include "fuzz/support/Check.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   nmea::Processor processor;
   vazu::flarm::Parser parser;
   vazu::traffic::AssignShortId ids;
   for (std::size_t i = 0; i < size; ++i) {
      if (!processor.Process(static_cast<char>(data[i]))) {
         continue;
      }
      const std::uint8_t id = parser.Parse(processor.GetFields());
      if (id == nmea::message::PFLAA) {
         vazu::traffic::ItemKey key = parser.GetTraffic();
         FUZZ_CHECK(key.address <= 0xFFFFFFu);
         const int send = ids.Process(key);
         FUZZ_CHECK(send >= 0 && send <= 3);
         FUZZ_CHECK(key.stat.GetShortId() == key.dynamic.GetShortId());
         FUZZ_CHECK(key.stat.GetCategory() <= 19);
      }
      if (id == nmea::message::PFLAU) {
         FUZZ_CHECK((parser.GetAU().bytes[4] & 0x3F) < 60);
         FUZZ_CHECK((parser.GetAU().bytes[6] >> 1 & 7) <= 5);
      }
      if (id == nmea::message::PFLAO) {
         const vazu::flarm::AO& ao = parser.GetAO();
         FUZZ_CHECK(ao.radius <= 2000 && ao.bottom >= -1000 && ao.bottom <= 6000 && ao.top <= 6000);
      }
   }
   const std::span<const std::uint8_t> blob(data, size);
   vazu::traffic::Zones zones;
   vazu::traffic::ErrorContainer errors;
   zones.Update(blob);
   errors.Update(blob);
   FUZZ_CHECK(zones.GetVectorCopy().size() <= 1);
   FUZZ_CHECK(errors.GetCount() <= 1);
   return 0;
}
