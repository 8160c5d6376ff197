// The traffic ring and the new-traffic banner: which clock position lights
// in which colour, the vertical-angle column, the icons, the texts of a
// FLARM alarm from the data port, and when the banner shows.

#include "panel/items/traffic/TrafficAlert.h"

#include "app/base/Pixmaps.h"
#include "devices/flarm/Parser.h"
#include "devices/tests/support/NmeaFeed.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace trafficalerttest {

using panel::item::NewTraffic;
using panel::item::TrafficAlert;
using Item = vazu::traffic::Alert::Item;
using Mark = TrafficAlert::Mark;

Item Alarm(int level, int bearing, bool nonDirectional = false)
{
   vazu::flarm::AU au;
   au.SetAlarmLevel(static_cast<std::uint8_t>(level));
   au.SetRelBearing(static_cast<std::int16_t>(bearing));
   au.SetNonDirectional(nonDirectional);
   au.SetDistance(500.0f);
   return Item(au);
}

float Rad(float degrees)
{
   return degrees * std::numbers::pi_v<float> / 180.0f;
}

// The alarm of the data port's sentence, as the FLARM receiver files it.
vazu::flarm::AU SentenceAlarm()
{
   common::FakeMonotonicClock clock(500000);
   vazu::flarm::Parser parser;
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("PFLAU,3,1,2,1,2,-30,2,-32,755")), nmea::message::PFLAU);
   return parser.GetAU();
}

TEST(TrafficAlert, ClockPositionsOfBearingsOnBothSides)
{
   // A bearing to the left may come negative: every one lands on the ring.
   for (const auto& [bearing, clock] : {std::pair{0, 0},
                                        {14, 0},
                                        {15, 1},
                                        {-15, 0},
                                        {-16, 11},
                                        {-30, 11},
                                        {-90, 9},
                                        {-180, 6},
                                        {180, 6},
                                        {330, 11},
                                        {344, 11},
                                        {345, 0},
                                        {-345, 1},
                                        {-359, 0},
                                        {719, 0}}) {
      EXPECT_EQ(Item::OnClock(bearing), clock) << bearing;
   }
   EXPECT_EQ(Alarm(1, -30).GetOnClock(), 11);
}

TEST(TrafficAlert, RingShowsTheHighestLevelPerPosition)
{
   // Levels 1 and 3 at three o'clock: red there, empty where nothing is;
   // a non-directional alarm does not light a position of its own.
   const std::array<int, 12> levels = TrafficAlert::RingLevels(
      {Alarm(1, 90), Alarm(3, 95), Alarm(1, 180), Alarm(3, 0, true)});
   EXPECT_EQ(TrafficAlert::PointMark(levels[3]), Mark::Red);
   EXPECT_EQ(TrafficAlert::PointMark(levels[6]), Mark::Amber);
   for (int c : {0, 1, 2, 4, 5, 7, 8, 9, 10, 11}) {
      EXPECT_EQ(TrafficAlert::PointMark(levels[static_cast<std::size_t>(c)]), Mark::Empty) << c;
   }
   for (const auto& [level, mark] : {std::pair{0, Mark::Empty}, {1, Mark::Amber}, {2, Mark::Red}, {3, Mark::Red}}) {
      EXPECT_EQ(TrafficAlert::PointMark(level), mark) << level;
   }
   // The mark every position gets for a latest alarm without bearing.
   EXPECT_EQ(TrafficAlert::NonDirectionalMark(2), Mark::Red);
   EXPECT_EQ(TrafficAlert::NonDirectionalMark(3), Mark::Red);
   EXPECT_EQ(TrafficAlert::NonDirectionalMark(1), Mark::Amber);
}

TEST(TrafficAlert, ColumnLightsOneStepByVerticalAngle)
{
   // Steps 0 to 4 are (a) to (e), top to bottom.
   for (const auto& [degrees, step] :
        {std::pair{35.0f, 0}, {11.0f, 1}, {9.0f, 2}, {-9.0f, 2}, {-29.0f, 3}, {-31.0f, 4}, {-80.0f, 4}}) {
      EXPECT_EQ(TrafficAlert::LitStep(TrafficAlert::ColumnIndex(Rad(degrees))), step) << degrees;
   }
}

TEST(TrafficAlert, IconsOfTypesOutsideTheirTablesAreTheUnknownAircraft)
{
   const auto file = [](int id) { return pixmap::Pixmaps::GetFileName(pixmap::Id{static_cast<std::uint32_t>(id)}); };
   const QString unknown = QStringLiteral("Traffic/Aircraft/Unknown.png");
   for (int type : {0, 1, 4, 6, 7, -1}) {
      EXPECT_EQ(file(TrafficAlert::AlarmTypePixmap(type)), unknown) << type;
   }
   EXPECT_EQ(file(TrafficAlert::AlarmTypePixmap(2)), QStringLiteral("Traffic/Aircraft/Aircraft.png"));
   EXPECT_EQ(file(TrafficAlert::AlarmTypePixmap(5)), QStringLiteral("Traffic/Aircraft/Zone.png"));
   EXPECT_EQ(file(TrafficAlert::AircraftTypePixmap(4)), QStringLiteral("Traffic/Aircraft/Parachute.png"));
   EXPECT_EQ(file(TrafficAlert::AircraftTypePixmap(16)), unknown);
   // Types 6 and 7 arrive in the record's three bits from the bus.
   vazu::flarm::AU au;
   au.bytes[6] = 7u << 1;
   EXPECT_EQ(file(TrafficAlert::AlarmTypePixmap(static_cast<int>(au.GetAlarmType()))), unknown);
}

// The icons of the alarm types and of the aircraft types, whole.
TEST(TrafficAlert, TheTypeIconTablesWhole)
{
   const auto file = [](int id) { return pixmap::Pixmaps::GetFileName(pixmap::Id{static_cast<std::uint32_t>(id)}); };
   const char* const alarms[] = {"Unknown", "Unknown", "Aircraft", "Obstacle", "Unknown", "Zone"};
   for (int type = 0; type < 6; ++type) {
      EXPECT_EQ(file(TrafficAlert::AlarmTypePixmap(type)),
                QStringLiteral("Traffic/Aircraft/%1.png").arg(QLatin1String(alarms[type])))
         << type;
   }
   const char* const aircraft[] = {"Unknown",    "Glider",    "Tow",     "Helicopter", "Parachute", "DropPlane",
                                   "HangGlider", "Parachute", "Powered", "Jet",        "Unknown",   "Balloon",
                                   "Blimp",      "UAV",       "Unknown", "Unknown"};
   for (int type = 0; type < 16; ++type) {
      EXPECT_EQ(file(TrafficAlert::AircraftTypePixmap(type)),
                QStringLiteral("Traffic/Aircraft/%1.png").arg(QLatin1String(aircraft[type])))
         << type;
   }
}

TEST(TrafficAlert, TheDataPortSentenceOnTheRing)
{
   const Item alarm(SentenceAlarm());
   EXPECT_EQ(alarm.au.GetAlarmLevel(), 2);
   EXPECT_EQ(alarm.GetOnClock(), 11);
   EXPECT_EQ(TrafficAlert::PointMark(TrafficAlert::RingLevels({alarm})[11]), Mark::Red);
   // The record keeps the distance in 25 m steps above 320 m: 755 m arrives
   // as 745 m, shown to the nearest 100 m.
   EXPECT_FLOAT_EQ(alarm.au.GetDistance(), 745.0f);
   EXPECT_EQ(alarm.GetDistanceText(true), "700 m");
   EXPECT_EQ(alarm.GetDistanceText(false), "2500 ft");
   EXPECT_EQ(TrafficAlert::LitStep(TrafficAlert::ColumnIndex(alarm.GetVerticalAngle())), 2); // (c)
   EXPECT_EQ(alarm.GetVerticalDistanceText(true), "-30 m");
}

TEST(NewTraffic, ShowsForTenSecondsWithATextNotice)
{
   constexpr std::uint32_t Event = 700000;
   struct Case
   {
      const char* what;
      bool flying;
      std::uint8_t mode;
      bool alarm;
      std::uint32_t age;
      bool shown;
   };
   const Case cases[] = {
      {"text only, just now", true, 1, false, 0, true},
      {"text and voice at 10000 ms", true, 3, false, 10000, true},
      {"text only at 10001 ms", true, 1, false, 10001, false},
      {"voice only", true, 2, false, 500, false},
      {"disabled", true, 0, false, 500, false},
      {"on the ground", false, 3, false, 500, false},
      {"an alarm is shown", true, 3, true, 500, false},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(NewTraffic::IsShown(c.flying, c.mode, c.alarm, Event, Event + c.age), c.shown) << c.what;
   }
}

// The traffic module as the items read it.
class FakeTraffic : public panel::item::AbstractTrafficSource
{
public:
   bool IsAlarm() const override { return !alarms.empty(); }
   std::vector<Item> GetAlarms() const override { return alarms; }
   Item GetLatestAlarm() const override { return latest; }
   bool IsFlying() const override { return true; }
   std::uint8_t GetNewTrafficMode() const override { return mode; }
   std::uint32_t GetNewTrafficTime() const override { return eventMs; }
   bool IsMetricDistance() const override { return true; }
   bool IsMetricAltitude() const override { return true; }
   void ShowChart() override { ++charts; }

   std::vector<Item> alarms;
   Item latest;
   std::uint8_t mode = 2;
   std::uint32_t eventMs = 0;
   int charts = 0;
};

TEST(NewTraffic, ATouchShowsTheChartAndIsTaken)
{
   FakeTraffic traffic;
   traffic.mode = 2; // voice only: hidden, even within the 10 s
   traffic.eventMs = common::GetMonotonicMs();
   NewTraffic notice(&traffic);
   EXPECT_EQ(notice.GetName(), QStringLiteral("newTraffic"));
   EXPECT_FALSE(notice.IsVisible());
   traffic.mode = 1;
   EXPECT_TRUE(notice.IsVisible());
   EXPECT_TRUE(notice.OnTouch(QPoint(3, 3)));
   EXPECT_EQ(traffic.charts, 1);
   EXPECT_FALSE(notice.OnLongTouch(QPoint(3, 3)));
}

class TrafficRing : public itemtest::PixelProbe
{
protected:
   TrafficRing()
   {
      Width = 222;
      Height = 180;
   }
   // Red pixels about clock position c of the ring of an item of this size.
   int RedAt(const QImage& frame, int c) const
   {
      const float s = static_cast<float>(Height - 8);
      const float a = Rad(30.0f * static_cast<float>(c));
      const float r = 0.423385f * s;
      const QPoint p(static_cast<int>(Height / 2.0f + r * std::sin(a)),
                     static_cast<int>(Height / 2.0f - r * std::cos(a)));
      return Count(frame, QRect(p - QPoint(4, 4), QSize(9, 9)), itemtest::Shade::Red);
   }
};

TEST_F(TrafficRing, TheSentencesAlarmLightsElevenOClockRed)
{
   FakeTraffic traffic;
   traffic.latest = Item(SentenceAlarm());
   traffic.alarms = {traffic.latest};
   TrafficAlert ring(&traffic);
   ring.SetGeometry(QRect(0, 0, Width, Height));
   ASSERT_TRUE(ring.IsVisible());
   const QImage frame = Draw(ring);
   EXPECT_GT(RedAt(frame, 11), 10);
   for (int c : {0, 1, 3, 6, 9, 10}) {
      EXPECT_EQ(RedAt(frame, c), 0) << c;
   }
   // The distance text below the centre.
   const int s = Height - 8;
   EXPECT_GT(Count(frame, QRect(Height / 2 - 30, Height / 2 + s / 10, 60, s / 8), itemtest::Shade::White), 10);

   traffic.alarms.clear();
   EXPECT_FALSE(ring.IsVisible());
}

TEST_F(TrafficRing, ANonDirectionalAlarmMarksEveryPosition)
{
   FakeTraffic traffic;
   traffic.latest = Alarm(2, 0, true);
   traffic.alarms = {traffic.latest};
   TrafficAlert ring(&traffic);
   ring.SetGeometry(QRect(0, 0, Width, Height));
   const QImage frame = Draw(ring);
   for (int c = 0; c < 12; ++c) {
      EXPECT_GT(RedAt(frame, c), 4) << c;
   }
}

// The banner reads "NEW TRAFFIC", white while bit 0x400 of the clock is set
// and in the alarm yellow while it is clear.
TEST_F(TrafficRing, TheBannerReadsNewTrafficInWhiteAndAlarmYellow)
{
   FakeTraffic traffic;
   NewTraffic notice(&traffic);
   notice.SetGeometry(QRect(0, 0, Width, 40));
   struct Case
   {
      std::uint32_t ms;
      QColor colour;
   };
   for (const Case& c : {Case{0x100400, QColor(Qt::white)}, Case{0x100800, QColor(0xff, 0xdc, 0x1e)}}) {
      common::FakeMonotonicClock clock(c.ms);
      const std::vector<panel::PainterGL::LoggedText> texts = LoggedTexts(notice);
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, "NEW TRAFFIC");
      EXPECT_EQ(texts[0].colour.name(), c.colour.name()) << c.ms;
   }
}

} // namespace trafficalerttest
