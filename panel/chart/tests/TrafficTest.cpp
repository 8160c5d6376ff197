// Traffic on the moving map: the relative-altitude label in metres and
// feet, the range rings chosen for the scale, and, drawn through a real map
// item into a GL context from a traffic model fed as the CAN handler feeds
// it, the targets at their places, the ring of six for distance-only
// targets, the alert zones and the dark traffic mode.

#include "panel/chart/items/Traffic.h"

#include "app/base/Pixmaps.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/tests/support/TestModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

namespace {

using itemtest::Shade;
using panel::chart::items::Traffic;

TEST(TrafficLabels, RelativeAltitudeInHundredsOfMetresOrFeet)
{
   struct Case
   {
      float dz;
      bool metric;
      const char* text;
   };
   const Case cases[] = {
      // Metres: 100 m steps, 500 m from 1000 m up (never below zero).
      {150, true, "+02"},
      {149, true, "+01"},
      {40, true, "00"},
      {0, true, "00"},
      {-50, true, "-01"}, // half a step rounds away from zero
      {1200, true, "+10"},
      {-1200, true, "-12"},
      {20000, true, "+99"},
      {-20000, true, "-99"},
      // Feet: 100 ft steps, 500 ft from 5000 ft, 1000 ft from 10000 ft.
      {300, false, "+010"},
      {-30, false, "-001"},
      {0, false, "000"},
      {10, false, "000"},
      {2000, false, "+065"},  // 6562 ft
      {5000, false, "+160"},  // 16404 ft
      {-2000, false, "-066"}, // below zero the step stays 100 ft
      {100000, false, "+999"},
      {-100000, false, "-999"},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Traffic::GetAboveBelowText(c.dz, c.metric), c.text) << c.dz << (c.metric ? " m" : " ft");
   }
}

TEST(TrafficLabels, RangeRingsOfTheFirstRowWhoseOuterRingWouldLeaveTheItem)
{
   namespace detail = panel::chart::items::detail;
   struct Case
   {
      const char* what;
      bool km;
      int height;
      float metresPerPixel;
      std::size_t row;
   };
   const Case cases[] = {
      {"400 px at 50 m/px: 5 and 10 km", true, 400, 50, 2}, {"400 px at 20 m/px: 1 and 4 km", true, 400, 20, 1},
      {"close in: the smallest rings", true, 400, 1, 0},    {"far out: the largest rings", true, 400, 900, 4},
      {"an odd height halves down", true, 401, 50, 2},      {"400 px at 50 m/px in NM: 2 and 5 NM", false, 400, 50, 2},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Traffic::ChooseRangeRings(c.km ? detail::g_arKM : detail::g_arNM, c.height, c.metresPerPixel), c.row)
         << c.what;
   }
   EXPECT_STREQ(detail::g_arNM[4].outerLabel, "30");
   EXPECT_FLOAT_EQ(detail::g_arNM[4].outer, 55560.0f);
}

// The rings of the dark traffic mode, each row as the pilot reads it: radii
// in metres and their labels, in kilometres and in nautical miles.
TEST(TrafficLabels, RangeRingTablesWhole)
{
   namespace detail = panel::chart::items::detail;
   struct Row
   {
      float inner;
      float outer;
      std::string innerLabel;
      std::string outerLabel;
   };
   const Row km[] = {
      {500, 2000, "0.5", "2"},    {1000, 4000, "1", "4"},     {5000, 10000, "5", "10"},
      {10000, 20000, "10", "20"}, {20000, 50000, "20", "50"},
   };
   const Row nm[] = {
      {463, 1852, "0.25", "1"}, {926, 3704, "0.5", "2"},    {3704, 9260, "2", "5"},
      {9260, 18520, "5", "10"}, {18520, 55560, "10", "30"},
   };
   const auto check = [](const auto& table, const Row(&rows)[5], const char* unit) {
      ASSERT_EQ(table.size(), std::size(rows)) << unit;
      for (std::size_t i = 0; i < table.size(); ++i) {
         EXPECT_EQ(table[i].inner, rows[i].inner) << unit << " " << i;
         EXPECT_EQ(table[i].outer, rows[i].outer) << unit << " " << i;
         EXPECT_EQ(table[i].innerLabel, rows[i].innerLabel) << unit << " " << i;
         EXPECT_EQ(table[i].outerLabel, rows[i].outerLabel) << unit << " " << i;
      }
   };
   check(detail::g_arKM, km, "km");
   check(detail::g_arNM, nm, "NM");
}

// A plain white map under the traffic, so that the dark mode shows.
class WhiteGround : public panel::AbstractItem
{
public:
   WhiteGround() : AbstractItem(QStringLiteral("white"), QRect()) {}
   void PrepareDraw(panel::PainterGL*) override {}
   void Draw(panel::PainterGL* painter) override
   {
      AbstractItem::Draw(painter);
      painter->AddArea(QRectF(0, 0, GetWidth(), GetHeight()), panel::modern::Pack(Qt::white));
   }
};

class TrafficOnMap : public itemtest::PixelProbe
{
protected:
   static constexpr std::uint8_t OwnNode = 10;
   static constexpr std::uint8_t OtherDisplay = 20;

   TrafficOnMap()
   {
      Width = 400;
      Height = 400;
   }

   void SetUp() override
   {
      PixelProbe::SetUp();
      if (IsSkipped()) {
         return;
      }
      // The own aircraft a few metres from where the map without a model
      // centres (0 E, 0 N, which the GNSS takes for no fix).
      bench.PutGnss(1e-6f, 1e-6f, 500.0f, 0.0f);
      model.SettleGnss();
      ASSERT_TRUE(model.IsGNSSAvailable());
      model.options.units.SetKey(parameter::UnitGroup::Altitude, unit::key::m);
      model.options.units.SetKey(parameter::UnitGroup::Distance, unit::key::km);
      model.GetTraffic().Initialize(&receiver);

      map.SetGeometry(QRect(0, 0, Width, Height));
      ground = new WhiteGround;
      map.AddChartItem(ground, 0, 0);
      traffic = new Traffic(map, model);
      map.AddChartItem(traffic, 3, 4);
      map.SetOrientationOverride(panel::chart::MapOrientation::NorthUp);
      ground->SetVisible(false);
   }

   // The map at that many metres a pixel, the camera settled over the
   // aircraft.
   void Scale(float metresPerPixel)
   {
      map.SetAltitude(metresPerPixel * static_cast<float>(Height) / panel::chart::PanelItemMap::PixelLengthFactor);
      for (int i = 0; i < 4; ++i) {
         bench.clock.Advance(1000000);
         map.UpdateGeometry();
      }
      ASSERT_NEAR(map.GetPixelLength(), metresPerPixel, metresPerPixel * 1e-3f);
      // Over the time the clock moved, the display's one-second update took
      // the traffic lists many times: the records fed next collect in lists
      // just taken.
      Update();
   }

   // The records of one display reach the model, which files them.
   void Feed(vazu::traffic::ItemKey key, std::uint8_t node = OwnNode)
   {
      trafficfeed::TrafficSource{receiver, node, node == OwnNode ? ownIds : otherIds}.Send(key);
   }
   void Update() { model.GetTraffic().GetModel().Update(model.GetCoordinate().first, model.options.traffic); }
   void Status() { receiver.UpdateStatus(trafficfeed::TrafficStatusFrame(1u << 2 | 1u << 3, OwnNode)); }
   QPointF Own() const { return map.GetScreenCoordinate(model.GetCoordinate().first); }
   QPointF At(const vazu::traffic::ItemCoordinate& target) const { return map.GetScreenCoordinate(target.position); }
   // A square of side 2 r about p.
   static QRect Around(const QPointF& p, int r)
   {
      return QRect(static_cast<int>(std::lround(p.x())) - r, static_cast<int>(std::lround(p.y())) - r, 2 * r + 1,
                   2 * r + 1);
   }

   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   can::TrafficReceiver receiver;
   vazu::traffic::AssignShortId ownIds;
   vazu::traffic::AssignShortId otherIds;
   panel::chart::PanelItemMap map{panel::PanelHost{}};
   WhiteGround* ground = nullptr;
   Traffic* traffic = nullptr;
   // The icon's side at the design scale.
   const int S = Traffic::IconDesign;
};

TEST_F(TrafficOnMap, TwoDisplaysGivingTheSameShortIdShowTwoTargets)
{
   Scale(10);
   // Each display's receiver gives its first target id 0.
   vazu::traffic::ItemKey east = trafficfeed::TrafficTarget(0xABCDEF, 1000, 0, 150, 3);
   east.dynamic.SetTrackKnown(true);
   east.dynamic.SetTrack(std::numbers::pi_v<float> / 2); // heading east
   Feed(east);
   Feed(trafficfeed::TrafficTarget(0x123456, 0, 1000, -30, 3), OtherDisplay);
   Update();
   const auto& visible = model.GetTraffic().GetModel().GetVisible();
   ASSERT_EQ(visible.size(), 2u);
   EXPECT_EQ(visible[0].dynamic.GetShortId(), visible[1].dynamic.GetShortId());

   const QImage frame = Draw(map);
   const QPointF a = At(visible[0].stat.GetCallSign() == "ABCDEF" ? visible[0] : visible[1]);
   const QPointF b = At(visible[0].stat.GetCallSign() == "ABCDEF" ? visible[1] : visible[0]);
   EXPECT_NEAR(a.x() - Own().x(), 100, 2);
   EXPECT_NEAR(Own().y() - b.y(), 100, 2);
   // The alarm arrow east of the own aircraft points east: its tip right of
   // the centre, nothing red above it.
   EXPECT_GT(Count(frame, Around(a + QPointF(0.35 * S, 0), 2), Shade::Red), 3);
   EXPECT_EQ(Count(frame, Around(a + QPointF(0, -0.45 * S), 1), Shade::Red), 0);
   // The other display's target, north, without track: the unturned alarm
   // icon.
   EXPECT_GT(Count(frame, Around(b, S / 2), Shade::Red), 20);
   // Relative altitude above each icon, call sign below the first.
   EXPECT_GT(Count(frame, QRect(a.x() - S / 2, a.y() - 1.1 * S, 1.5 * S, 0.6 * S), Shade::White), 5);
   EXPECT_GT(Count(frame, QRect(b.x() - S / 2, b.y() - 1.1 * S, 1.5 * S, 0.6 * S), Shade::White), 5);
   EXPECT_GT(Count(frame, QRect(a.x() - 0.8 * S, a.y() + S / 2 + 2, 2.1 * S, 0.6 * S), Shade::White), 5);
}

TEST_F(TrafficOnMap, IconsByTrackAndAlarmLevelAndArrowsFromFiveHundredFeetAMinute)
{
   Scale(10);
   Draw(map); // prepares the atlas images
   const auto atlas = [this](std::uint32_t pixmap) { return Painter().AddToAtlas(pixmap::Id{pixmap}, std::string()); };
   for (std::uint8_t level = 0; level < 4; ++level) {
      for (const bool track : {false, true}) {
         vazu::traffic::Item target;
         target.dynamic.SetAlarmLevel(level);
         target.dynamic.SetTrackKnown(track);
         EXPECT_EQ(traffic->GetIcon(target), atlas(21u + (track ? 4u : 0u) + level)) << int{level} << track;
      }
   }
   const int up = atlas(29);
   const int down = atlas(30);
   ASSERT_NE(up, down);
   for (const auto& [vs, arrow] : {std::pair{2.6f, up}, {2.5f, 0}, {-2.5f, 0}, {-2.6f, down}, {0.0f, 0}}) {
      EXPECT_EQ(traffic->GetVarioArrow(vs), arrow) << vs;
   }
   EXPECT_FALSE(traffic->OnTouch(QPoint(10, 10)));
}

TEST_F(TrafficOnMap, DistanceOnlyTargetsRingTheAircraftSixTimesWhenAlarmed)
{
   Scale(10);
   vazu::traffic::ItemKey near = trafficfeed::TrafficTarget(0x777777, 0, 1000, 50, 2);
   near.stat.SetNonPositional(true);
   Feed(near);
   Update();
   ASSERT_EQ(model.GetTraffic().GetModel().GetVisible().size(), 1u);
   const auto ringAt = [this](const QImage& frame, float degrees) {
      const float a = degrees * std::numbers::pi_v<float> / 180.0f;
      return Count(frame, Around(Own() + QPointF(100 * std::sin(a), -100 * std::cos(a)), S / 2), Shade::Any);
   };
   QImage frame = Draw(map);
   for (const float bearing : {30.0f, 90.0f, 150.0f, 210.0f, 270.0f, 330.0f}) {
      EXPECT_GT(ringAt(frame, bearing), 30) << bearing;
   }
   EXPECT_EQ(ringAt(frame, 0), 0);
   EXPECT_EQ(ringAt(frame, 180), 0);

   // Without an alarm a distance-only target is not shown at all.
   near.dynamic.SetAlarmLevel(0);
   Feed(near);
   Update();
   ASSERT_EQ(model.GetTraffic().GetModel().GetVisible().size(), 1u);
   frame = Draw(map);
   EXPECT_EQ(Count(frame, QRect(0, 0, Width, Height), Shade::Any), 0);
}

TEST_F(TrafficOnMap, AlertZonesAsDiscsOfTheirRadius)
{
   Scale(10);
   vazu::flarm::AO ao;
   ao.SetIdWord(0x42, 2, 0, false);
   ao.centre = map::Coordinate2D(1e-6f, 1e-6f + 1000.0f / 6371000.0f); // 1 km north
   ao.radius = 500;
   ASSERT_TRUE(model.GetTraffic().GetZones().Update(vazu::flarm::fbs::MakeBLOB(ao)));
   QImage frame = Draw(map);
   const QPointF centre = map.GetScreenCoordinate(ao.centre);
   EXPECT_NEAR(Own().y() - centre.y(), 100, 2);
   // The ring of the 100 px square's image: red on its rim (about 0.66 of
   // the half side), none inside or well outside it.
   EXPECT_GT(Count(frame, Around(centre + QPointF(0, 33), 3), Shade::Red), 10);
   EXPECT_GT(Count(frame, Around(centre + QPointF(-33, 0), 3), Shade::Red), 10);
   EXPECT_EQ(Count(frame, Around(centre, 15), Shade::Any), 0);
   EXPECT_EQ(Count(frame, Around(centre + QPointF(0, 60), 3), Shade::Any), 0);
   EXPECT_EQ(Count(frame, Around(centre + QPointF(70, 0), 3), Shade::Any), 0);

   // A zone without alarm is grey.
   ao.SetIdWord(0x42, 0, 0, false);
   ASSERT_TRUE(model.GetTraffic().GetZones().Update(vazu::flarm::fbs::MakeBLOB(ao)));
   frame = Draw(map);
   EXPECT_EQ(Count(frame, Around(centre, 50), Shade::Red), 0);
   EXPECT_GT(Count(frame, Around(centre + QPointF(0, 33), 3), Shade::Any), 10);
}

TEST_F(TrafficOnMap, DarkModeShadesTheMapWithTwoRangeRingsAndKeepsTargetsInSight)
{
   ground->SetVisible(true);
   Scale(50);
   vazu::traffic::ItemKey target = trafficfeed::TrafficTarget(0x5A5A5A, 3000, -3000, 0, 3);
   Feed(target);
   Update();
   const auto ringGrey = [](const QColor& c) {
      return c.red() > 120 && c.red() < 230 && std::abs(c.red() - c.green()) < 12 && std::abs(c.red() - c.blue()) < 12;
   };
   const auto greyAround = [&](const QImage& frame, const QPointF& p) {
      int n = 0;
      const QRect r = Around(p, 3).intersected(frame.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += ringGrey(frame.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   };

   QImage frame = Draw(map);
   const QPointF own = Own();
   EXPECT_TRUE(Matches(frame.pixelColor(20, 20), Shade::White)) << "not dark without the switch";
   EXPECT_EQ(greyAround(frame, own + QPointF(0, -100)), 0);

   model.GetTraffic().GetModel().ToggleDarkBackground();
   Status();
   ASSERT_TRUE(model.GetTraffic().GetModel().IsDarkBackground());
   frame = Draw(map);
   const QColor shaded = frame.pixelColor(20, 20);
   EXPECT_LT(shaded.red(), 60) << "the map under a dark shade";
   EXPECT_GT(shaded.red(), 15);
   // 400 px at 50 m/px: rings of 5 and 10 km, 100 and 200 px.
   EXPECT_GT(greyAround(frame, own + QPointF(0, -100)), 3);
   EXPECT_GT(greyAround(frame, own + QPointF(-100, 0)), 3);
   EXPECT_GT(greyAround(frame, own + QPointF(-198, 0)), 3);
   EXPECT_EQ(greyAround(frame, own + QPointF(-150, 0)), 0);
   // The alarm target south-east stays red over the shade.
   EXPECT_GT(Count(frame, Around(At(model.GetTraffic().GetModel().GetVisible().at(0)), S / 3), Shade::Red), 10);

   // Zoomed out beyond 1000 m a pixel no traffic is drawn, nor the shade.
   Scale(2000);
   Status();
   ASSERT_TRUE(model.GetTraffic().GetModel().IsDarkBackground());
   frame = Draw(map);
   EXPECT_TRUE(Matches(frame.pixelColor(20, 20), Shade::White));
   EXPECT_EQ(Count(frame, QRect(0, 0, Width, Height), Shade::Red), 0);

   // A silent receiver ends the dark mode.
   Scale(50);
   ASSERT_FALSE(model.GetTraffic().GetModel().IsDarkBackground());
   frame = Draw(map);
   EXPECT_TRUE(Matches(frame.pixelColor(20, 20), Shade::White));
}

} // namespace
