/*
 * Tests the search for airfields around the aircraft: first the radius it covers, then which
 * waypoints it picks and in what order. Update takes the waypoint database, the aircraft options
 * and the position, and GetAirfield then reads the result by index.
 */
#include "navigation/waypoint/NearestAirfields.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/tests/support/FlatPoints.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "options/OptionAircraft.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using navtest::g_flat;

namespace wp = vazu::waypoint;
using Nearest = wp::NearestAirfields;

TEST(NearestAirfieldsTest, TheRadiusIsTheGlideReachAndAtLeastThirtyKilometres)
{
   struct Case
   {
      float glide, reserve, altitude, radius;
   };
   // The reach is glide * (altitude - reserve): 10 * (5300 - 300) = 50000. The other cases stay at
   // 30000: 10 * 2000 = 20000 is too short, an altitude below the reserve gives a negative reach,
   // and 20 * 1500 meets the limit exactly.
   for (const Case& c : {Case{0, 0, 9000, 30000}, Case{10, 300, 2300, 30000}, Case{10, 300, 5300, 50000},
                         Case{10, 300, 200, 30000}, Case{20, 0, 1500, 30000}}) {
      EXPECT_FLOAT_EQ(Nearest::GetRadius(c.glide, c.reserve, c.altitude), c.radius)
         << c.glide << " " << c.reserve << " " << c.altitude;
   }
}

TEST(NearestAirfieldsTest, TheSixNearestAirfieldsNearestFirst)
{
   wp::HashContainer db;
   // Distances run from 20000 for field 0 down to 2000 for field 9, so insertion order is the
   // reverse of the expected order.
   for (int i = 0; i < 10; ++i) {
      auto a = std::make_unique<wp::airfield::Airfield>();
      a->Set(0, fmt::format("Field {}", i), fmt::format("ZZ{:02}", i), 2,
             map::Coordinate3D(g_flat.GetWGSFromFlat(static_cast<float>(10 - i) * 2000, 0), 300), 0);
      db.Add(std::move(a));
   }
   // At 100 the VOR is nearest, but it is no airfield and must not appear. The user waypoint at
   // 500 does count.
   db.Add(std::make_unique<wp::NavAid>("VOR", map::Coordinate3D(g_flat.GetWGSFromFlat(100, 0), 300),
                                       wp::NavAid::Type::VOR, 114.5f, 0, "", ""));
   db.Add(std::make_unique<wp::WaypointUser>("Strip", map::Coordinate3D(g_flat.GetWGSFromFlat(500, 0), 300),
                                             common::DateTime{}, static_cast<wp::UserType>(5), ""));
   option::Aircraft aircraft;
   Nearest nearest;
   EXPECT_EQ(nearest.GetAirfield(0), nullptr);
   nearest.Update(db, aircraft, map::Coordinate3D(g_flat.GetWGSFromFlat(0, 0), 1000));
   ASSERT_EQ(nearest.GetCount(), 6u);
   const std::vector<std::string> expected = {"Strip", "ZZ09", "ZZ08", "ZZ07", "ZZ06", "ZZ05"};
   for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(nearest.GetAirfield(i)->GetKeyName(), expected[static_cast<std::size_t>(i)]);
   }
   // An index outside the list gives null on either side, so callers can probe without asking for
   // the count.
   EXPECT_EQ(nearest.GetAirfield(-1), nullptr);
   EXPECT_EQ(nearest.GetAirfield(6), nullptr);

   // Nothing within the radius: an empty list.
   nearest.Update(db, aircraft, map::Coordinate3D(g_flat.GetWGSFromFlat(0, 100000), 1000));
   EXPECT_EQ(nearest.GetCount(), 0u);
   EXPECT_EQ(nearest.GetAirfield(0), nullptr);
}

} // namespace
