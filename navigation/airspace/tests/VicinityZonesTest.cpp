#include "navigation/airspace/VicinityZones.h"

#include "foundation/file/ByteArrayFile.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace as = vazu::airspace;
using Item = as::VicinityZones::Item;

const common::DateTime Noon{common::JulianDay(2026, 6, 16), 12 * 3600000};

// The aircraft's home in these cases, and points around it in metres.
const map::Coordinate2D Home{14.5f * airtest::Deg, 46.2f * airtest::Deg};
map::Coordinate2D Around(float east, float north)
{
   return map::GetCoordinate(Home, east, north);
}

as::Zone Circle(const map::Coordinate2D& centre, float radius, float floor, float ceiling, const std::string& name)
{
   return airtest::MakeMslZone(airgen::MakeCircleOutline(centre, radius, 72), floor, ceiling, name);
}

TEST(AirspaceVicinityTest, PenaltyTableRowByRow)
{
   struct Row
   {
      bool inside;
      bool within;
      float horizontal;
      float vertical;
      float penalty;
      int level;
   };
   const Row rows[] = {
      {true, true, 1200, 200, 2.25f, 2}, {true, true, 12000, 2000, 1.19f, 1}, {false, true, 600, 100, 2.22f, 2},
      {false, true, 1800, 600, 1.0f, 1}, {false, true, 2400, 1000, 0.78f, 0}, {true, false, 1200, 400, 1.0f, 1},
      {true, false, 0, 200, 2.0f, 2},    {false, false, 4800, 400, 0.27f, 0},
   };
   for (const Row& r : rows) {
      const float penalty = Item::CalcPenaltyHor(r.horizontal, r.inside) * Item::CalcPenaltyVer(r.vertical, r.within);
      EXPECT_NEAR(penalty, r.penalty, 0.005f) << r.horizontal << " " << r.vertical;
      const int level = penalty < 0.9f ? 0 : penalty < 1.5f ? 1 : 2;
      EXPECT_EQ(level, r.level) << r.horizontal << " " << r.vertical;
   }
   EXPECT_FLOAT_EQ(Item::CalcPenaltyHor(0, false), 2.0f);
   EXPECT_FLOAT_EQ(Item::CalcPenaltyVer(0, true), 2.0f);
}

// Levels as the watcher computes them from real zones: 2.5 inside near the
// border, 1.12 and 1.0 outside at 1,800 m.
TEST(AirspaceVicinityTest, WarnedListHoldsTheTwoMostPressingInOrder)
{
   as::Airspace db;
   db.Add(Circle(Home, 600, 0, 1200, "Inside"));                    // d 600, v 200 within: 1.67 x 1.5
   db.Add(Circle(Around(2800, 0), 1000, 700, 1300, "Beside 300"));  // d 1800, v 300 within: 0.8 x 1.4
   db.Add(Circle(Around(-2800, 0), 1000, 400, 1600, "Beside 600")); // d 1800, v 600 within: 0.8 x 1.25
   as::VicinityZones vicinity(db);
   vicinity.Update({Home, 1000}, Noon, false);
   ASSERT_EQ(vicinity.GetItems().size(), 3u);
   std::vector<std::string> order;
   for (const Item& item : vicinity.GetItems()) {
      order.push_back(item.GetZone().GetName());
   }
   EXPECT_EQ(order, (std::vector<std::string>{"Inside", "Beside 300", "Beside 600"}));
   const Item& inside = vicinity.GetItems()[0];
   EXPECT_EQ(inside.GetRelativePosition(), 9);
   EXPECT_NEAR(inside.GetHorizontalDistance(), 600, 3);
   EXPECT_EQ(inside.GetVerticalDistance(), 200);
   EXPECT_EQ(inside.GetWarningLevel(), 2);
   const Item& beside = vicinity.GetItems()[1];
   EXPECT_EQ(beside.GetRelativePosition(), 8);
   EXPECT_NEAR(beside.GetHorizontalDistance(), 1800, 3);
   EXPECT_EQ(beside.GetVerticalDistance(), 300);
   EXPECT_EQ(beside.GetWarningLevel(), 1);
   // The nearest point of the outline, due east.
   EXPECT_NEAR(map::GetDistanceFlat(beside.GetNearest(), Around(1800, 0)), 0, 3);
   ASSERT_EQ(vicinity.GetWarnedZones().size(), 2u);
   EXPECT_EQ(vicinity.GetWarnedZones()[0], db.GetZones(Home.longitude, Home.latitude, 1.0f).at(0)->GetSignature());
   EXPECT_EQ(vicinity.GetMostPressing(), &inside);
   EXPECT_EQ(as::VicinityZones::MakeWarningText(inside),
             "Inside airspace: Inside (Restricted D), 0\u00a0ft\u00a0-\u00a03900\u00a0ft");

   // Far below them all: the most pressing is level 0, nothing is warned.
   vicinity.Update({Home, -3000}, Noon, false);
   EXPECT_LT(vicinity.GetItems()[0].GetWarningLevel(), 1);
   EXPECT_TRUE(vicinity.GetWarnedZones().empty());
   EXPECT_EQ(vicinity.GetMostPressing(), nullptr);
}

// The caution's kind and limits: no "?" for a zone without a class, every
// limit with its unit, and no place to break a line inside the limits.
TEST(AirspaceVicinityTest, CautionTextNamesTheKindAndTheLimitsWithUnits)
{
   const std::string nb = "\u00a0";
   struct Case
   {
      as::Class airspaceClass;
      as::AltAttr floorRef;
      float floor;
      as::AltAttr ceilingRef;
      float ceiling;
      std::string expected; // after the name
   };
   const Case cases[] = {
      {as::Class::Unknown, as::AltAttr::MeanSeaLevel, 0, as::AltAttr::MeanSeaLevel, 1524,
       "(Restricted), 0" + nb + "ft" + nb + "-" + nb + "5000" + nb + "ft"},
      {as::Class::D, as::AltAttr::Ground, 0, as::AltAttr::FlightLevel, 1981.2f,
       "(Restricted D), GND" + nb + "-" + nb + "FL" + nb + "65"},
      {as::Class::C, as::AltAttr::Ground, 304.8f, as::AltAttr::MeanSeaLevel, 3048,
       "(Restricted C), 1000" + nb + "ft" + nb + "AGL" + nb + "-" + nb + "10000" + nb + "ft"},
   };
   for (const Case& c : cases) {
      as::Airspace db;
      db.Add(as::Zone(7, "SIM R1", airgen::MakeCircleOutline(Home, 2000, 72), as::Type::Restricted, c.airspaceClass,
                      c.floorRef, c.floor, c.ceilingRef, c.ceiling, 0));
      as::VicinityZones vicinity(db);
      vicinity.SetGroundSource([](const map::Coordinate2D&) { return as::GroundElevation{0, true}; });
      vicinity.Update({Home, 200}, Noon, false);
      ASSERT_FALSE(vicinity.GetItems().empty());
      const std::string text = as::VicinityZones::MakeWarningText(vicinity.GetItems()[0]);
      EXPECT_EQ(text.substr(text.find("SIM R1 ") + 7), c.expected) << c.expected;
      EXPECT_EQ(text.find('?'), std::string::npos);
   }
}

TEST(AirspaceVicinityTest, RebuildsOnlyAfterMovingMoreThan5000m)
{
   as::Airspace db;
   // Its west edge 11 km east of home: outside the 10 km box of home, inside
   // the box of a point 5 km further east.
   db.Add(Circle(Around(13000, 0), 2000, 0, 3000, "East"));
   db.Add(Circle(Home, 2000, 0, 3000, "Home"));
   as::VicinityZones vicinity(db);
   // Near longitude 0, latitude 0 right after start nothing is rebuilt.
   vicinity.Update({{0.0003f, 0.0003f}, 1000}, Noon, false);
   EXPECT_TRUE(vicinity.GetItems().empty());
   testing::internal::CaptureStderr();
   vicinity.Update({Home, 1000}, Noon, false);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Airspace update: zone rebuild."), std::string::npos);
   ASSERT_EQ(vicinity.GetItems().size(), 1u);
   vicinity.Update({Around(4999, 0), 1000}, Noon, false);
   EXPECT_EQ(vicinity.GetItems().size(), 1u);
   testing::internal::CaptureStderr();
   vicinity.Update({Around(5001, 0), 1000}, Noon, false);
   EXPECT_NE(testing::internal::GetCapturedStderr().find("Airspace update: zone rebuild."), std::string::npos);
   EXPECT_EQ(vicinity.GetItems().size(), 2u);
   vicinity.Clear();
   EXPECT_TRUE(vicinity.GetItems().empty());
   vicinity.Update({{0.0003f, 0.0003f}, 1000}, Noon, true); // forced
   EXPECT_TRUE(vicinity.GetItems().empty());
   vicinity.Update({Home, 1000}, Noon, true);
   EXPECT_EQ(vicinity.GetItems().size(), 1u);
}

// Ground-referenced limits stand on the terrain where it is known; where it
// is not, they count from sea level and the warning says so.
TEST(AirspaceVicinityTest, GroundReferencedLimitsTakeTheTerrain)
{
   as::Airspace db;
   db.Add(airtest::MakeZone(airgen::MakeCircleOutline(Home, 3000, 72), as::AltAttr::Ground, 152.4f, as::AltAttr::Ground,
                            1000, "Danger"));
   as::VicinityZones vicinity(db);
   const map::Coordinate3D aircraft(Home, 700);

   // No terrain: 152.4 to 1000 m above the sea, the aircraft within.
   vicinity.Update(aircraft, Noon, false);
   const Item& unknown = vicinity.GetItems().at(0);
   EXPECT_EQ(unknown.GetRelativePosition(), 9);
   EXPECT_EQ(unknown.GetVerticalDistance(), 300);
   EXPECT_TRUE(unknown.IsGroundUnknown());
   EXPECT_EQ(
      as::VicinityZones::MakeWarningText(unknown),
      "Inside airspace: Danger (Restricted D), 500\u00a0ft\u00a0AGL\u00a0-\u00a03300\u00a0ft; terrain unknown, AGL "
      "limits taken from sea level");

   // Terrain of 600 m under the aircraft: the floor is 752.4 m, 52 m above it.
   std::vector<map::Coordinate2D> asked;
   vicinity.SetGroundSource([&asked](const map::Coordinate2D& at) {
      asked.push_back(at);
      return as::GroundElevation{600, true};
   });
   vicinity.Update(aircraft, Noon, false);
   const Item& known = vicinity.GetItems().at(0);
   EXPECT_EQ(known.GetRelativePosition(), 17);
   EXPECT_EQ(known.GetVerticalDistance(), 52);
   EXPECT_FALSE(known.IsGroundUnknown());
   ASSERT_EQ(asked.size(), 1u);
   EXPECT_EQ(asked[0], static_cast<const map::Coordinate2D&>(aircraft));
   EXPECT_EQ(as::VicinityZones::MakeWarningText(known).find("terrain"), std::string::npos);

   // Outside the zone the terrain is taken where the aircraft would enter it.
   asked.clear();
   vicinity.Update({Around(4000, 0), 700}, Noon, false);
   ASSERT_EQ(asked.size(), 1u);
   EXPECT_NEAR(map::GetDistanceFlat(asked[0], Around(3000, 0)), 0, 5);

   // A source that does not know the place.
   vicinity.SetGroundSource([](const map::Coordinate2D&) { return as::GroundElevation{}; });
   vicinity.Update(aircraft, Noon, false);
   EXPECT_TRUE(vicinity.GetItems().at(0).IsGroundUnknown());
}

TEST(AirspaceVicinityTest, WatchesAcrossTheAntimeridian)
{
   constexpr float D = airtest::Deg;
   as::Airspace db;
   db.Add(airtest::MakeMslZone(
      {{179.9f * D, 9.9f * D}, {179.9f * D, 10.1f * D}, {-179.9f * D, 10.1f * D}, {-179.9f * D, 9.9f * D}}, 0, 2000,
      "Across"));
   as::VicinityZones vicinity(db);
   struct Step
   {
      float longitude;   // degrees
      float nearestSide; // degrees of longitude to the nearer side
   };
   // East of the line, then west of it (a rebuild), then back east within
   // 5 km of that rebuild: the frame holds across the line.
   for (const Step& s : {Step{179.95f, 0.05f}, Step{-179.98f, 0.08f}, Step{179.99f, 0.09f}}) {
      vicinity.Update({{s.longitude * D, 10 * D}, 1000}, Noon, false);
      ASSERT_EQ(vicinity.GetItems().size(), 1u) << s.longitude;
      const Item& item = vicinity.GetItems()[0];
      EXPECT_EQ(item.GetRelativePosition(), 9) << s.longitude;
      EXPECT_NEAR(item.GetHorizontalDistance(), s.nearestSide * D * map::EarthRadius * std::cos(10 * D), 15)
         << s.longitude;
      EXPECT_GE(item.GetWarningLevel(), 1) << s.longitude;
   }
}

// A damaged outline point at the far end of the integers: the flat frame
// saturates instead of overflowing.
TEST(AirspaceVicinityTest, OutlinePointsAtTheIntegerLimits)
{
   // By the equator the cosine keeps the point's x whole.
   const map::Coordinate2D equator{0.2f, 0.0001f};
   std::vector<std::uint8_t> bytes = airgen::MakeFile({Circle(equator, 2000, 0, 3000, "Damaged")});
   // The first outline point's x: magic, block header, then the record up to
   // its outline points.
   const std::size_t name = 8 + 6 + 2;
   const std::size_t firstX = name + 2 + 7 + 4 + 8 + 24 + 6;
   ASSERT_EQ(bytes[name], 7); // "Damaged"
   for (const std::int32_t x : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
      std::memcpy(bytes.data() + firstX, &x, 4);
      file::ByteArrayFile f(QByteArray(reinterpret_cast<const char*>(bytes.data()) + 8, int(bytes.size() - 8)));
      as::Airspace db;
      ASSERT_TRUE(db.Read(f, false));
      as::VicinityZones vicinity(db);
      vicinity.Update({equator, 1000}, Noon, true);
      ASSERT_EQ(vicinity.GetItems().size(), 1u);
      EXPECT_GE(vicinity.GetItems()[0].GetHorizontalDistance(), 0);
   }
}

} // namespace
