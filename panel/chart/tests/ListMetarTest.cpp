// The METAR list of the route editor: which airfields along the route get
// an entry, when the list is rebuilt, the entries' texts and their drawing
// in a real GL context (Mesa under Xvfb).

#include "panel/chart/route/ListMetar.h"

#include "foundation/time/Clock.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/HashContainer.h"
#include "options/OptionUnits.h"
#include "panel/chart/route/ViewRoute.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "tools/wptgen/WaypointGenerator.h"
#include "weather/MetarContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

namespace re = panel::chart::route;

constexpr float MetarDeg = map::DegToRad;

std::set<std::string> ListedIn(const re::ListMetar& list)
{
   std::set<std::string> names;
   for (const auto& entry : list.GetEntries()) {
      names.insert(entry->GetText());
   }
   return names;
}

// A route of about 76 km along 47 degrees north and airfields beside its
// middle: ZT10 5 km south, ZT11 20 km, ZT12 35 km (never found), ZT13 8 km
// with a report that is no valid METAR, ZT14 12 km without a report.
struct MetarRouteFixture : ::testing::Test
{
   MetarRouteFixture()
   {
      const map::Coordinate2D middle(10.5f * MetarDeg, 47 * MetarDeg);
      for (const auto& [south, number] : {std::pair{5000.0f, 10u}, std::pair{20000.0f, 11u}, std::pair{35000.0f, 12u},
                                          std::pair{-8000.0f, 13u}, std::pair{-12000.0f, 14u}}) {
         wptgen::AddAirfieldsAlong(waypoints, {map::GetCoordinate(middle, 0, -south)}, 0, number);
      }
      metars.Insert("ZT10", "ZT10 131150Z 24010KT 9999 FEW030 12/05 Q1015");
      metars.Insert("ZT11", "ZT11 131120Z 18005KT 9999 08/M01 Q1021");
      metars.Insert("ZT12", "ZT12 131150Z 24010KT 9999 FEW030 12/05 Q1015");
      metars.Insert("ZT13", "ZT13 131150Z 24010KT 9999 FEW030 12/05");
      view.SetRoute(vazu::navigation::Route(
         "MET", {{"A", {10 * MetarDeg, 47 * MetarDeg, 500}}, {"B", {11 * MetarDeg, 47 * MetarDeg, 500}}}));
   }

   std::set<std::string> Listed() const { return ListedIn(list); }

   vazu::waypoint::HashContainer waypoints;
   vazu::metar::Container metars;
   common::Clock clock{common::DateTime{common::JulianDay(2026, 12, 13), 12 * 3600 * 1000}};
   option::Units units;
   re::ViewRoute view{800};
   re::ListMetar list{view, waypoints, metars, clock, units};
};

TEST_F(MetarRouteFixture, AirfieldsWithValidReportsAlongTheRoute)
{
   EXPECT_TRUE(list.RebuildIfChanged());
   EXPECT_EQ(Listed(), (std::set<std::string>{"ZT10", "ZT11"}));
   for (const auto& entry : list.GetEntries()) {
      const auto& metar = static_cast<const re::MetarEntry&>(*entry);
      EXPECT_TRUE(metar.GetAge().ends_with(" ago")) << metar.GetAge();
      EXPECT_FALSE(metar.IsDeletable());
      // Without clouds four rows; the order stays wind, QNH, visibility,
      // (clouds,) temperature.
      ASSERT_EQ(metar.GetRows().size(), metar.GetText() == "ZT10" ? 5u : 4u) << metar.GetText();
      EXPECT_EQ(metar.GetRows()[0].first, "Wind");
      EXPECT_EQ(metar.GetRows()[1].first, "QNH");
   }
   std::vector<int> indices;
   for (const auto& entry : list.GetEntries()) {
      indices.push_back(entry->GetId());
   }
   EXPECT_EQ(indices, (std::vector<int>{1, 2}));
}

TEST_F(MetarRouteFixture, RebuiltOnlyWhenTheRouteChanges)
{
   list.RebuildIfChanged();
   // A report arriving later shows only after the next change of the route.
   metars.Insert("ZT14", "ZT14 131150Z 24010KT 9999 FEW030 12/05 Q1015");
   EXPECT_FALSE(list.RebuildIfChanged());
   EXPECT_EQ(Listed().count("ZT14"), 0u);
   view.GetRoute().waypoints[1].coordinate.altitude = 900; // only the altitude
   EXPECT_TRUE(list.RebuildIfChanged());
   EXPECT_EQ(Listed().count("ZT14"), 1u);
   // One waypoint: nothing to search along.
   view.GetRoute().Erase(1);
   EXPECT_TRUE(list.RebuildIfChanged());
   EXPECT_TRUE(list.GetEntries().empty());
}

// The search points lie at most 40 km apart along the route and each covers
// 30 km: an airfield 21.5 km beside the route line is listed wherever along
// the route it lies, one 30.5 km beside it never. The route of 190 km along
// a meridian (a great circle) has its points 38 km apart; points 47.5 km
// apart would miss the near row between two of them.
TEST(ListMetarAlongTest, EveryAirfieldWithinAbout22KmOfTheRouteLineIsListed)
{
   constexpr float Length = 190000.0f;
   const map::Coordinate2D start(10.5f * MetarDeg, 47 * MetarDeg);
   const map::Coordinate2D end = map::GetCoordinate(start, 0, Length);
   std::vector<map::Coordinate2D> track;
   for (float along = 0; along <= Length; along += 2500.0f) {
      track.push_back(map::GetCoordinate(start, 0, along));
   }
   vazu::waypoint::HashContainer waypoints;
   constexpr unsigned Near = 100; // east of the route, ZT100 on
   constexpr unsigned Far = 300;  // west of it
   wptgen::AddAirfieldsAlong(waypoints, track, 21500.0f, Near);
   wptgen::AddAirfieldsAlong(waypoints, track, -30500.0f, Far);
   vazu::metar::Container metars;
   std::set<std::string> near;
   for (unsigned i = 0; i < track.size(); ++i) {
      for (const unsigned number : {Near + i, Far + i}) {
         const std::string name = "ZT" + std::to_string(number);
         metars.Insert(std::string(name), name + " 131150Z 24010KT 9999 FEW030 12/05 Q1015");
      }
      near.insert("ZT" + std::to_string(Near + i));
   }
   const common::Clock clock{common::DateTime{common::JulianDay(2026, 12, 13), 12 * 3600 * 1000}};
   const option::Units units;
   re::ViewRoute view(800);
   view.SetRoute(vazu::navigation::Route("ALONG", {{"A", {start, 500}}, {"B", {end, 500}}}));
   re::ListMetar list(view, waypoints, metars, clock, units);
   EXPECT_TRUE(list.RebuildIfChanged());
   EXPECT_EQ(ListedIn(list), near);
}

TEST(MetarEntryTest, LongCodeIsCutTo17Characters)
{
   const vazu::metar::Metar metar("ZT10 131150Z 24010KT 9999 FEW030 12/05 Q1015");
   ASSERT_TRUE(metar.IsValid());
   static const unit::FormatterUtf8 formatter;
   const re::MetarEntry entry("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, metar, vazu::metar::GetUnits(formatter, option::Units()),
                              common::DateTime{common::JulianDay(2026, 12, 15), 0});
   EXPECT_EQ(entry.GetText(), "ABCDEFGHIJKLMNOPQ");
   EXPECT_EQ(entry.GetId(), 3);
   EXPECT_EQ(entry.GetAge(), "unknown"); // older than a day
}

class ListMetarDrawTest : public itemtest::PixelProbe
{
protected:
   ListMetarDrawTest()
   {
      Width = 240;
      Height = 200;
   }
};

TEST_F(ListMetarDrawTest, EntriesDrawTheirCardsAndText)
{
   vazu::waypoint::HashContainer waypoints;
   wptgen::AddAirfieldsAlong(waypoints, {{10.5f * MetarDeg, 46.95f * MetarDeg}}, 0, 10);
   vazu::metar::Container metars;
   metars.Insert("ZT10", "ZT10 131150Z 24010KT 9999 FEW030 12/05 Q1015");
   const common::Clock clock{common::DateTime{common::JulianDay(2026, 12, 13), 12 * 3600 * 1000}};
   const option::Units units;
   re::ViewRoute view(240);
   view.SetRoute(vazu::navigation::Route(
      "MET", {{"A", {10 * MetarDeg, 47 * MetarDeg, 500}}, {"B", {11 * MetarDeg, 47 * MetarDeg, 500}}}));
   re::ListMetar list(view, waypoints, metars, clock, units);
   list.SetGeometry(QRect(0, 0, 240, 200));
   const QImage image = Draw(list);
   ASSERT_EQ(list.GetEntries().size(), 1u);
   // The card: beige below a grey header band, black text on both; the
   // second half of the list stays empty.
   int beige = 0;
   int dark = 0;
   for (int y = 25; y < 95; ++y) {
      for (int x = 5; x < 235; ++x) {
         const QColor c = image.pixelColor(x, y);
         beige += std::abs(c.red() - 230) < 6 && std::abs(c.green() - 220) < 6 && std::abs(c.blue() - 210) < 6;
         dark += c.red() < 90 && c.green() < 90 && c.blue() < 90;
      }
   }
   EXPECT_GT(beige, 8000);
   EXPECT_GT(dark, 50);
   EXPECT_EQ(Count(image, QRect(0, 110, 240, 90), itemtest::Shade::Any), 0);
}

} // namespace
