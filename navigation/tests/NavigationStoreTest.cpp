#include "navigation/NavigationStore.h"

#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vazu::navigation::NavigationStore;
using vazu::navigation::Route;
using vazu::navigation::Waypoint;

Waypoint Point(const std::string& name, float lon, float lat)
{
   return Waypoint(name, map::Coordinate3D(lon, lat, 300.0f));
}

TEST(NavigationStoreTest, StoredFormsComeBackAndDamagedOnesGiveEmptyLists)
{
   NavigationStore data;
   data.GetUserWaypoints().Add(Point("Mark1", 0.25f, 0.8f));
   data.GetUserWaypoints().Add(Point("Home", 0.26f, 0.81f));
   Route route("Out", {Point("A", 0.2f, 0.8f), Point("B", 0.21f, 0.8f)});
   vazu::navigation::Routes routes;
   ASSERT_TRUE(routes.AddToFront(std::move(route)));
   data.SetRoutes(std::move(routes));
   data.ReloadUserWaypoints();
   EXPECT_EQ(data.GetWaypoints().GetCount(), 2U);

   NavigationStore restored;
   const auto save = data.MakeRoutesSave();
   ASSERT_TRUE(save.blob.has_value());
   EXPECT_TRUE(restored.RestoreRoutes(*save.blob));
   restored.RestoreUserWaypoints(data.MakeUserWaypointsBlob());
   // Stored as packed words: the same to the packing's resolution.
   ASSERT_EQ(restored.GetRoutes().GetCount(), 1U);
   EXPECT_TRUE(restored.GetRoutes().Get(0).IsEqual2D(data.GetRoutes().Get(0)));
   ASSERT_EQ(restored.GetUserWaypoints().GetCount(), 2U);
   for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_TRUE(restored.GetUserWaypoints().GetAll()[i].IsEqual2D(data.GetUserWaypoints().GetAll()[i])) << i;
   }

   // Nameless markers leave the list and the waypoint database together.
   restored.ReloadUserWaypoints();
   restored.EraseNamelessUserWaypoints();
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 1U);
   EXPECT_EQ(restored.GetWaypoints().GetCount(), 1U);
   restored.EraseUserWaypoints();
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 0U);
   EXPECT_EQ(restored.GetWaypoints().GetCount(), 0U);

   const std::vector<std::uint8_t> damaged = {0x10, 0x00, 0x00, 0x00, 0xff, 0xff};
   EXPECT_FALSE(restored.RestoreRoutes(damaged));
   restored.RestoreUserWaypoints(damaged);
   EXPECT_EQ(restored.GetRoutes().GetCount(), 0U);
   // The damaged stored routes are kept: nothing to write over them.
   EXPECT_TRUE(restored.GetRouteList().IsStoredDamaged());
   EXPECT_FALSE(restored.MakeRoutesSave().blob.has_value());
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 0U);
}

TEST(NavigationStoreTest, LoadPrintsTheCountsAndFailsOnAMissingWaypointFolderOrAFileInItsPlace)
{
   const scratch::Folder folder("navigation-store");
   std::ofstream(folder.Get() / "Alps-V3.wpt") << "x";
   std::vector<std::string> lines;
   NavigationStore data;
   data.Load(folder.Get(), folder.Get(), [&lines](const std::string& line) { lines.push_back(line); });
   EXPECT_EQ(lines, (std::vector<std::string>{"Airspace: 0 zones\n", "VFR transits: 0\n", "Waypoints: 0\n"}));

   lines.clear();
   data.Load({}, {}, [&lines](const std::string& line) { lines.push_back(line); });
   EXPECT_TRUE(lines.empty()); // empty folders are skipped

   EXPECT_THROW(data.Load({}, folder.Get() / "missing", {}), std::filesystem::filesystem_error);

   // The installer reads what is wrong and where.
   const std::filesystem::path file = folder.Get() / "Alps-V3.wpt";
   for (const std::filesystem::path& named : {file, file / ""}) {
      try {
         data.Load({}, named, {});
         ADD_FAILURE() << named;
      } catch (const std::runtime_error& e) {
         EXPECT_EQ(std::string(e.what()), "The waypoint folder " + named.string() + " is a file, not a folder.");
      }
   }
}

} // namespace
