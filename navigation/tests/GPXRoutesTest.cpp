/*
 * Checks how routes are read from GPX files and taken over into the route list. Small helpers
 * build the XML as text, the fixture writes it to a scratch folder and loads it, and each load
 * keeps what was printed to stderr so that messages can be checked too. Several expected messages
 * carry line numbers, so the line breaks the helpers put into the text are part of the tests.
 */
#include "navigation/import/GPXRoutes.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "navigation/tests/support/ImportFixtures.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

using vazu::navigation::Route;
using vazu::navigation::Routes;

// One route point; a latitude of 999 leaves the attribute out.
std::string RtePoint(double lat, double lon, const std::string& inner = {})
{
   // 999 is exact as a double, so the plain comparison is reliable.
   const std::string latitude = lat == 999 ? std::string() : fmt::format(" lat=\"{}\"", lat);
   return fmt::format("<rtept{} lon=\"{}\">{}</rtept>\n", latitude, lon, inner);
}

// Points going east along 46 N, about 7.7 km apart.
std::string EastRoute(const std::string& name, int points)
{
   // The name shares the line of the opening tag, so a route takes its number of points plus two
   // lines.
   std::string text = "<rte><name>" + name + "</name>\n";
   for (int i = 0; i < points; ++i) {
      text += RtePoint(46.0, 14.0 + 0.1 * i, fmt::format("<name>P{}</name>", i));
   }
   return text + "</rte>\n";
}

class GPXRoutesTest : public ::testing::Test
{
protected:
   // Runs once, before the first test of the suite, so the shared instance exists before any file
   // is loaded.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   std::string Gpx(const std::string& body, const std::string& name = "routes.gpx")
   {
      const std::string path = importtest::WriteFixture(
         m_folder.Get(), name, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\">\n" + body + "</gpx>\n");
      // Makes sure that a route is refused for its content and not for a slip in the test's own
      // XML. Tests of broken files call WriteFixture themselves.
      importtest::ExpectWellFormed(path);
      return path;
   }
   // Googletest allows one stderr capture at a time, so this must not be called while another is
   // open.
   std::vector<Route> Load(const std::string& path)
   {
      ::testing::internal::CaptureStderr();
      std::vector<Route> routes = vazu::navigation::LoadGPXRoutes(path);
      m_err = ::testing::internal::GetCapturedStderr();
      return routes;
   }

   scratch::Folder m_folder{"gpxroutes"};
   // What the last Load printed; the next one replaces it.
   std::string m_err;
};

TEST_F(GPXRoutesTest, RoutesOfUpTo32PointsAreRead)
{
   const std::string path = Gpx(EastRoute("Thirty-two", 32) + EastRoute("Thirty-three", 33)
                                + "<wpt lat=\"1\" lon=\"1\"/>\n"
                                + "<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>\n");
   const std::vector<Route> routes = Load(path);
   ASSERT_EQ(routes.size(), 1u);
   EXPECT_EQ(routes[0].name, "Thirty-two");
   ASSERT_EQ(routes[0].waypoints.size(), 32u);
   // The file has degrees, the route radians.
   EXPECT_FLOAT_EQ(routes[0].waypoints[1].coordinate.longitude, 14.1f * 3.1415927f / 180.0f);
   EXPECT_FLOAT_EQ(routes[0].waypoints[1].coordinate.latitude, 46.0f * 3.1415927f / 180.0f);
   // The skipped route is told where it is.
   EXPECT_NE(m_err.find(path + ":37: route 'Thirty-three' has 33 points, more than 32; skipped."), std::string::npos)
      << m_err;
}

TEST_F(GPXRoutesTest, PointNamesComeFromSymThenNameThenTheirNumber)
{
   const std::string path = Gpx(
      "<rte><name>A route name of twenty</name>\n" + RtePoint(46, 14, "<sym>Flag</sym><name>Home</name>")
      + RtePoint(46, 14.1, "<sym>#</sym><name>Home</name>") + RtePoint(46, 14.2) + RtePoint(46, 14.3, "<sym></sym>")
      + RtePoint(46, 14.4, "<name>TwelveLetter</name><ele>350.5</ele>") + "</rte>\n");
   const std::vector<Route> routes = Load(path);
   ASSERT_EQ(routes.size(), 1u);
   EXPECT_EQ(routes[0].name, "A route name of"); // 15 characters
   std::vector<std::string> names;
   for (const auto& w : routes[0].waypoints) {
      names.push_back(w.name);
   }
   // A sym of "#" counts as none, and so does an empty one. The number in TP3 and TP4 is the
   // point's place in the route, counted from 1. "TwelveLetter" is cut to 10 characters.
   ASSERT_EQ(names, (std::vector<std::string>{"Flag", "Home", "TP3", "TP4", "TwelveLett"}));
   EXPECT_FLOAT_EQ(routes[0].waypoints[4].coordinate.altitude, 350.5f);
   EXPECT_FLOAT_EQ(routes[0].waypoints[0].coordinate.altitude, 0.0f);
}

TEST_F(GPXRoutesTest, NamesAreKeptInTheListsLatin1)
{
   // The file's UTF-8 becomes the list's 8-bit Latin-1 ("\xFC" is u with
   // umlaut there); what Latin-1 cannot hold becomes '?'.
   const std::string path = Gpx("<rte><name>Z\u00fcrich\u2013S\u00fcd</name>\n"
                                + RtePoint(46, 14, "<name>S\u00e4ntis</name>")
                                + RtePoint(46, 14.1, "<name>\u03a9mega</name>") + "</rte>\n");
   const std::vector<Route> routes = Load(path);
   ASSERT_EQ(routes.size(), 1u);
   // The literal is split because a hex escape takes in every hex digit that follows, and "d" is
   // one. The dash, three bytes in UTF-8, becomes a single '?'.
   EXPECT_EQ(routes[0].name, "Z\xFCrich?S\xFC" "d");
   ASSERT_EQ(routes[0].waypoints.size(), 2u);
   EXPECT_EQ(routes[0].waypoints[0].name, "S\xE4ntis");
   EXPECT_EQ(routes[0].waypoints[1].name, "?mega");

   // Cut to their limits a Latin-1 letter at a time: a letter above 0x7F is
   // one byte there, not part of a longer character.
   const std::vector<Route> cut = Load(Gpx("<rte><name>ABCDEFGHIJKLMN\u00b0\u00b0x</name>\n"
                                           + RtePoint(46, 14, "<name>ABCDEFGHI\u00b1\u00b1</name>")
                                           + RtePoint(46, 14.1) + "</rte>\n",
                                           "cut.gpx"));
   ASSERT_EQ(cut.size(), 1u);
   // Fourteen letters and one degree sign make the 15 characters. In UTF-8 the sign takes two
   // bytes, so a cut at 15 bytes before the conversion would split it.
   EXPECT_EQ(cut[0].name, "ABCDEFGHIJKLMN\xB0");
   EXPECT_EQ(cut[0].waypoints.at(0).name, "ABCDEFGHI\xB1");
}

TEST_F(GPXRoutesTest, CloseAndInvalidPointsAreDroppedAndTold)
{
   // 0.0065 degrees of latitude is about 720 m; 0.045 about 5 km.
   const std::string path = Gpx("<rte><name>Cleaned</name>\n" + RtePoint(46, 14) + RtePoint(46.0045, 14)
                                + RtePoint(46.045, 14) + "</rte>\n" + "<rte><name>Collapsed</name>\n" + RtePoint(46, 14)
                                + RtePoint(46.002, 14) + RtePoint(46.004, 14) + "</rte>\n" + "<rte><name>NoLat</name>\n"
                                + RtePoint(46, 14) + RtePoint(999, 14.1, "<name>Gap</name>") + RtePoint(46, 14.2)
                                + "</rte>\n" + "<rte><name>Near</name>\n" + RtePoint(46, 14) + RtePoint(46.0072, 14)
                                + "</rte>\n" + EastRoute("After", 2));
   const std::vector<Route> routes = Load(path);
   // "Collapsed" has points about 220 m and 440 m from its first and shrinks to too few. "NoLat"
   // is refused as a whole, although two good points remain.
   ASSERT_EQ(routes.size(), 3u);
   EXPECT_EQ(routes[0].name, "Cleaned");
   ASSERT_EQ(routes[0].waypoints.size(), 2u);
   // Points are numbered before close ones are dropped: the third point of the file is now second
   // but keeps its name.
   EXPECT_EQ(routes[0].waypoints[1].name, "TP3");
   EXPECT_EQ(routes[1].name, "Near"); // two points: the cleanup leaves them
   EXPECT_EQ(routes[2].name, "After");
   EXPECT_NE(m_err.find("Invalid route 'Collapsed'."), std::string::npos) << m_err;
   const std::size_t attribute = m_err.find("Attribute 'lat' was not found in xml node rtept.");
   const std::size_t point = m_err.find(path + ":15: Invalid waypoint 'Gap'in route 'NoLat'.");
   const std::size_t route = m_err.find("Invalid route 'NoLat'.");
   ASSERT_NE(attribute, std::string::npos) << m_err;
   ASSERT_NE(point, std::string::npos) << m_err;
   ASSERT_NE(route, std::string::npos) << m_err;
   // The messages go from the inside out: attribute, point, route.
   EXPECT_LT(attribute, point);
   EXPECT_LT(point, route);

   // The list refuses the short pair and takes the file's routes once.
   Routes list;
   ::testing::internal::CaptureStderr();
   // The result is the number of routes added, not read: "Near" passes the reader but not the
   // list. The second call finds both routes already there and adds none.
   EXPECT_EQ(vazu::navigation::ImportGPXRoutes(list, path), 2);
   EXPECT_EQ(vazu::navigation::ImportGPXRoutes(list, path), 0);
   ::testing::internal::GetCapturedStderr();
   ASSERT_EQ(list.GetCount(), 2u);
   EXPECT_EQ(list.Get(0).name, "Cleaned");
   EXPECT_EQ(list.Get(1).name, "After");
}

TEST_F(GPXRoutesTest, FilesThatDoNotParseGiveNoRoutes)
{
   const std::string broken = importtest::WriteFixture(m_folder.Get(), "broken.gpx",
                                                       "<gpx>\n<rte>\n<rtept lat=46 lon=14/>\n</rte></gpx>\n");
   EXPECT_TRUE(Load(broken).empty());
   EXPECT_NE(m_err.find(broken + ":3: XML parse error"), std::string::npos) << m_err;
   EXPECT_TRUE(Load(Gpx("", "empty.gpx")).empty());
   // A file that does not exist gives an empty result like the others, not an exception.
   EXPECT_TRUE(Load((m_folder.Get() / "missing.gpx").string()).empty());
   // This one parses, but its root is not gpx, so the rte inside must not be picked up.
   const std::string notGpx = importtest::WriteFixture(m_folder.Get(), "kml.gpx", "<kml><rte/></kml>");
   EXPECT_TRUE(Load(notGpx).empty());
   EXPECT_NE(m_err.find("tag 'gpx' not found"), std::string::npos) << m_err;
}

TEST_F(GPXRoutesTest, ARouteWrittenByGpsbabelIsRead)
{
   const std::string path = (importtest::DataFolder() / "gpsbabel-route.gpx").string();
   importtest::ExpectWellFormed(path);
   const std::vector<Route> routes = Load(path);
   ASSERT_EQ(routes.size(), 1u);
   ASSERT_EQ(routes[0].waypoints.size(), 3u);
   EXPECT_EQ(routes[0].waypoints[0].name, "LJLJ");
   EXPECT_EQ(routes[0].waypoints[2].name, "LJMB");
   EXPECT_FLOAT_EQ(routes[0].waypoints[2].coordinate.altitude, 267.0f);
   // The title joins the first and last points and leaves out the one between.
   EXPECT_EQ(routes[0].GetTitle(), "LJLJ-LJMB");
}

TEST_F(GPXRoutesTest, AFileOfManyRoutesIsCut)
{
   std::string body;
   // The <= writes one route more than the limit, the smallest file that must be cut.
   for (std::size_t i = 0; i <= vazu::navigation::MaxGPXRoutes; ++i) {
      body += EastRoute(fmt::format("R{}", i), 2);
   }
   EXPECT_EQ(Load(Gpx(body)).size(), vazu::navigation::MaxGPXRoutes);
   EXPECT_NE(m_err.find("the rest is not read"), std::string::npos) << m_err;
}

} // namespace
