/*
 * Tests the three readers that turn CUP, GPX and KML files into user waypoints. The fixture writes
 * a small file, runs an importer on it and keeps what it printed, so that a test can check the
 * points taken as well as the lines refused. CUP gets the closest look, since its fields carry
 * units, styles and runway data that end up in the type and description. The last tests give one
 * set of points to the three readers and require them to agree.
 */
#include "navigation/import/UserWaypointImporter.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/xml/XmlReader.h"
#include "navigation/tests/support/ImportFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace wp = vazu::waypoint;

double WptDegrees(float radians)
{
   return static_cast<double>(radians) * 180.0 / 3.14159265358979323846;
}

class UserWaypointImportersTest : public ::testing::Test
{
protected:
   // Runs once before the first test of the suite, so its tests share one memory file of 10 MiB.
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   // Gives the importer's count and keeps its stderr output in m_err. The next call overwrites
   // m_err, so messages have to be checked before another import.
   template <typename Importer>
   int Import(Importer& importer, const std::string& path)
   {
      ::testing::internal::CaptureStderr();
      const int n = importer.Import(path);
      m_err = ::testing::internal::GetCapturedStderr();
      return n;
   }
   std::string Write(const std::string& name, const std::string& text)
   {
      return importtest::WriteFixture(m_folder.Get(), name, text);
   }

   scratch::Folder m_folder{"wptimport"};
   std::string m_err;
};

TEST_F(UserWaypointImportersTest, CupPositionsElevationsAndUnits)
{
   const wp::UserWaypointImporterCUP cup;
   const std::optional<wp::User> n = cup.Create(R"("North",N,SI,4612.345N,01130.000W,1500ft,1,,,,"A point")");
   ASSERT_TRUE(n.has_value());
   // CUP packs degrees and minutes together: 4612.345N is 46 + 12.345 / 60 = 46.20575 degrees.
   // West and south come out negative.
   EXPECT_NEAR(WptDegrees(n->coordinate.latitude), 46.20575, 1e-5);
   EXPECT_NEAR(WptDegrees(n->coordinate.longitude), -11.5, 1e-5);
   // 1500 ft * 0.3048 = 457.2 m. A number without a unit is taken as metres, as the third record
   // shows.
   EXPECT_NEAR(n->coordinate.altitude, 457.2f, 1e-3f);
   EXPECT_EQ(n->name, "North");
   EXPECT_EQ(n->description, "A point");
   EXPECT_EQ(n->type, static_cast<wp::UserType>(2));
   const std::optional<wp::User> s = cup.Create(R"("South",,,4612.345S,01130.000E,1500m,1,,,,)");
   ASSERT_TRUE(s.has_value());
   EXPECT_NEAR(WptDegrees(s->coordinate.latitude), -46.20575, 1e-5);
   EXPECT_NEAR(WptDegrees(s->coordinate.longitude), 11.5, 1e-5);
   EXPECT_FLOAT_EQ(s->coordinate.altitude, 1500.0f);
   const std::optional<wp::User> plain = cup.Create(R"("P",,,4612.345S,01130.000E,1500,1,,,,)");
   ASSERT_TRUE(plain.has_value());
   EXPECT_FLOAT_EQ(plain->coordinate.altitude, 1500.0f);

   // The number is split from the text behind it, and a space between them is dropped. Text that
   // does not start with a number gives 0 and no unit.
   const std::vector<std::pair<const char*, std::pair<float, std::string>>> units = {
      {"1500ft", {1500, "ft"}},
      {"0.5nm", {0.5f, "nm"}},
      {"1200", {1200, ""}},
      {"12 m", {12, "m"}},
      {"abc", {0, ""}},
      {"", {0, ""}},
      {"4612.345N", {4612.345f, "N"}},
   };
   for (const auto& [text, expected] : units) {
      const auto [value, unit] = cup.GetFloatExt(text);
      EXPECT_FLOAT_EQ(value, expected.first) << text;
      EXPECT_EQ(unit, expected.second) << text;
   }

   // A record has eleven fields. This one has ten and is refused, as is the one with 21 further
   // down.
   EXPECT_FALSE(cup.Create(R"("Ten",,,4612.345N,01130.000W,0m,1,,,)").has_value());
   const std::optional<wp::User> unnamed = cup.Create(R"("",,,4612.345N,01130.000W,0m,1,,,,)");
   ASSERT_TRUE(unnamed.has_value());
   EXPECT_TRUE(unnamed->name.empty());                                      // made, but never taken into a list
   EXPECT_FALSE(cup.Create("\"Many\"" + std::string(20, ',')).has_value()); // 21 fields
}

struct CupDescriptionCase
{
   const char* fields; // style to description
   const char* description;
   int type;
};

TEST_F(UserWaypointImportersTest, CupAirfieldsDescribeTheirRunwayAndFrequency)
{
   // Directions are rounded to tens of degrees and the lower end is named first: 87 gives 09/27,
   // and so does 270. Lengths are cut down to tens of metres: 0.5 nm is 926 m and reads 920. The
   // type is the style plus one, held between 1 and 18, so -3 gives 1 and 40 gives 18. When a
   // runway or frequency is written it takes the place of the file's own text. Style 1 is no
   // airfield, so its text is kept, cut to 30 characters.
   const std::vector<CupDescriptionCase> cases = {
      {"5,87,1234m,122.500,Text", "RW 09/27, L 1230 m, F 122.500", 6},
      {"5,270,1234m,122.500,Text", "RW 09/27, L 1230 m, F 122.500", 6},
      {"4,183,1234m,,Text", "RW 00/18, L 1230 m", 5},
      {"2,87,0.5nm,,", "RW 09/27, L 920 m", 3},
      {"2,87,3000ft,,", "RW 09/27, L 910 m", 3},
      {"2,87,1200,,", "RW 09/27, L 1200 m", 3},
      {"2,87,1200ml,,", "RW 09/27, L 1200 m", 3}, // ml is miles: checked in metres below
      {"2,0,0,0,Kept text", "Kept text", 3},
      {"2,0,0,118.1,", "F 118.100", 3},
      {"1,87,1234m,122.5,A description of more than thirty characters", "A description of more than thi", 2},
      {"0,,,,", "", 1},
      {"-3,,,,", "", 1},
      {"40,,,,", "", 18},
      {"5,87,1e30,,", "RW 09/27, L 1000000000 m", 6}, // absurd length: no overflow
      {"5,87,E300,,Kept", "Kept", 6},                 // 0 x 10^300: no number, no runway
      {"2,87,9e99e-99ft,,", "", 3},
      {"2,0,0,E300,", "F ---", 3}, // a frequency that is no number reads as the invalid number
      {"2,0,0,-E99,", "F ---", 3},
   };
   const wp::UserWaypointImporterCUP cup;
   for (const CupDescriptionCase& c : cases) {
      // The prefix supplies the first six fields and the case the other five, which makes the
      // eleven a record needs.
      const std::string line = std::string(R"("Field",,,4612.345N,01130.000E,300m,)") + c.fields;
      const std::optional<wp::User> record = cup.Create(line);
      ASSERT_TRUE(record.has_value()) << line;
      if (std::string(c.fields) == "2,87,1200ml,,") {
         // 1200 * 1609.344 = 1931212.8 m, cut down to tens.
         EXPECT_EQ(record->description, "RW 09/27, L 1931210 m") << "1200 miles";
         continue;
      }
      EXPECT_EQ(record->description, c.description) << line;
      EXPECT_EQ(static_cast<int>(record->type), c.type) << line;
   }
}

TEST_F(UserWaypointImportersTest, CupFileSkipsTitlesReadsToTheTasksAndNamesRefusedLines)
{
   const std::string path = Write("points.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                                "\"One\",,,4612.345N,01130.000E,300m,1,,,,\r\n"
                                                "\"Short\",,,4612.345N\r\n"
                                                "\r\n"
                                                "\"\",,,4612.345N,01130.000E,300m,1,,,,\r\n"
                                                "\"Bad\",,,9912.345N,01130.000E,300m,1,,,,\r\n"
                                                "\"Two\",,,4613.000N,01131.000E,300m,1,,,,\r\n"
                                                "\"Huge\",,,4613.000N,01131.000E,1e99m,1,,,,\r\n"
                                                "-----Related Tasks-----\r\n"
                                                "\"Three\",,,4614.000N,01132.000E,300m,1,,,,\r\n");
   wp::UserWaypointImporterCUP cup;
   // "One" and "Two" are the points taken. The title is skipped without a message, and "Three"
   // stands after the tasks heading, where reading ends.
   EXPECT_EQ(Import(cup, path), 2);
   ASSERT_EQ(cup.GetCount(), 2u);
   EXPECT_EQ(cup.GetAll()[0].name, "One");
   EXPECT_EQ(cup.GetAll()[1].name, "Two");
   EXPECT_NE(m_err.find(path + ":3: "), std::string::npos) << m_err;
   EXPECT_NE(m_err.find(path + ":5: "), std::string::npos) << m_err;
   EXPECT_NE(m_err.find(path + ":6: waypoint 'Bad'"), std::string::npos) << m_err;
   EXPECT_NE(m_err.find(path + ":8: waypoint 'Huge'"), std::string::npos) << m_err; // no float holds it
   EXPECT_EQ(m_err.find(":4: "), std::string::npos) << "an empty line is no fault\n" << m_err;
   // A second file appends.
   EXPECT_EQ(Import(cup, path), 2);
   EXPECT_EQ(cup.GetCount(), 4u);

   wp::UserWaypointImporterCUP none;
   // A file that is empty, has no quoted name or does not exist gives 0 and no exception, so the
   // count alone does not tell these cases apart.
   EXPECT_EQ(Import(none, Write("empty.cup", "")), 0);
   EXPECT_EQ(Import(none, Write("unquoted.cup", "One,,,4612.345N,01130.000E,300m,1,,,,\n")), 0);
   EXPECT_EQ(Import(none, (m_folder.Get() / "missing.cup").string()), 0);
   EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(UserWaypointImportersTest, CupLinesTooLongOrTooManyAreRefusedNotOverrun)
{
   std::string text = "\"Long\",,,4612.345N,01130.000E,300m,1,,,,\"" + std::string(600, 'x') + "\"\n";
   text += "\"After\",,,4612.345N,01130.000E,300m,1,,,,\n";
   // With "Long" and "After" ahead of them, these points take the file two records past the limit,
   // so the cut-off has to happen.
   for (std::size_t i = 0; i < wp::AbstractUserWaypointImporter::MaxRecords; ++i) {
      text += "\"P" + std::to_string(i) + "\",,,4612.345N,01130.000E,300m,1,,,,\n";
   }
   const std::string path = Write("many.cup", text);
   wp::UserWaypointImporterCUP cup;
   // The refused line counts toward the limit as the points taken do.
   ASSERT_EQ(Import(cup, path), static_cast<int>(wp::AbstractUserWaypointImporter::MaxRecords) - 1);
   EXPECT_EQ(cup.GetAll()[0].name, "After");
   EXPECT_NE(m_err.find(path + ":1: a line longer than 511 characters."), std::string::npos) << m_err;
   EXPECT_NE(m_err.find("the rest is not read"), std::string::npos) << m_err;
}

TEST_F(UserWaypointImportersTest, GpxWaypointsNeedANameAndAPosition)
{
   const std::string desc70(70, 'd');
   const std::string path = Write("points.gpx", R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test">
  <wpt lat="46.5" lon="14.25"><ele>400</ele><name>Home</name><desc>Field</desc><cmt>grass</cmt></wpt>
  <wpt lat="46.5" lon="14.25"><ele>400</ele></wpt>
  <wpt lat="-1" lon="14.25"><name>Minus</name></wpt>
  <wpt lon="14.25"><name>NoLat</name></wpt>
  <wpt lat="46.6" lon="14.3"><name>Long</name><desc>)"
                                                   + desc70 + R"(</desc></wpt>
  <wpt lat="95" lon="14.3"><name>Off</name></wpt>
</gpx>
)");
   // Guards the fixture itself: a typing error in the XML would otherwise look like a fault of the
   // importer.
   importtest::ExpectWellFormed(path);
   wp::UserWaypointImporterGPX gpx;
   EXPECT_EQ(Import(gpx, path), 2);
   ASSERT_EQ(gpx.GetCount(), 2u);
   const wp::User& home = gpx.GetAll()[0];
   EXPECT_EQ(home.name, "Home");
   // The desc and cmt elements are joined with a comma into one description.
   EXPECT_EQ(home.description, "Field, grass");
   EXPECT_EQ(home.type, wp::UserType::Imported);
   EXPECT_FLOAT_EQ(home.coordinate.latitude, 46.5f * 3.1415927f / 180.0f);
   EXPECT_FLOAT_EQ(home.coordinate.longitude, 14.25f * 3.1415927f / 180.0f);
   EXPECT_FLOAT_EQ(home.coordinate.altitude, 400.0f);
   // The 70 characters are cut to 57 and three dots, 60 in total.
   EXPECT_EQ(gpx.GetAll()[1].description, std::string(57, 'd') + "...");
   EXPECT_NE(m_err.find("Attribute 'lat' was not found in xml node wpt."), std::string::npos) << m_err;
   EXPECT_NE(m_err.find(path + ":4: "), std::string::npos) << m_err;
   EXPECT_NE(m_err.find(path + ":8: waypoint 'Off'"), std::string::npos) << m_err;

   // The attribute value has no quotes, which is not XML. The parse error has to name the line,
   // here 2.
   const std::string broken = Write("broken.gpx", "<gpx>\n<wpt lat=1>\n</gpx>\n");
   wp::UserWaypointImporterGPX none;
   EXPECT_EQ(Import(none, broken), 0);
   EXPECT_NE(m_err.find(broken + ":2: XML parse error"), std::string::npos) << m_err;
   // Well-formed XML with another root element gives no points.
   EXPECT_EQ(Import(none, Write("other.gpx", "<kml/>")), 0);
   EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(UserWaypointImportersTest, NamesAreKeptInTheListsLatin1)
{
   // UTF-8 names become the list's 8-bit Latin-1, '?' for what it cannot
   // hold; a file already in 8-bit keeps its bytes.
   const std::string path = Write("names.gpx", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\">\n"
                                               "<wpt lat=\"46.5\" lon=\"14.25\"><name>Z\u00fcrich</name>"
                                               "<desc>S\u00fcd</desc></wpt>\n"
                                               "<wpt lat=\"46.6\" lon=\"14.25\"><name>\u03a9mega</name></wpt>\n"
                                               "</gpx>\n");
   wp::UserWaypointImporterGPX gpx;
   EXPECT_EQ(Import(gpx, path), 2);
   ASSERT_EQ(gpx.GetCount(), 2u);
   // The u-umlaut takes two bytes in UTF-8 and the single byte FC in Latin-1. Omega has no place
   // in Latin-1 and turns into a question mark.
   EXPECT_EQ(gpx.GetAll()[0].name, "Z\xFCrich");
   EXPECT_EQ(gpx.GetAll()[0].description, "S\u00fcd"); // descriptions stay UTF-8
   EXPECT_EQ(gpx.GetAll()[1].name, "?mega");

   // The byte FC followed by an "n" cannot be UTF-8, so the name has to be taken as 8-bit text and
   // kept as it is.
   const std::string cup = Write("latin1.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                               "\"M\xFCnchen\",,,4821.000N,01147.000E,500m,1,,,,\r\n");
   wp::UserWaypointImporterCUP reader;
   EXPECT_EQ(Import(reader, cup), 1);
   ASSERT_EQ(reader.GetCount(), 1u);
   EXPECT_EQ(reader.GetAll()[0].name, "M\xFCnchen");
}

TEST_F(UserWaypointImportersTest, KmlPointsNeedAName)
{
   const std::string path = Write("points.kml", R"(<?xml version="1.0"?>
<kml><Document>
  <Placemark><Point><coordinates>14,46</coordinates></Point></Placemark>
  <Placemark><name>Line</name><LineString><coordinates>14,46 15,46</coordinates></LineString></Placemark>
  <Placemark><name>A</name><description>)" + std::string(61, 'k')
                                                   + R"(</description>
    <Point><coordinates>14.5,46.5,300</coordinates></Point></Placemark>
  <Placemark><name>B</name><Point><coordinates>15,47</coordinates></Point></Placemark>
</Document></kml>
)");
   importtest::ExpectWellFormed(path);
   wp::UserWaypointImporterKML kmlImporter;
   // The placemark without a name and the one holding a line are passed over, which leaves "A" and
   // "B".
   EXPECT_EQ(Import(kmlImporter, path), 2);
   ASSERT_EQ(kmlImporter.GetCount(), 2u);
   EXPECT_EQ(kmlImporter.GetAll()[0].name, "A");
   // KML text is cut by the same rule as GPX text: 61 characters become 57 and three dots.
   EXPECT_EQ(kmlImporter.GetAll()[0].description, std::string(57, 'k') + "...");
   EXPECT_FLOAT_EQ(kmlImporter.GetAll()[0].coordinate.altitude, 300.0f);
   EXPECT_EQ(kmlImporter.GetAll()[1].name, "B");
   EXPECT_EQ(Import(kmlImporter, (m_folder.Get() / "missing.kml").string()), 0);
}

// One generated set exported by gpsbabel to the three formats: the three
// importers read the same points. Positions lie on the CUP format's grid of
// a thousandth of a minute, so no format rounds them away.
TEST_F(UserWaypointImportersTest, TheThreeImportersAgreeOnFilesFromGpsbabel)
{
   // The fixed seed repeats the same points from run to run, so a failure can be reproduced.
   std::mt19937 random(20250101);
   // The unit is a thousandth of a minute, 60000 to the degree, so latitudes reach 80 degrees
   // either way. The longitude range leaves out both ends, because +180 and -180 degrees name the
   // same meridian and a format could write either.
   std::uniform_int_distribution<int> latitudes(-80 * 60000, 80 * 60000);
   std::uniform_int_distribution<int> longitudes(-180 * 60000 + 1, 180 * 60000 - 1);
   std::uniform_int_distribution<int> elevations(0, 40000);
   std::string csv = "Name,Latitude,Longitude,Altitude\n";
   std::vector<std::pair<double, double>> exact;
   constexpr int Count = 300;
   for (int i = 0; i < Count; ++i) {
      const int lat = latitudes(random);
      const int lon = longitudes(random);
      char line[128];
      std::snprintf(line, sizeof line, "WP%03d,%.9f,%.9f,%.1f\n", i, lat / 60000.0, lon / 60000.0,
                    elevations(random) / 10.0);
      csv += line;
      // Longitude goes first and both are in radians, as the comparison below reads them.
      exact.emplace_back(lon / 60000.0 * 3.14159265358979323846 / 180.0,
                         lat / 60000.0 * 3.14159265358979323846 / 180.0);
   }
   const std::string source = Write("set.csv", csv);
   for (const char* format : {"gpx", "cup", "kml"}) {
      const std::string out = (m_folder.Get() / (std::string("set.") + format)).string();
      // Needs gpsbabel on the machine. If it cannot be run the test stops here, since there would
      // be no files to compare.
      ASSERT_TRUE(peer::Run("gpsbabel",
                            {"-i", "unicsv", "-f", QString::fromStdString(source), "-o", format, "-F",
                             QString::fromStdString(out)},
                            {})
                     .has_value())
         << "gpsbabel " << format;
   }
   importtest::ExpectWellFormed((m_folder.Get() / "set.gpx").string());
   importtest::ExpectWellFormed((m_folder.Get() / "set.kml").string());

   wp::UserWaypointImporterGPX gpx;
   wp::UserWaypointImporterCUP cup;
   wp::UserWaypointImporterKML kmlImporter;
   ASSERT_EQ(Import(gpx, (m_folder.Get() / "set.gpx").string()), Count) << m_err;
   ASSERT_EQ(Import(cup, (m_folder.Get() / "set.cup").string()), Count) << m_err;
   ASSERT_EQ(Import(kmlImporter, (m_folder.Get() / "set.kml").string()), Count) << m_err;
   // A little more than one step of the CUP grid, which is 1 / 60000 degree or 2.9e-7 rad, and
   // about 2 m on the ground.
   constexpr double Agree = 3e-7; // rad
   for (int i = 0; i < Count; ++i) {
      const wp::User* read[] = {&gpx.GetAll()[i], &cup.GetAll()[i], &kmlImporter.GetAll()[i]};
      // Names and altitudes are compared with the GPX reading, positions with the generated
      // numbers, so a mistake common to the three readers would still show in the position. The
      // match by index relies on the files keeping the order of the source.
      for (const wp::User* r : read) {
         EXPECT_EQ(r->name, read[0]->name) << i;
         EXPECT_NEAR(r->coordinate.longitude, exact[i].first, Agree) << i << " " << r->name;
         EXPECT_NEAR(r->coordinate.latitude, exact[i].second, Agree) << i << " " << r->name;
         // Altitudes were written in tenths of a metre, and the tolerance allows for half a tenth
         // of rounding.
         EXPECT_NEAR(r->coordinate.altitude, read[0]->coordinate.altitude, 0.06f) << i;
      }
   }
}

TEST_F(UserWaypointImportersTest, CommittedGpsbabelFilesReadAlike)
{
   // These files are read from the data folder, so this comparison runs without gpsbabel.
   const auto data = importtest::DataFolder();
   wp::UserWaypointImporterGPX gpx;
   wp::UserWaypointImporterCUP cup;
   wp::UserWaypointImporterKML kmlImporter;
   importtest::ExpectWellFormed((data / "gpsbabel-waypoints.gpx").string());
   ASSERT_EQ(Import(gpx, (data / "gpsbabel-waypoints.gpx").string()), 4) << m_err;
   ASSERT_EQ(Import(cup, (data / "gpsbabel-waypoints.cup").string()), 4) << m_err;
   ASSERT_EQ(Import(kmlImporter, (data / "gpsbabel-waypoints.kml").string()), 4) << m_err;
   for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(gpx.GetAll()[i].name, cup.GetAll()[i].name);
      EXPECT_EQ(gpx.GetAll()[i].name, kmlImporter.GetAll()[i].name);
      EXPECT_NEAR(gpx.GetAll()[i].coordinate.latitude, cup.GetAll()[i].coordinate.latitude, 3e-7f);
      EXPECT_NEAR(gpx.GetAll()[i].coordinate.longitude, kmlImporter.GetAll()[i].coordinate.longitude, 3e-7f);
   }
   EXPECT_EQ(cup.GetAll()[3].name, "WEST");
   // A western longitude from the CUP file has to come out negative: 73 degrees and 46.72 minutes
   // are 73.778667.
   EXPECT_NEAR(WptDegrees(cup.GetAll()[3].coordinate.longitude), -73.778667, 1e-5);
}

} // namespace
