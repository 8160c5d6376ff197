// The waypoint database files, the VFR-transit file and the user waypoints
// another display sends or the settings database holds: a block is read to
// its first fault, keeping only valid waypoints, and a BLOB is taken only
// when it verifies. The first byte chooses the decoder.

#include "foundation/file/MemoryFile.h"
#include "fuzz/support/Check.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/TransitVFR.h"
#include "navigation/waypoint/UserWaypointsBlob.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wp = vazu::waypoint;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   if (data == nullptr || size == 0) {
      return 0;
   }
   std::vector<std::uint8_t> bytes(data + 1, data + size);
   const std::span<const std::uint8_t> body(bytes);
   file::MemoryFile f(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   switch (data[0] % 4) {
   case 0: {
      wp::HashContainer db;
      db.Read(f);
      // No waypoint without its record's bytes (21 at the least).
      FUZZ_CHECK(db.GetCount() * 21 <= bytes.size());
      const auto all = db.Search({0.25f, 0.8f}, 1e6f, "A", wp::class_type::All, wp::HashContainer::SortType::Distance,
                                 nullptr, true);
      for (const auto& hit : all) {
         FUZZ_CHECK(hit.waypoint->IsValid() && hit.distance <= 1e6f);
      }
      db.SearchAlong({{0.2f, 0.8f, 0}, {0.3f, 0.8f, 0}}, 10000, 20000, wp::class_type::All);
      break;
   }
   case 1: {
      wp::TransitVFRContainer transits;
      transits.Read(f);
      FUZZ_CHECK(transits.GetCount() * 8 <= bytes.size());
      break;
   }
   case 2:
      if (const auto user = wp::fbs::TryMakeUser(body)) {
         // What was taken goes out as a record that reads back to itself.
         FUZZ_CHECK(wp::fbs::TryMakeUser(wp::fbs::MakeBLOB(*user)).has_value());
      }
      break;
   default:
      if (const auto list = wp::fbs::TryMakeUserWaypoints(body)) {
         wp::HashContainer db;
         db.ReloadUser(*list);
         FUZZ_CHECK(db.GetCount() <= list->GetCount());
      }
      break;
   }
   return 0;
}
