/*
 * Checks a zone against fixed expectations: its texts and score, its limits over terrain, its
 * outline and cells, its signature, its schedule and its binary record. The tests build zones from
 * outlines in radians, written as degrees times Deg, and query them directly. For the record tests
 * WriteRecord turns a zone into bytes in memory, which are then compared, damaged or read into a
 * default-constructed zone. The expected signature is computed separately with zlib. No zone is
 * shared between tests, so their order does not matter.
 */
#include "navigation/airspace/Zone.h"

#include "foundation/file/ByteArrayFile.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace as = vazu::airspace;

using airtest::Deg;
using airtest::MakeZone;
using airtest::SquareDeg;

// The record is written in the current version. EXPECT is used because ASSERT needs a function
// that returns void; if Write fails, the test goes on with the bytes written so far.
QByteArray WriteRecord(const as::Zone& zone)
{
   file::ByteArrayFile f;
   EXPECT_TRUE(zone.Write(f, as::Zone::RecordVersion));
   return f.GetArray();
}

TEST(AirspaceZoneTest, TypeTextsScoresAndClassLetters)
{
   struct Row
   {
      // The code is a plain int so that the table can also hold values outside the enum, such as
      // -1 and 1000. These must give the text "Error" and the score 5.
      int code;
      const char* text;
      int score;
   };
   // Scores run from 1 for FIR to 180 for Prohibited. BuildZoneIntersections returns zones with a
   // lower score first, so a change here also changes that order.
   const Row rows[] = {
      {0, "Other", 5},
      {1, "CTR", 100},
      {2, "Restricted", 160},
      {3, "Prohibited", 180},
      {4, "Danger", 140},
      {5, "Tmp. Reserved", 45},
      {6, "TMA", 30},
      {7, "TIZ", 20},
      {8, "Airway", 20},
      {9, "CTA", 60},
      {10, "Glider area", 5},
      {11, "Wave", 5},
      {12, "TMZ", 35},
      {13, "MATZ", 150},
      {14, "FIR", 1},
      {15, "Upper Information", 5},
      {16, "Radio mantatory", 5},
      {17, "TSA", 60},
      {18, "MTMA", 120},
      {19, "NRA", 10},
      {20, "HPGLDR", 5},
      {21, "Cross border", 5},
      {22, "Unknown", 5},
      {23, "Error", 5},
      {-1, "Error", 5},
      {1000, "Error", 5},
   };
   for (const Row& r : rows) {
      const as::Zone zone(1, "Z", SquareDeg(10, 45, 0.1f), static_cast<as::Type>(r.code), as::Class::A,
                          as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000, 0);
      EXPECT_EQ(as::GetString(static_cast<as::Type>(r.code)), r.text) << r.code;
      EXPECT_EQ(zone.GetScore(), r.score) << r.code;
   }
   EXPECT_EQ(std::string(1, as::GetLetter(as::Class::Unknown)), "?");
   EXPECT_EQ(as::GetLetter(as::Class::A), 'A');
   EXPECT_EQ(as::GetLetter(as::Class::G), 'G');
   // Code 8 gives '?' while code 9 gives 'X', so the two results must be kept apart.
   EXPECT_EQ(as::GetLetter(static_cast<as::Class>(8)), '?');
   EXPECT_EQ(as::GetLetter(static_cast<as::Class>(9)), 'X');
}

TEST(AirspaceZoneTest, LimitTextsAndGroundElevation)
{
   struct Row
   {
      as::AltAttr floorRef;
      float floor;
      as::AltAttr ceilRef;
      float ceiling;
      const char* floorText;
      const char* ceilingText;
   };
   using A = as::AltAttr;
   // Limits are given in metres and shown in feet: 1981.2 m is 6500 ft, or FL 65 as a flight
   // level. A ground floor of 1 m already reads GND, and a ground-referenced ceiling is shown
   // without the AGL that a floor gets.
   const Row rows[] = {
      {A::Ground, 0, A::FlightLevel, 1981.2f, "GND", "FL 65"},
      {A::Ground, 152.4f, A::MeanSeaLevel, 1981.2f, "500 AGL", "6500"},
      {A::Ground, 1, A::Ground, 1981.2f, "GND", "6500"},
      {A::MeanSeaLevel, 457.2f, static_cast<A>(2), 1981.2f, "1500", "6500"},
      {A::FlightLevel, 2895.6f, A::FlightLevel, 3048.0f, "FL 95", "FL 100"},
   };
   for (const Row& r : rows) {
      const as::Zone zone = MakeZone(SquareDeg(10, 45, 0.1f), r.floorRef, r.floor, r.ceilRef, r.ceiling);
      EXPECT_EQ(zone.GetFloorText(), r.floorText) << r.floor;
      EXPECT_EQ(zone.GetCeilingText(), r.ceilingText) << r.ceiling;
   }
   const as::Zone agl = MakeZone(SquareDeg(10, 45, 0.1f), A::Ground, 150, A::Ground, 1000);
   // A limit referenced to the ground is added to the elevation passed in: 150 + 300 = 450 for the
   // floor and 1000 + 300 = 1300 for the ceiling.
   EXPECT_FLOAT_EQ(agl.GetFloor(300), 450);
   EXPECT_FLOAT_EQ(agl.GetFloor(0), 150);
   EXPECT_FLOAT_EQ(agl.GetCeiling(300), 1300);
   EXPECT_NEAR(agl.GetCeilingFt(0), 3280.84f, 0.01f);
   const as::Zone msl = MakeZone(SquareDeg(10, 45, 0.1f), A::MeanSeaLevel, 150, A::FlightLevel, 1000);
   // Limits referenced to sea level or a flight level ignore the elevation.
   EXPECT_FLOAT_EQ(msl.GetFloor(300), 150);
   EXPECT_FLOAT_EQ(msl.GetCeiling(300), 1000);
}

TEST(AirspaceZoneTest, RelativePositionAroundTheVolume)
{
   const as::Zone zone = MakeZone(SquareDeg(10, 45, 0.5f), as::AltAttr::MeanSeaLevel, 500, as::AltAttr::MeanSeaLevel,
                                  2000);
   const float lon = 10.25f * Deg;
   const float lat = 45.25f * Deg;
   // The results fit a sum of flags: 1 for a position inside the outline, plus 8 within the
   // limits, 16 below the floor or 4 above the ceiling. Inside and within is thus 9, inside but
   // below is 17.
   EXPECT_EQ(zone.GetRelativePosition(lon, lat, 1000), 9);
   EXPECT_EQ(zone.GetRelativePosition(lon, lat, 100), 17);
   EXPECT_EQ(zone.GetRelativePosition(lon, lat, 3000), 5);
   // 11 degrees is east of the zone's edge at 10.5, so the flag 1 is missing and just the 8 for
   // the altitude remains.
   EXPECT_EQ(zone.GetRelativePosition(11 * Deg, lat, 1000), 8);
   EXPECT_EQ(zone.GetRelativePosition(lon, 44.9f * Deg, 1000), 8);
   // A ground-referenced floor stands on the terrain given.
   const as::Zone agl = MakeZone(SquareDeg(10, 45, 0.5f), as::AltAttr::Ground, 300, as::AltAttr::MeanSeaLevel, 2000);
   EXPECT_EQ(agl.GetRelativePosition(lon, lat, 500), 9);
   // With terrain at 400 the floor rises to 700, so the altitude of 500, which was inside before,
   // is now below it.
   EXPECT_EQ(agl.GetRelativePosition(lon, lat, 500, 400), 17);
}

TEST(AirspaceZoneTest, ConstructorHoldsTheOutlineOpenWithoutStraightPoints)
{
   // Closed by its first point, with a point halfway along the north side.
   std::vector<map::Coordinate2D> outline = SquareDeg(10, 45, 0.2f);
   // Index 2 lies between the north-west and north-east corners, so the new point falls on the
   // straight line joining them.
   outline.insert(outline.begin() + 2, {10.1f * Deg, 45.2f * Deg});
   outline.push_back(outline.front());
   const as::Zone zone = MakeZone(outline, as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000);
   // Six points go in. The closing one and the one on the north side are dropped, which leaves the
   // four corners.
   ASSERT_EQ(zone.GetPolygon().GetCount(), 4u);
   EXPECT_EQ(zone.GetPolygon()[0], gui::Point(0, 0));
   // Outline points are integers relative to the south-west corner, with Zone::Units per radian.
   // The checks allow a difference of 1 for rounding.
   const std::int32_t side = gui::RoundHalfUp(0.2f * Deg * as::Zone::Units);
   EXPECT_NEAR(zone.GetPolygon()[2].x, side, 1);
   EXPECT_NEAR(zone.GetPolygon()[2].y, side, 1);
   // The coordinates close the ring again.
   ASSERT_EQ(zone.GetCoordinates().size(), 5u);
   EXPECT_EQ(zone.GetCoordinates().front(), zone.GetCoordinates().back());
   EXPECT_NEAR(zone.GetCoordinates()[2].longitude, 10.2f * Deg, 1e-6f);
   EXPECT_FLOAT_EQ(zone.GetCube().GetAltitudeMin(), 0);
   EXPECT_FLOAT_EQ(zone.GetCube().GetAltitudeMax(), 1000);
   EXPECT_TRUE(zone.IsValid());
   // With sea-level references a ceiling equal to the floor makes the zone invalid, yet the same
   // zeros are valid when both references are NotGiven.
   EXPECT_FALSE(MakeZone(outline, as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 0).IsValid());
   EXPECT_TRUE(MakeZone(outline, as::AltAttr::NotGiven, 0, as::AltAttr::NotGiven, 0).IsValid());
}

TEST(AirspaceZoneTest, KeysAreTheCellsTheOutlineOverlaps)
{
   // A triangle over four cells whose bounding box holds a fifth corner
   // cell that the outline leaves out (north-east of the hypotenuse).
   const std::vector<map::Coordinate2D> triangle = {
      {10.2f * Deg, 45.2f * Deg}, {10.2f * Deg, 46.6f * Deg}, {11.6f * Deg, 45.2f * Deg}};
   // Along the hypotenuse longitude plus latitude is 56.8. The nearest corner of cell (11, 46)
   // adds up to 57, so the outline does not reach it, and three of the four cells in the bounding
   // box remain.
   const as::Zone zone = MakeZone(triangle, as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000);
   const auto key = airtest::Key;
   // Comparing whole vectors also fixes the order: the southern row from west to east, then the
   // northern one.
   EXPECT_EQ(zone.GetKeys(), (std::vector<std::uint16_t>{key(10, 45), key(11, 45), key(10, 46)}));
}

// The signature fed with the fields in the documented order, through zlib:
// our register starts at 0x0FFFFFFF and is not inverted at the end.
TEST(AirspaceZoneTest, SignatureOverNameOutlineCodesAndCube)
{
   const as::Zone zone = MakeZone(SquareDeg(10, 45, 0.2f), as::AltAttr::Ground, 150, as::AltAttr::FlightLevel, 1981.2f,
                                  "Crc zone");
   // The name goes in as bare characters, without length or terminator.
   std::vector<unsigned char> bytes(zone.GetName().begin(), zone.GetName().end());
   // Values are added as their raw bytes in memory, so the type of each argument decides how many
   // bytes the checksum covers.
   const auto add = [&bytes](const auto v) {
      unsigned char raw[sizeof(v)];
      std::memcpy(raw, &v, sizeof(v));
      bytes.insert(bytes.end(), raw, raw + sizeof(v));
   };
   for (const gui::Point& p : zone.GetPolygon()) {
      add(p.x);
      add(p.y);
   }
   // The four codes count as 32-bit integers here, although the record stores them in 16 bits
   // each. Narrower values would change the signature.
   for (const std::int32_t code : {2, 4, 1, 3}) {
      add(code);
   }
   const map::BoundingCube& cube = zone.GetCube();
   for (const float v :
        {cube.GetLatitudeMin(), cube.GetLatitudeMax(), cube.GetLongitude().period, cube.GetLongitude().start,
         cube.GetLongitude().width, cube.GetAltitudeMin(), cube.GetAltitudeMax()}) {
      add(v);
   }
   // zlib inverts the register on entry and on return. Passing 0xF0000000 therefore starts it at
   // 0x0FFFFFFF, and the outer ~ undoes the final inversion. The cast drops the upper bits where
   // uLong has 64.
   const auto expected = static_cast<std::uint32_t>(~crc32(0xF0000000u, bytes.data(), static_cast<uInt>(bytes.size())));
   EXPECT_EQ(zone.GetSignature(), expected);
   // The id is not part of it: the same zone under another id is the same zone.
   const as::Zone other(99, "Crc zone", SquareDeg(10, 45, 0.2f), as::Type::Restricted, as::Class::D,
                        as::AltAttr::Ground, 150, as::AltAttr::FlightLevel, 1981.2f, 0);
   EXPECT_EQ(other.GetSignature(), zone.GetSignature());
}

TEST(AirspaceZoneTest, RecordLayoutAndReadBack)
{
   const as::Zone zone = MakeZone(SquareDeg(10, 45, 0.2f), as::AltAttr::Ground, 152.4f, as::AltAttr::FlightLevel,
                                  1981.2f, "LJR1");
   const QByteArray record = WriteRecord(zone);
   // version, name, id, the four codes, then the cube's east edge.
   const unsigned char head[] = {1, 0, 4, 0, 'L', 'J', 'R', '1', 7, 0, 0, 0, 2, 0, 4, 0, 1, 0, 3, 0};
   // The fixed part takes 2 + 2 + 4 + 4 + 8 = 20 bytes with the four-letter name, with the low
   // byte of each number first. The size is asserted because memcmp would otherwise read past a
   // shorter record.
   ASSERT_GE(record.size(), int(sizeof(head)));
   EXPECT_EQ(std::memcmp(record.constData(), head, sizeof(head)), 0);
   float east = 0;
   std::memcpy(&east, record.constData() + sizeof(head), 4);
   EXPECT_NEAR(east, 10.2f * Deg, 1e-6f);
   // outline record: version 1, 4 points; then the key count and the signature.
   const int outline = int(sizeof(head)) + 24;
   EXPECT_EQ(record[outline], 1);
   EXPECT_EQ(record[outline + 2], 4);
   // The outline has 6 bytes of version and count, then 8 per point, which puts the key count at
   // 44 + 6 + 32 = 82. The square lies within one cell, so the count is 1.
   const int keys = outline + 6 + 4 * 8;
   EXPECT_EQ(record[keys], 1);
   std::uint32_t signature = 0;
   std::memcpy(&signature, record.constData() + keys + 4 + 2, 4);
   EXPECT_EQ(signature, zone.GetSignature());
   // A 4-byte count, one 2-byte key and the 4-byte signature end the record at 92 bytes. Nothing
   // may follow them.
   EXPECT_EQ(record.size(), keys + 4 + 2 + 4);

   file::ByteArrayFile in(record);
   as::Zone back;
   ASSERT_TRUE(back.Read(in));
   EXPECT_EQ(back.GetName(), "LJR1");
   EXPECT_EQ(back.GetId(), 7u);
   EXPECT_EQ(back.GetType(), as::Type::Restricted);
   EXPECT_EQ(back.GetClass(), as::Class::D);
   EXPECT_EQ(back.GetFloorReference(), as::AltAttr::Ground);
   EXPECT_EQ(back.GetCeilingReference(), as::AltAttr::FlightLevel);
   EXPECT_EQ(back.GetPolygon(), zone.GetPolygon());
   EXPECT_EQ(back.GetKeys(), zone.GetKeys());
   EXPECT_EQ(back.GetSignature(), zone.GetSignature());
   EXPECT_EQ(back.GetFloorText(), "500 AGL");
   EXPECT_EQ(back.GetCeilingText(), "FL 65");
   // The record holds the cube and the integer outline but no coordinates, so these have to be
   // derived again on reading. They are therefore compared with a tolerance, while the outline
   // must be equal.
   ASSERT_EQ(back.GetCoordinates().size(), zone.GetCoordinates().size());
   for (std::size_t i = 0; i < zone.GetCoordinates().size(); ++i) {
      EXPECT_NEAR(back.GetCoordinates()[i].longitude, zone.GetCoordinates()[i].longitude, 1e-6f);
      EXPECT_NEAR(back.GetCoordinates()[i].latitude, zone.GetCoordinates()[i].latitude, 1e-6f);
   }
}

TEST(AirspaceZoneTest, ShortOrDamagedRecordsDoNotRead)
{
   const as::Zone zone = MakeZone(SquareDeg(10, 45, 0.2f), as::AltAttr::Ground, 150, as::AltAttr::FlightLevel, 1981.2f,
                                  "LJR1");
   const QByteArray record = WriteRecord(zone);
   // The failing reads write messages to stderr, which are collected for the checks at the end. No
   // ASSERT stands before GetCapturedStderr, as an early return would leave the capture running.
   testing::internal::CaptureStderr();
   // Every shorter length must fail, from an empty file to a record that lacks just the last byte
   // of its signature.
   for (int cut = 0; cut < record.size(); ++cut) {
      file::ByteArrayFile in(record.left(cut));
      as::Zone back;
      EXPECT_FALSE(back.Read(in)) << "cut at " << cut;
   }
   // A key count far beyond the bytes left, and a newer record version.
   QByteArray keys = record;
   const int keyCount = 2 + 2 + 4 + 4 + 8 + 24 + 6 + 4 * 8;
   // The count starts at byte 82 with its low byte first, so byte 85 is the highest. Setting it to
   // 0x7F turns 1 key into 0x7F000001, more than two billion.
   keys[keyCount + 3] = char(0x7F);
   QByteArray version = record;
   version[0] = 2;
   // A floor that is not a number (the texts and the vicinity would turn it
   // into integers).
   QByteArray limit = record;
   const float infinite = std::numeric_limits<float>::infinity();
   // The floor is the fifth float of the cube: 20 bytes of head and 16 for the four edges put it
   // at byte 36. Infinity has to be refused as well, not just NaN.
   limit.replace(2 + 2 + 4 + 4 + 8 + 16, 4, QByteArray(reinterpret_cast<const char*>(&infinite), 4));
   for (const QByteArray& bad : {keys, version, limit}) {
      file::ByteArrayFile in(bad);
      as::Zone back;
      EXPECT_FALSE(back.Read(in));
   }
   const std::string messages = testing::internal::GetCapturedStderr();
   // Any failure would satisfy the EXPECT_FALSE above. The messages show that the version and the
   // floor were the reasons in these two cases.
   EXPECT_NE(messages.find("Zone: Invalid version 2 > 1."), std::string::npos) << messages;
   EXPECT_NE(messages.find("Zone: LJR1 has edges or limits that are not numbers."), std::string::npos) << messages;
}

// A zone over the antimeridian holds points on both sides of it, counts x
// continuously across it and is filed under the cells of both sides.
TEST(AirspaceZoneTest, ZoneAcrossTheAntimeridian)
{
   const std::vector<map::Coordinate2D> outline = {{175.5f * Deg, 10.5f * Deg},
                                                   {175.5f * Deg, 11.5f * Deg},
                                                   {-175.5f * Deg, 11.5f * Deg},
                                                   {-175.5f * Deg, 10.5f * Deg}};
   const as::Zone zone = MakeZone(outline, as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 3000);
   // The span must be the short way round, 9 degrees, and not the 351 degrees between the plain
   // numbers.
   EXPECT_NEAR(zone.GetCube().GetLongitudeSpan(), 9 * Deg, 1e-5f);
   // 180 and -180 are the same meridian and both must be inside.
   for (const float lon : {176.0f, 179.9f, 180.0f, -180.0f, -179.9f, -176.0f}) {
      EXPECT_EQ(zone.GetRelativePosition(lon * Deg, 11 * Deg, 1000), 9) << lon;
   }
   // 0 would be inside if the zone were taken the long way round; 175 and -175 are half a degree
   // outside its edges.
   for (const float lon : {0.0f, 175.0f, -175.0f}) {
      EXPECT_EQ(zone.GetRelativePosition(lon * Deg, 11 * Deg, 1000), 8) << lon;
   }
   // The eastern corners lie 9 degrees east of the western ones.
   const std::int32_t width = gui::RoundHalfUp(9 * Deg * as::Zone::Units);
   EXPECT_NEAR(zone.GetPolygon()[2].x, width, 2);
   const auto key = airtest::Key;
   const std::vector<std::uint16_t>& keys = zone.GetKeys();
   // Five columns from 175 to 179, five from -180 to -176 and the two rows 10 and 11 give 2 * 10 =
   // 20 cells.
   EXPECT_EQ(keys.size(), 20u);
   for (const std::uint16_t k : {key(175, 10), key(179, 11), key(-180, 10), key(-176, 11)}) {
      EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
   }
   // The neighbouring columns on both sides, 174 and -175, must stay out.
   EXPECT_EQ(std::find(keys.begin(), keys.end(), key(174, 10)), keys.end());
   EXPECT_EQ(std::find(keys.begin(), keys.end(), key(-175, 10)), keys.end());
   // Read back from its record it still holds both sides.
   file::ByteArrayFile in(WriteRecord(zone));
   as::Zone back;
   ASSERT_TRUE(back.Read(in));
   EXPECT_EQ(back.GetRelativePosition(-179.5f * Deg, 11 * Deg, 1000), 9);
   // The north-east corner reads 184.5 degrees, about 3.22 radians, so consecutive points never
   // jump by a full turn.
   EXPECT_GT(back.GetCoordinates()[2].longitude, map::Pi); // eastwards of W, not wrapped
}

TEST(AirspaceZoneTest, ScheduleItems)
{
   as::Zone zone = MakeZone(SquareDeg(10, 45, 0.2f), as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000);
   // The time of day is in milliseconds, while schedule items take minutes.
   common::DateTime noon{common::JulianDay(2026, 6, 16), 12 * 3600000};
   EXPECT_TRUE(zone.GetActive().IsActive(noon));               // no items: always
   EXPECT_FALSE(zone.AddActive(1, 13, 31, 12, 1, 7, 0, 1440)); // month 13
   // The last minute may be 1440, the end of the day, but not more.
   EXPECT_FALSE(zone.AddActive(1, 1, 31, 12, 1, 7, 0, 1441));  // minute 1441
   // Summer, every day, 08:00 to 16:00.
   EXPECT_TRUE(zone.AddActive(1, 5, 30, 9, 1, 7, 8 * 60, 16 * 60));
   const std::int32_t weekday = noon.date.GetValue() % 7;
   ASSERT_GE(weekday, 1); // day 0 of the count lies outside 1 to 7
   EXPECT_TRUE(zone.GetActive().IsActive(noon));
   EXPECT_FALSE(zone.GetActive().IsActive({noon.date, 17 * 3600000}));
   // 15 December is 182 days, exactly 26 weeks, after 16 June. Weekday and hour are the same, so
   // just the season can make the item inactive.
   EXPECT_FALSE(zone.GetActive().IsActive({common::JulianDay(2026, 12, 15), 12 * 3600000}));
   // Over midnight: from 22:00 to 02:00.
   as::Zone night = MakeZone(SquareDeg(10, 45, 0.2f), as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1000);
   // A start of 1320 later than the end of 120 means that the period runs over midnight. The item
   // covers the whole year and every weekday, so the three checks depend on the hour alone.
   ASSERT_TRUE(night.AddActive(1, 1, 31, 12, 1, 7, 22 * 60, 2 * 60));
   EXPECT_TRUE(night.GetActive().IsActive({noon.date, 23 * 3600000}));
   EXPECT_TRUE(night.GetActive().IsActive({noon.date, 1 * 3600000}));
   EXPECT_FALSE(night.GetActive().IsActive(noon));
}

} // namespace
