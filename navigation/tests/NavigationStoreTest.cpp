/*
 * Exercises the store that holds routes, user waypoints, the waypoint database, airspace and the
 * list of nearest airfields. Data enters by three ways that are tested apart: blobs written by an
 * earlier save, folders of data files, and files the pilot imports. Edits to the user waypoints
 * have to reach the database and the nearest airfields too, so the tests read those after changing
 * the list. Failures are told in different ways: a damaged blob gives false and blocks later
 * saves, a bad data file is returned by name, and a refused import gives nullopt with a message on
 * stderr.
 */
#include "navigation/NavigationStore.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/tests/support/FlatPoints.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/UserWaypointsBlob.h"
#include "options/OptionAircraft.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using navtest::g_flat;
using navtest::At;

using vazu::navigation::NavigationStore;
using vazu::navigation::Route;
using vazu::navigation::Waypoint;
namespace wp = vazu::waypoint;

// Positions are flat x and y offsets that At turns into coordinates, so distances in the tests can
// be read straight from the arguments. The type is a plain number cast to UserType.
wp::User Point(const std::string& name, float x, float y, int type = 0)
{
   return wp::User(At(x, y), name, "", static_cast<wp::UserType>(type));
}

TEST(NavigationStoreTest, StoredFormsComeBackAndDamagedOnesAreKept)
{
   NavigationStore data;
   data.GetUserWaypoints().Add(Point("Mark1", 0, 0, 1));
   data.GetUserWaypoints().Add(Point("Home", 100, 100));
   vazu::navigation::Routes routes;
   ASSERT_TRUE(routes.AddToFront(Route("Out", {Waypoint("A", {0.2f, 0.8f, 300}), Waypoint("B", {0.21f, 0.8f, 300})})));
   data.SetRoutes(std::move(routes));
   data.ReloadUserWaypoints();
   EXPECT_EQ(data.GetWaypoints().GetCount(), 2u);

   NavigationStore restored;
   const auto save = data.MakeRoutesSave();
   // A save carries an optional blob: it is empty when the store refuses to save, and the message
   // then gives the reason.
   ASSERT_TRUE(save.blob.has_value());
   EXPECT_TRUE(restored.RestoreRoutes(*save.blob));
   const NavigationStore::Save users = data.MakeUserWaypointsSave();
   ASSERT_TRUE(users.blob.has_value());
   EXPECT_TRUE(restored.RestoreUserWaypoints(*users.blob));
   ASSERT_EQ(restored.GetRoutes().GetCount(), 1u);
   // The routes are compared with IsEqual2D, so this check does not cover the altitude of 300
   // given to both points.
   EXPECT_TRUE(restored.GetRoutes().Get(0).IsEqual2D(data.GetRoutes().Get(0)));
   ASSERT_EQ(restored.GetUserWaypoints().GetCount(), 2u);
   EXPECT_EQ(restored.GetUserWaypoints().GetAll()[1].name, "Home");

   // Nameless markers leave the list and the waypoint database together.
   restored.ReloadUserWaypoints();
   restored.EraseNamelessUserWaypoints();
   EXPECT_EQ(restored.GetUserWaypoints().GetCount(), 1u);
   EXPECT_EQ(restored.GetWaypoints().GetCount(), 1u);

   // A damaged BLOB 4 gives no user waypoints, and no save writes over it
   // until the pilot erases the list.
   std::vector<std::uint8_t> damaged = *users.blob;
   // Flipping two bits changes the byte whatever its value was and leaves the length alone, so the
   // damage has to be noticed from the content.
   damaged[damaged.size() / 2] ^= 0x21;
   NavigationStore broken;
   testing::internal::CaptureStderr();
   EXPECT_FALSE(broken.RestoreUserWaypoints(damaged));
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(broken.GetUserWaypoints().GetCount(), 0u);
   // The notice is handed out once: the first call gives true and clears it, so the pilot is not
   // told twice of the same damage.
   EXPECT_TRUE(broken.TakeUserWaypointsDamageNotice());
   EXPECT_FALSE(broken.TakeUserWaypointsDamageNotice());
   // Adding a waypoint does not lift the block. The list now holds one good entry, but saving it
   // would overwrite the damaged blob, so the save is still refused.
   broken.AddUserWaypoint(Point("Mark 1", 0, 0, 1));
   const NavigationStore::Save refused = broken.MakeUserWaypointsSave();
   EXPECT_FALSE(refused.blob.has_value());
   EXPECT_NE(refused.message.find("damaged"), std::string::npos);
   // Erasing is the step that lifts the block. The next save then carries a real blob that decodes
   // to zero waypoints, which differs from having no blob.
   broken.EraseUserWaypoints();
   EXPECT_EQ(broken.GetWaypoints().GetCount(), 0u);
   const NavigationStore::Save cleared = broken.MakeUserWaypointsSave();
   ASSERT_TRUE(cleared.blob.has_value());
   EXPECT_EQ(wp::fbs::TryMakeUserWaypoints(*cleared.blob)->GetCount(), 0u);

   // An empty BLOB (a new database) is the empty list, not damage.
   NavigationStore fresh;
   EXPECT_TRUE(fresh.RestoreUserWaypoints({}));
   EXPECT_FALSE(fresh.TakeUserWaypointsDamageNotice());
}

TEST(NavigationStoreTest, TheNearestAirfieldsFollowUserWaypointEdits)
{
   NavigationStore data;
   option::Aircraft aircraft;
   data.AddUserWaypoint(Point("Strip", 1000, 0, 3));
   data.UpdateNearest(aircraft, At(0, 0));
   // The reference is taken once and read again after later edits, so the store has to update this
   // same object and not put another in its place.
   const wp::NearestAirfields& nearest = data.GetNearestAirfields();
   ASSERT_NE(nearest.GetAirfield(0), nullptr);
   EXPECT_EQ(nearest.GetAirfield(0)->GetKeyName(), "Strip");

   // No second UpdateNearest follows: the store itself refreshes the list after an edit, from the
   // position it was last given. At 500 the new waypoint comes before "Strip" at 1000.
   data.AddUserWaypoint(Point("Closer", 500, 0, 5));
   ASSERT_EQ(nearest.GetCount(), 2u);
   EXPECT_EQ(nearest.GetAirfield(0)->GetKeyName(), "Closer");
   // The list must be emptied together with the waypoints, or it would still offer an airfield
   // that has been erased.
   data.EraseUserWaypoints();
   EXPECT_EQ(nearest.GetAirfield(0), nullptr);
}

TEST(NavigationStoreTest, LoadPrintsTheCountsAndNamesTheFilesThatFail)
{
   const scratch::Folder folder("navigation-store");
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   std::ofstream(folder.Get() / "Alps-V3.wpt") << "x";
   std::ofstream(folder.Get() / "All-V3.vtr") << "y";
   // This name lacks the "-V3" ending of the others. It is missing from the failed names below, so
   // Load passes over it and does not report it.
   std::ofstream(folder.Get() / "Notes.wpt") << "z";
   std::ofstream(folder.Get() / "All-V3.asp") << "ZAVAIRSP broken";
   {
      // A single valid file among the broken ones shows that a failure does not stop the rest from
      // loading: the waypoint count below is 1.
      wp::HashContainer good;
      auto field = std::make_unique<wp::airfield::Airfield>();
      field->Set(0, "Ljubljana", "LJLJ", 1, At(0, 0), 0);
      good.Add(std::move(field));
      ASSERT_TRUE(good.Save(folder.Get() / "Good-V3.wpt", 2));
   }
   std::vector<std::string> lines;
   NavigationStore data;
   testing::internal::CaptureStderr();
   const std::vector<std::filesystem::path> failed = data.Load(
      folder.Get(), folder.Get(), [&lines](const std::string& line) { lines.push_back(line); });
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(lines, (std::vector<std::string>{"Airspace: 0 zones\n", "VFR transits: 0\n", "Waypoints: 1\n"}));
   std::vector<std::string> names;
   for (const std::filesystem::path& p : failed) {
      names.push_back(p.filename().string());
   }
   // Directory iteration has no fixed order, so the names are sorted before they are compared.
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<std::string>{"All-V3.asp", "All-V3.vtr", "Alps-V3.wpt"}));

   lines.clear();
   EXPECT_TRUE(data.Load({}, {}, [&lines](const std::string& line) { lines.push_back(line); }).empty());
   EXPECT_TRUE(lines.empty()); // empty folders are skipped

   EXPECT_THROW(data.Load({}, folder.Get() / "missing", {}), std::filesystem::filesystem_error);

   // The installer reads what is wrong and where.
   const std::filesystem::path file = folder.Get() / "Alps-V3.wpt";
   // Appending an empty path adds a trailing separator. Both spellings have to give the same
   // message, with the path written as the caller gave it.
   for (const std::filesystem::path& named : {file, file / ""}) {
      try {
         data.Load({}, named, {});
         ADD_FAILURE() << named;
      } catch (const std::runtime_error& e) {
         // filesystem_error also derives from runtime_error and would be caught here, so it is the
         // exact text that proves the store made its own check.
         EXPECT_EQ(std::string(e.what()), "The waypoint folder " + named.string() + " is a file, not a folder.");
      }
   }
}

// The zones of the simulated flight load at start and the watcher finds the
// field's control zone around the aircraft standing on it.
TEST(NavigationStoreTest, AirspaceLoadsAndIsWatched)
{
   const scratch::Folder folder("navigation-store-airspace");
   const std::vector<std::uint8_t> bytes = airgen::MakeFile(airgen::MakeUnitSimZones());
   std::ofstream(folder.Get() / "All-V3.asp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
   std::vector<std::string> lines;
   NavigationStore data;
   // The second path is empty, so the transit and waypoint lines are absent and the airspace count
   // is printed alone.
   EXPECT_TRUE(data.Load(folder.Get(), {}, [&lines](const std::string& line) { lines.push_back(line); }).empty());
   EXPECT_EQ(lines, (std::vector<std::string>{"Airspace: 4 zones\n"}));

   // The centre of the first generated zone serves as the aircraft's position, which puts it
   // inside that zone's outline.
   const map::Coordinate2D field = airgen::MakeUnitSimZones().front().GetCube().GetCenter();
   testing::internal::CaptureStderr();
   data.UpdateVicinity({field, 400}, common::DateTime{common::JulianDay(2026, 6, 16), 0});
   testing::internal::GetCapturedStderr();
   const vazu::airspace::VicinityZones::Item* item = data.GetAirspaceVicinity().GetMostPressing();
   ASSERT_NE(item, nullptr);
   EXPECT_EQ(item->GetZone().GetName(), "SIM CTR");
   EXPECT_EQ(item->GetRelativePosition(), 9);
   // Its floor is the ground, which no terrain source gives yet.
   EXPECT_NE(vazu::airspace::VicinityZones::MakeWarningText(*item).find("terrain unknown"), std::string::npos);
}

} // namespace

namespace {

// The pilot's import: the importer by the file's ending, the records into
// the list and the waypoint database, nothing twice.
TEST(NavigationStoreImportTest, UserWaypointsComeInByFileTypeOnce)
{
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   scratch::Folder folder("storeimport");
   // The stream is a temporary that closes at the end of its statement, so the text is on disk
   // before the path is returned to the importer.
   const auto write = [&folder](const std::string& name, const std::string& text) {
      const std::string path = (folder.Get() / name).string();
      std::ofstream(path, std::ios::binary) << text;
      return path;
   };
   const std::string cup = write("Fields.CUP", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\n"
                                               "\"Alpine\",,,4612.345N,01130.000E,300m,5,90,800m,123.5,\n");
   const std::string gpx = write("p.gpx", "<gpx><wpt lat=\"46.5\" lon=\"14.5\"><name>Lake</name></wpt></gpx>");
   const std::string kml = write("p.kml", "<kml><Document><Placemark><name>Peak</name>"
                                          "<Point><coordinates>13.8,46.4,2864</coordinates></Point>"
                                          "</Placemark></Document></kml>");
   NavigationStore data;
   ::testing::internal::CaptureStderr();
   // The ending is matched without regard to case, as "Fields.CUP" shows.
   EXPECT_EQ(data.ImportUserWaypoints(cup), 1);
   EXPECT_EQ(data.ImportUserWaypoints(gpx), 1);
   EXPECT_EQ(data.ImportUserWaypoints(kml), 1);
   // Zero and nullopt mean different things: 0 is a file that was read but brought nothing new,
   // nullopt is a file that was not imported.
   EXPECT_EQ(data.ImportUserWaypoints(kml), 0); // already held
   EXPECT_EQ(data.ImportUserWaypoints(write("p.txt", "Peak")), std::nullopt);
   const std::string err = ::testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("p.txt: not a CUP, GPX or KML file."), std::string::npos) << err;
   ASSERT_EQ(data.GetUserWaypoints().GetCount(), 3u);
   // Built from the CUP columns: direction 90 gives 09 and its opposite 27, and 123.5 is written
   // with three decimals.
   EXPECT_EQ(data.GetUserWaypoints().GetAll()[0].description, "RW 09/27, L 800 m, F 123.500");
   EXPECT_EQ(data.GetUserWaypoints().GetAll()[0].type, static_cast<wp::UserType>(6)); // an airfield style
   // The database already holds the three points without a call to ReloadUserWaypoints.
   EXPECT_EQ(data.GetWaypoints().GetCount(), 3u);
   ASSERT_NE(data.GetWaypoints().Search("Peak"), nullptr);
}

// A stick may hold a FIFO or a link under a name the pilot picks: refused at
// once, never opened.
TEST(NavigationStoreImportTest, OnlyRegularFilesAreOpened)
{
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   scratch::Folder folder("storeimportfifo");
   const std::string fifo = (folder.Get() / "x.gpx").string();
   // Opening a FIFO for reading waits until something opens it for writing, so a store that opened
   // it would hang this test instead of failing it.
   ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
   const std::string real = (folder.Get() / "real.gpx").string();
   std::ofstream(real) << "<gpx><wpt lat=\"46.5\" lon=\"14.5\"><name>Lake</name></wpt>"
                          "<rte><name>R</name><rtept lat=\"46.5\" lon=\"14.5\"/><rtept lat=\"46.6\" lon=\"14.5\"/></rte></gpx>";
   const std::string link = (folder.Get() / "link.gpx").string();
   // The link leads to a valid file that is imported further down, so its refusal comes from being
   // a link and not from the content.
   std::filesystem::create_symlink(real, link);
   NavigationStore data;
   ::testing::internal::CaptureStderr();
   for (const std::string& path : {fifo, link}) {
      EXPECT_EQ(data.ImportUserWaypoints(path), std::nullopt) << path;
      EXPECT_EQ(data.ImportRoutes(path), std::nullopt) << path;
   }
   const std::string err = ::testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("x.gpx: not imported: not a regular file."), std::string::npos) << err;
   EXPECT_NE(err.find("link.gpx: not imported: a symbolic link."), std::string::npos) << err;
   EXPECT_EQ(data.GetUserWaypoints().GetCount(), 0u);
   EXPECT_EQ(data.ImportUserWaypoints(real), 1);
   EXPECT_EQ(data.ImportRoutes(real), 1);
}

// Refused points count toward the record limit, and each is told with its
// line: a file of endless bad points ends after the limit.
TEST(NavigationStoreImportTest, RefusedPointsCountTowardTheLimit)
{
   file::SharedMemFile::CreateInstance(10 * 1024 * 1024);
   scratch::Folder folder("storeimportrefused");
   const std::string path = (folder.Get() / "bad.gpx").string();
   {
      std::ofstream out(path);
      out << "<gpx>\n";
      for (int i = 0; i < 100000; ++i) {
         out << "<wpt lat=\"46.5\" lon=\"14.5\"/>\n";
      }
      out << "<wpt lat=\"46.5\" lon=\"14.5\"><name>Late</name></wpt>\n</gpx>\n";
   }
   NavigationStore data;
   ::testing::internal::CaptureStderr();
   EXPECT_EQ(data.ImportUserWaypoints(path), 0);
   const std::string err = ::testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("bad.gpx:2: a waypoint without a name or a position."), std::string::npos) << err.substr(0, 500);
   EXPECT_NE(err.find("more than 5000 waypoints; the rest is not read."), std::string::npos);
   EXPECT_EQ(data.GetUserWaypoints().GetCount(), 0u);
}

} // namespace
