// The stored routes (row 2) and user waypoints (row 4), and a marker from
// the other display (push 66): decoded only when well-formed, and what was
// decoded is stored again as a row that reads back to the same row (bytes
// are compared: a coordinate may be NaN). Damaged routes are refused, never
// taken as an empty list.
//
// Input: a kind byte (0 routes, 1 user waypoints, 2 marker), then the row.

#include "fuzz/support/Check.h"
#include "fuzz/support/FuzzInput.h"
#include "navigation/core/NavigationData.h"
#include "navigation/waypoint/UserWaypointsBlob.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
   fuzz::Input in(data, size);
   const std::uint8_t kind = in.U8() % 3;
   const std::span<const std::uint8_t> row = in.Rest();
   if (kind == 0) {
      const auto routes = vazu::navigation::fbs::MakeRoutes(row);
      if (!routes) {
         return 0;
      }
      const auto stored = vazu::navigation::fbs::MakeBLOB(*routes);
      if (stored) {
         const auto again = vazu::navigation::fbs::MakeRoutes(*stored);
         FUZZ_CHECK(again && vazu::navigation::fbs::MakeBLOB(*again) == stored);
      }
   } else if (kind == 1) {
      const auto stored = vazu::waypoint::fbs::MakeBLOB(vazu::waypoint::fbs::MakeUserWaypoints(row));
      FUZZ_CHECK(vazu::waypoint::fbs::MakeBLOB(vazu::waypoint::fbs::MakeUserWaypoints(stored)) == stored);
   } else {
      const vazu::waypoint::User marker = vazu::waypoint::fbs::MakeUser(row);
      if (!marker.name.empty()) {
         const auto stored = vazu::waypoint::fbs::MakeBLOB(marker);
         FUZZ_CHECK(vazu::waypoint::fbs::MakeBLOB(vazu::waypoint::fbs::MakeUser(stored)) == stored);
      }
   }
   return 0;
}
