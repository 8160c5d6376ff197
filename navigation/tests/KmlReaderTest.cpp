/*
 * Checks how KML files become lists of geometries: the coordinate text, the order of placemarks,
 * which shapes are dropped, and which files are refused. Most tests write a small document through
 * the fixture's Kml, load it through its Load, then look at the container's first item and at the
 * messages kept in m_err. Expected positions are written in degrees and scaled to radians when
 * compared, because the reader stores radians.
 */
#include "navigation/kml/KmlContainer.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/xml/XmlReader.h"
#include "navigation/tests/support/ImportFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Turns degrees into radians in float, the precision of the stored coordinates. Altitudes are in
// metres and are not scaled.
constexpr float KmlDeg = 3.1415927f / 180.0f;

class KmlReaderTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   // A file holding the document body; xmllint must accept it.
   std::string Kml(const std::string& body, const std::string& name = "t.kml")
   {
      const std::string path = importtest::WriteFixture(
         m_folder.Get(), name,
         "<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">" + body + "</kml>\n");
      // Confirms that the XML itself is sound, so a refusal in a test comes from the reader's own
      // rules. The test of broken XML writes its file without this helper for that reason.
      importtest::ExpectWellFormed(path);
      return path;
   }
   // Loads a file, keeping the standard error for a look.
   bool Load(kml::Container& container, const std::string& path)
   {
      ::testing::internal::CaptureStderr();
      // The result is held until the capture has ended, because googletest allows one capture of
      // standard error at a time and a second would abort. Each call replaces the text in m_err.
      const bool ok = container.Load(path.c_str());
      m_err = ::testing::internal::GetCapturedStderr();
      return ok;
   }

   scratch::Folder m_folder{"kml"};
   std::string m_err;
};

struct CoordinateCase
{
   const char* text;
   std::vector<map::Coordinate3D> expected; // degrees and metres
   // How many times the coordinate message has to appear for this text.
   int messages;
};

TEST_F(KmlReaderTest, CoordinatesTextGivesTuplesAndReportsTheMalformed)
{
   // White space separates tuples and commas separate their parts; two or three parts are
   // accepted. "8.5, 47.3" therefore splits into "8.5,", whose missing latitude reads 0, and a
   // lone "47.3", which is reported. Four parts are reported and give no tuple, and "+8.5" reads 0
   // as "abc" does.
   const std::vector<CoordinateCase> cases = {
      {"8.5,47.3,500", {{8.5f, 47.3f, 500}}, 0},
      {"8.5,47.3", {{8.5f, 47.3f, 0}}, 0},
      {"\n  8.5,47.3,1\t9,48,2\n   ", {{8.5f, 47.3f, 1}, {9, 48, 2}}, 1}, // the empty last token
      {"8.5, 47.3", {{8.5f, 0, 0}}, 1},                                   // "47.3" alone
      {"8.5,,47.3", {{8.5f, 47.3f, 0}}, 0},                               // runs of commas
      {"8.5,47.3,", {{8.5f, 47.3f, 0}}, 0},                               // empty altitude part
      {"+8.5,47.3 abc,1", {{0, 47.3f, 0}, {0, 1, 0}}, 0},                 // no number reads 0
      {"1,2,3,4", {}, 1},
      {"", {}, 0},
   };
   for (const CoordinateCase& c : cases) {
      std::string text = std::string("<coordinates>") + c.text + "</coordinates>";
      // The document owns its nodes, so it has to live as long as the element is used. A new one
      // for each case keeps the cases apart.
      rapidxml::xml_document<> doc;
      const rapidxml::xml_node<>* element = rapidxml::XmlDocFromString(text, "coordinates", doc);
      ASSERT_NE(element, nullptr);
      std::vector<map::Coordinate3D> out;
      ::testing::internal::CaptureStderr();
      kml::Item().ParseCoordinates(*element, out);
      const std::string err = ::testing::internal::GetCapturedStderr();
      // Stops the test on a different size, as the loop below indexes the expected list by the
      // positions of the output.
      ASSERT_EQ(out.size(), c.expected.size()) << c.text;
      for (std::size_t i = 0; i < out.size(); ++i) {
         EXPECT_FLOAT_EQ(out[i].longitude, c.expected[i].longitude * KmlDeg) << c.text;
         EXPECT_FLOAT_EQ(out[i].latitude, c.expected[i].latitude * KmlDeg) << c.text;
         EXPECT_FLOAT_EQ(out[i].altitude, c.expected[i].altitude) << c.text;
      }
      int messages = 0;
      // Each search starts one character after the last match, so every message is counted once
      // and the loop ends.
      for (std::size_t at = err.find("Invalid kml coordinate"); at != std::string::npos;
           at = err.find("Invalid kml coordinate", at + 1)) {
         ++messages;
      }
      EXPECT_EQ(messages, c.messages) << c.text << "\n" << err;
   }
}

TEST_F(KmlReaderTest, PlacemarksOfALevelComeBeforeItsFoldersDepthFirst)
{
   const std::string path = Kml(R"(<Document>
  <Folder><name>outer</name>
    <Folder><Placemark><name>deep</name><Point><coordinates>3,3</coordinates></Point></Placemark></Folder>
    <Placemark><name>outer</name><Point><coordinates>2,2</coordinates></Point></Placemark>
  </Folder>
  <Placemark><name>top</name><description>first &amp; best</description>
    <Point><coordinates>1,1,10</coordinates></Point></Placemark>
  <Placemark><name>pick</name>
    <LineString><coordinates>0,0 1,1</coordinates></LineString>
    <Point><coordinates>4,4</coordinates></Point></Placemark>
</Document>)");
   kml::Container container;
   ASSERT_TRUE(Load(container, path)) << m_err;
   ASSERT_EQ(container.GetItems().size(), 1u);
   const auto& g = container.GetItems()[0]->GetGeometries();
   std::vector<std::string> names;
   for (const auto& geometry : g) {
      // Checking the type here also makes the cast to Point further down valid.
      ASSERT_EQ(geometry->GetType(), kml::GeometryType::Point); // a point wins over a line string
      names.push_back(geometry->name);
   }
   // In the file the outer folder comes first, and inside it the folder holding "deep" comes
   // before the placemark "outer". The result still has each level's own placemarks ahead of its
   // folders.
   ASSERT_EQ(names, (std::vector<std::string>{"top", "pick", "outer", "deep"}));
   EXPECT_EQ(g[0]->description, "first & best");
   // The line string of "pick" ends at 1,1 and its point is at 4,4, so a longitude of 4 degrees
   // shows that the point was read.
   EXPECT_FLOAT_EQ(static_cast<const kml::Point&>(*g[1]).coordinate.longitude, 4 * KmlDeg);
}

TEST_F(KmlReaderTest, GeometriesWithTooFewCoordinatesAreDropped)
{
   const std::string path = Kml(R"(<Document>
  <Placemark><name>p2</name><Point><coordinates>1,1 2,2</coordinates></Point></Placemark>
  <Placemark><name>l1</name><LineString><coordinates>1,1</coordinates></LineString></Placemark>
  <Placemark><name>l2</name><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>
  <Placemark><name>r2</name><LinearRing><coordinates>1,1 2,2</coordinates></LinearRing></Placemark>
  <Placemark><name>poly3</name><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1</coordinates>
    </LinearRing></outerBoundaryIs></Polygon></Placemark>
  <Placemark><name>poly4</name><Polygon><outerBoundaryIs><LinearRing><coordinates>0,0 1,0 1,1 0,1</coordinates>
    </LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>0.2,0.2 0.3,0.3</coordinates>
    </LinearRing></innerBoundaryIs></Polygon></Placemark>
  <Placemark><name>multi</name><MultiGeometry><Point><coordinates>5,5</coordinates></Point>
    <MultiGeometry><Point><coordinates>6,6</coordinates></Point></MultiGeometry>
    <LineString><coordinates>1</coordinates></LineString></MultiGeometry></Placemark>
</Document>)");
   kml::Container container;
   ASSERT_TRUE(Load(container, path)) << m_err;
   const kml::Item& item = *container.GetItems()[0];
   const auto& g = item.GetGeometries();
   std::vector<std::string> names;
   for (const auto& geometry : g) {
      names.push_back(geometry->name);
   }
   // A point needs exactly one coordinate, so "p2" with two is dropped. Lines and plain rings need
   // two, which keeps "l2" and "r2" but not "l1". The outer ring of a polygon needs four, so
   // "poly3" goes and "poly4" stays.
   ASSERT_EQ(names, (std::vector<std::string>{"l2", "r2", "poly4", "multi"}));
   EXPECT_EQ(g[1]->GetType(), kml::GeometryType::LinearRing);
   const auto& polygon = static_cast<const kml::Polygon&>(*g[2]);
   EXPECT_EQ(polygon.GetType(), kml::GeometryType::Polygon);
   EXPECT_EQ(polygon.inner.size(), 1u); // a two-point inner ring is kept
   const auto& multi = static_cast<const kml::MultiGeometry&>(*g[3]);
   ASSERT_EQ(multi.geometries.size(), 1u);                     // nested collection passed over, the bad line dropped
   EXPECT_EQ(item.FindFirst(kml::GeometryType::Point, 0), -1); // not inside the multi-geometry
   EXPECT_FALSE(item.Contains(kml::GeometryType::Point));
}

TEST_F(KmlReaderTest, FindFirstSearchesFromTheStart)
{
   const std::string path = Kml(R"(<Document>
  <Placemark><name>a</name><Point><coordinates>1,1</coordinates></Point></Placemark>
  <Placemark><name>b</name><LineString><coordinates>1,1 2,2</coordinates></LineString></Placemark>
  <Placemark><name>c</name><Point><coordinates>2,2</coordinates></Point></Placemark>
</Document>)");
   kml::Container container;
   ASSERT_TRUE(Load(container, path)) << m_err;
   const kml::Item& item = *container.GetItems()[0];
   EXPECT_EQ(item.FindFirst(kml::GeometryType::Point, 0), 0);
   // The second argument is the index to begin at, and the result counts geometries of all types.
   // Starting at 1 passes the line string and gives 2, the place of "c" in the whole list.
   EXPECT_EQ(item.FindFirst(kml::GeometryType::Point, 1), 2);
   EXPECT_EQ(item.FindFirst(kml::GeometryType::Polygon, 0), -1);
   EXPECT_TRUE(item.Contains(kml::GeometryType::LineString));
}

TEST_F(KmlReaderTest, FilesThatDoNotLoadOrHoldNothingAreRefused)
{
   kml::Container container;
   const std::string noDocument = Kml(
      "<Placemark><name>a</name><Point><coordinates>1,1</coordinates></Point></Placemark>");
   EXPECT_FALSE(Load(container, noDocument));
   // Two messages are expected: the reason first, then the line that names the file.
   EXPECT_NE(m_err.find("KML 'Document' node was not found."), std::string::npos) << m_err;
   EXPECT_NE(m_err.find("KmlContainer: Failed to parse " + noDocument + "."), std::string::npos) << m_err;

   const std::string empty = Kml("<Document><Placemark><name>a</name></Placemark></Document>", "empty.kml");
   EXPECT_FALSE(Load(container, empty));
   // Here the Document is present, so that message must not appear. The file is refused because
   // its only placemark has no geometry.
   EXPECT_EQ(m_err.find("'Document' node"), std::string::npos) << m_err;
   EXPECT_NE(m_err.find("KmlContainer: Failed to parse"), std::string::npos) << m_err;

   // Broken XML from a stick: the file and the line of the fault are named.
   const std::string broken = importtest::WriteFixture(
      m_folder.Get(), "broken.kml", "<kml>\n<Document>\n<Placemark id=>\n</Placemark></Document></kml>\n");
   EXPECT_FALSE(Load(container, broken));
   // The attribute without a value stands on the third line of the text, hence ":3:".
   EXPECT_NE(m_err.find(broken + ":3: XML parse error"), std::string::npos) << m_err;
   // XML that cannot be parsed is reported as "Failed to load", while sound XML without usable
   // content is reported as "Failed to parse".
   EXPECT_NE(m_err.find("KmlContainer: Failed to load " + broken + "."), std::string::npos) << m_err;

   EXPECT_FALSE(Load(container, (m_folder.Get() / "missing.kml").string()));
   // The same container went through all four refusals and must hold no item from any of them.
   EXPECT_TRUE(container.GetItems().empty());
}

TEST_F(KmlReaderTest, AFileFromGpsbabelReadsItsPoints)
{
   const std::string path = (importtest::DataFolder() / "gpsbabel-waypoints.kml").string();
   importtest::ExpectWellFormed(path);
   kml::Container container;
   ASSERT_TRUE(Load(container, path)) << m_err;
   const kml::Item& item = *container.GetItems()[0];
   const int first = item.FindFirst(kml::GeometryType::Point, 0);
   // Without this stop, -1 cast to an unsigned index would point far outside the list.
   ASSERT_NE(first, -1);
   const auto& bled = static_cast<const kml::Point&>(*item.GetGeometries()[static_cast<std::size_t>(first)]);
   EXPECT_EQ(bled.name, "BLED");
   // The tolerance of 1e-7 radians is about 0.6 m on the ground, and less than two float steps at
   // this latitude.
   EXPECT_NEAR(bled.coordinate.latitude, 46.368333f * KmlDeg, 1e-7f);
   EXPECT_NEAR(bled.coordinate.longitude, 14.113333f * KmlDeg, 1e-7f);
   EXPECT_FLOAT_EQ(bled.coordinate.altitude, 501.0f);
}

TEST_F(KmlReaderTest, AHugeFileIsCutAtTheGeometryLimit)
{
   std::string body = "<Document>";
   // The loop includes the limit itself, so the file holds one placemark more than may be kept.
   for (std::size_t i = 0; i <= kml::Item::MaxGeometries; ++i) {
      body += "<Placemark><name>p</name><Point><coordinates>1,1</coordinates></Point></Placemark>\n";
   }
   body += "</Document>";
   kml::Container container;
   // Going over the limit is not a failure: the load succeeds, the surplus is left out and a
   // message says so.
   ASSERT_TRUE(Load(container, Kml(body, "huge.kml")));
   EXPECT_EQ(container.GetItems()[0]->GetGeometries().size(), kml::Item::MaxGeometries);
   EXPECT_NE(m_err.find("the rest is not read"), std::string::npos);
}

} // namespace
