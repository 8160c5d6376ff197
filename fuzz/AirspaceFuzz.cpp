// The airspace database file after its magic (block version, zone count,
// zone records): a file that fails anywhere loads nothing, and the zones of
// one that loads answer the queries and the vicinity watcher.

#include "foundation/file/MemoryFile.h"
#include "fuzz/support/Check.h"
#include "navigation/airspace/VicinityZones.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace as = vazu::airspace;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr) {
      return 0;
   }
   std::vector<std::uint8_t> bytes(data, data + size);
   file::MemoryFile f(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   as::Airspace db;
   const bool read = db.Read(f, false);
   // Nothing of a failed file, and no zone without its record's bytes.
   FUZZ_CHECK(read || db.GetCount() == 0);
   FUZZ_CHECK(db.GetCount() * 54 <= bytes.size());
   for (const as::Zone* zone : db.GetZones(0.2f, 0.7f, 0.3f, 0.9f)) {
      zone->GetFloorText();
      zone->GetCeilingText();
      zone->GetRelativePosition(0.25f, 0.8f, 1000);
   }
   as::VicinityZones vicinity(db);
   vicinity.SetGroundSource([](const map::Coordinate2D&) { return as::GroundElevation{300, true}; });
   vicinity.Update({{0.25f, 0.8f}, 1000}, common::DateTime{}, true);
   FUZZ_CHECK(vicinity.GetWarnedZones().size() <= 2);
   if (const as::VicinityZones::Item* item = vicinity.GetMostPressing()) {
      as::VicinityZones::MakeWarningText(*item);
   }
   return 0;
}
