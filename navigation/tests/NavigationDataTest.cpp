/*
 * Checks that navigation data survives the trip through its stored form and that loading from
 * folders reports what was read. The first test fills one object, turns its lists into blobs,
 * restores them into a second object and compares the two, then erases and damages the second. The
 * waypoint database is filled from the user list by ReloadUserWaypoints, so that call has to come
 * before its count is read. The second test runs Load with a real folder, with empty paths and
 * with a missing one.
 */
#include "navigation/NavigationData.h"

#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vazu::navigation::NavigationData;
using vazu::navigation::Route;
using vazu::navigation::Waypoint;

Waypoint Point(const std::string& name, float lon, float lat)
{
   Waypoint w;
   w.name = name;
   w.coordinate = map::Coordinate2D(lon, lat);
   w.altitude = 300.0f;
   return w;
}

TEST(NavigationDataTest, StoredFormsComeBackAndDamagedOnesGiveEmptyLists)
{
   NavigationData data;
   data.GetUserWaypoints().Add(Point("Mark1", 0.25f, 0.8f));
   data.GetUserWaypoints().Add(Point("Home", 0.26f, 0.81f));
   Route route{"Out", Route::Type::MultiPoint, {Point("A", 0.2f, 0.8f), Point("B", 0.21f, 0.8f)}};
   vazu::navigation::Routes routes;
   ASSERT_TRUE(routes.AddToFront(std::move(route)));
   data.SetRoutes(std::move(routes));
   data.ReloadUserWaypoints();
   EXPECT_EQ(data.GetWaypoints().GetCount(), 2U);

   NavigationData restored;
   restored.RestoreRoutes(data.MakeRoutesBlob());
   restored.RestoreUserWaypoints(data.MakeUserWaypointsBlob());
   EXPECT_EQ(restored.GetRoutes(), data.GetRoutes());
   EXPECT_EQ(restored.GetUserWaypoints(), data.GetUserWaypoints());

   // Nameless markers leave the list and the waypoint database together.
   restored.ReloadUserWaypoints();
   restored.EraseNamelessUserWaypoints();
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 1U);
   EXPECT_EQ(restored.GetWaypoints().GetCount(), 1U);
   restored.EraseUserWaypoints();
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 0U);
   EXPECT_EQ(restored.GetWaypoints().GetCount(), 0U);

   const std::vector<std::uint8_t> damaged = {0x10, 0x00, 0x00, 0x00, 0xff, 0xff};
   // The route "Out" is still held here, so a count of 0 shows that a damaged blob replaces the
   // old routes with an empty list.
   restored.RestoreRoutes(damaged);
   restored.RestoreUserWaypoints(damaged);
   EXPECT_EQ(restored.GetRoutes().GetCount(), 0U);
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 0U);
}

TEST(NavigationDataTest, LoadPrintsTheCountsAndFailsOnAMissingWaypointFolder)
{
   const scratch::Folder folder("navigation-data");
   std::ofstream(folder.Get() / "Alps-V3.wpt") << "x";
   std::vector<std::string> lines;
   NavigationData data;
   data.Load(folder.Get(), folder.Get(), [&lines](const std::string& line) { lines.push_back(line); });
   // The one-byte .wpt file adds no waypoint, yet its line is still printed with a count of 0 and
   // Load does not throw.
   EXPECT_EQ(lines, (std::vector<std::string>{"Airspace: 0 zones\n", "VFR transits: 0\n", "Waypoints: 0\n"}));

   lines.clear();
   data.Load({}, {}, [&lines](const std::string& line) { lines.push_back(line); });
   EXPECT_TRUE(lines.empty()); // empty folders are skipped

   EXPECT_THROW(data.Load({}, folder.Get() / "missing", {}), std::filesystem::filesystem_error);
}

} // namespace
