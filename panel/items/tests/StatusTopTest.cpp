// The top status bars' decisions: their sizes, the steering needle, the
// battery, GNSS and traffic icons, the waypoint names, and the portrait
// bar's alternating time field and right-aligned icons.

#include "panel/items/status/StatusTop.h"
#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace statustoptest {

using itemtest::Shade;
using panel::item::StatusTop;
using panel::item::StatusTopPortrait;

// Turns an icon id into its file name so that the tables below read as pictures and a failure
// names the file. A negative id means no icon and becomes "none"; it must be caught before the
// cast to unsigned.
std::string IconFile(int id)
{
   return id < 0 ? std::string("none")
                 : pixmap::Pixmaps::GetFileName(pixmap::Id{static_cast<std::uint32_t>(id)}).toStdString();
}

// The bar takes its angles in radians; the tables here are written in degrees.
float Degrees(float d)
{
   return d * std::numbers::pi_v<float> / 180.0f;
}

TEST(StatusTop, BarHeightIsWidthOver23Rounded)
{
   // 800 / 23 is 34.8 and gives 35, where cutting off the fraction would give 34.
   for (const auto& [width, height] : {std::pair{800, 35}, {1024, 45}, {1280, 56}}) {
      EXPECT_EQ(StatusTop::BarHeight(width), height) << width;
   }
   // The shift is signed, negative to the left. The 120 pixels for a width of 800 come back in the
   // anchor checks further down.
   EXPECT_EQ(StatusTop::Shift(StatusTop::AzimuthPosition::Left, 800), -120);
   EXPECT_EQ(StatusTop::Shift(StatusTop::AzimuthPosition::Centre, 800), 0);
}

TEST(StatusTop, SteeringNeedleSteadyInsideNineAndAHalfDegrees)
{
   struct Case
   {
      float degrees;
      bool blinkOn;
      bool drawn;
      float x; // in a bar from 0 to 100
   };
   // Ten degrees reach the end of the bar, so 9.4 lies at 50 + 0.94 * 50 = 97. Larger angles are
   // held at the ends, 100 or 0. The limit between steady and blinking falls between 9.4 and 9.6,
   // and x is filled in even when the needle is not drawn.
   const Case cases[] = {
      {9.4f, false, true, 50.0f + 9.4f / 10.0f * 50.0f},
      {9.4f, true, true, 50.0f + 9.4f / 10.0f * 50.0f},
      {9.6f, false, false, 50.0f + 9.6f / 10.0f * 50.0f},
      {9.6f, true, true, 50.0f + 9.6f / 10.0f * 50.0f},
      {30.0f, true, true, 100.0f},
      {30.0f, false, false, 100.0f},
      {-30.0f, true, true, 0.0f},
      {0.0f, false, true, 50.0f},
      {360.0f + 5.0f, false, true, 75.0f}, // reduced to 5 degrees
   };
   for (const Case& c : cases) {
      const StatusTop::Needle n = StatusTop::PlaceNeedle(Degrees(c.degrees), 0.0f, 100.0f, c.blinkOn);
      EXPECT_EQ(n.drawn, c.drawn) << c.degrees << " " << c.blinkOn;
      EXPECT_NEAR(n.x, c.x, 0.01f) << c.degrees;
   }
}

// Each icon covers a quarter of the capacity: 0.24 is still level 0 and 0.25 starts level 1. A
// full 1.0 would begin a fifth step and is held at 3, as is 5.0; values below zero are held at 0.
TEST(StatusTop, BatteryLevelStaysOnItsFourIcons)
{
   // A capacity of -0.25 or less must not index before the first icon.
   for (const auto& [capacity, level] : {std::pair{1.0f, 3},
                                         {0.24f, 0},
                                         {0.25f, 1},
                                         {0.5f, 2},
                                         {0.99f, 3},
                                         {-0.01f, 0},
                                         {-0.25f, 0},
                                         {-3.0f, 0},
                                         {5.0f, 3}}) {
      EXPECT_EQ(StatusTop::BatteryLevel(capacity), level) << capacity;
   }
}

TEST(StatusTop, TrafficIconByStatusWordAndAge)
{
   constexpr std::uint32_t Now = 100000;
   struct Case
   {
      std::uint16_t status;
      std::uint32_t age;
      bool errors;
      bool blinkOn;
      const char* file;
   };
   // An age of 3000 ms still counts and 3001 gives no icon. Bit 0x0100 selects the Gdl90 pictures,
   // where 0x8000 makes the difference between None and OK. Otherwise 0x0004 and 0x0008 choose G
   // and R, and both together OK. Errors replace the picture only in the blink's dark half; the
   // bright half keeps the normal one.
   const Case cases[] = {
      {0x8100, 3001, false, true, "none"},
      {0x8100, 3000, false, true, "Status/Gdl90OK.png"},
      {0x0100, 0, false, true, "Status/Gdl90None.png"},
      {0x000C, 0, false, true, "Status/FlarmOK.png"},
      {0x0004, 0, false, true, "Status/FlarmG.png"},
      {0x0008, 0, false, true, "Status/FlarmR.png"},
      {0x0000, 0, false, true, "Status/FlarmNone.png"},
      {0x000C, 0, true, false, "Status/FlarmErr.png"},
      {0x000C, 0, true, true, "Status/FlarmOK.png"},
   };
   for (const Case& c : cases) {
      // Now is passed in, so no clock is needed. It is far larger than the ages, which keeps the
      // unsigned subtraction from wrapping.
      const common::StampedValue<std::uint16_t> status(c.status, Now - c.age);
      EXPECT_EQ(IconFile(StatusTop::GetTrafficIcon(status, c.errors, c.blinkOn, Now)), c.file)
         << c.status << " " << c.age;
   }
}

TEST(StatusTop, GnssIconByFixAndAge)
{
   constexpr std::uint32_t Now = 100000;
   struct Case
   {
      std::uint32_t word;
      std::uint32_t age;
      bool primary;
      bool blinkOn;
      const char* file;
   };
   // The upper 16 bits hold the fix and the lower ones the satellite count; the shift binds before
   // the |, so 3u << 16 | 9 is fix 3 with 9 satellites. Fixes 2, 3 and 4 have their own pictures,
   // while 1 and 5 show the error. No fix, a stale word and a receiver that is not primary each
   // alternate between two pictures, which is why those words appear with both blink halves.
   const Case cases[] = {
      {3u << 16 | 9, 0, true, true, "Status/GPS-3D.png"},
      {2u << 16, 0, true, false, "Status/GPS-2D.png"},
      {4u << 16, 0, true, false, "Status/GPS-4D.png"},
      {1u << 16, 0, true, false, "Status/GPS-Err.png"},
      {5u << 16, 0, true, false, "Status/GPS-Err.png"},
      {3, 0, true, true, "Status/GPS-None.png"}, // three satellites, no fix
      {3, 0, true, false, "Status/GPS-2D.png"},
      {3u << 16, 2600, true, true, "Status/GPS-None.png"},
      {3u << 16, 2600, true, false, "Status/GPS-Err.png"},
      {3u << 16, 0, false, true, "Status/Warning.png"},
      {3u << 16, 0, false, false, "Status/GPS-3D.png"},
   };
   for (const Case& c : cases) {
      const common::StampedValue<std::uint32_t> status(c.word, Now - c.age);
      EXPECT_EQ(IconFile(StatusTop::GetGNSSIcon(status, c.primary, c.blinkOn, Now)), c.file) << c.word << " " << c.age;
   }
}

TEST(StatusTop, NamesCutOnCharacters)
{
   // Lengths count characters, not bytes: seven two-byte letters take 14 bytes and stay whole. In
   // the literals a hex escape runs on as long as hex digits follow. It ends before the S here,
   // but a name going on with A to F or a digit would need the literal split.
   for (const auto& [name, shown] : {std::pair<std::string, std::string>{"ABCDEFG", "ABCDEFG"},
                                     {"ABCDEFGH", "ABCDEFG.."},
                                     {"", ""},
                                     {"\xC3\x96STERSUND", "\xC3\x96STERSU.."},
                                     {"\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96",
                                      "\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96\xC3\x96"}}) {
      EXPECT_EQ(StatusTop::CutName(name), shown) << name;
   }
}

// The display's state as the bar reads it, all quiet and fresh.
class FakeStatus : public panel::item::AbstractStatusSource
{
public:
   // Stamped anew at each call, so the fix of 3 never ages, however far a test has moved its
   // clock.
   common::StampedValue<std::uint32_t> GetGnssStatus() const override { return {3u << 16, common::GetTime()}; }
   bool IsPrimaryGnss() const override { return true; }
   common::StampedValue<std::uint16_t> GetTrafficStatus() const override { return {}; }
   bool HasFlarmErrors() const override { return false; }
   std::pair<int, float> GetBattery() const override { return {4, 0.0f}; }
   bool IsNetworkAvailable() const override { return false; }
   int GetExternalNavigator() const override { return 0; }
   // Seconds since midnight, which the bar writes as "12:00"; the sunset below becomes "18:00".
   int GetLocalSeconds() const override { return 12 * 3600; }
   int GetLocalSunset() const override { return 18 * 3600; }
   panel::item::StatusTargets GetTargets() const override { return targets; }
   // The track is 0, so the steering angle the needle shows is simply desired, in radians.
   std::pair<float, float> GetDesiredAzimuthAndTrack() const override { return {desired, 0.0f}; }
   common::StampedValue<std::string> GetAzimuthText() const override { return {"090", common::GetTime()}; }
   float desired = 0.0f;
   // Filled by position, so a member inserted into StatusTargets moves these values to other
   // fields. The first is the bearing and the third the seconds to the next waypoint, whose 0
   // means no time.
   panel::item::StatusTargets targets{"090", true, 0.0f, {}, {}, 0.0f, {}, {}};
};

// A battery in the given state, everything else quiet.
class FakeBattery : public FakeStatus
{
public:
   // The capacity stays at a half; only the state varies between the cases.
   std::pair<int, float> GetBattery() const override { return {battery, 0.5f}; }
   int battery = 4;
};

class StatusTopFamily : public itemtest::PixelProbe
{
protected:
   // As wide as the bar under test and taller than its 35 pixels, so the whole bar fits in the
   // frame.
   StatusTopFamily()
   {
      Width = 800;
      Height = 60;
   }
};

TEST_F(StatusTopFamily, StaleFieldsAreCrossedAndTheNeedleBlinksOutside)
{
   struct Case
   {
      const char* what;
      std::uint32_t oatAge;
      std::uint32_t flightTimeAge;
      float steeringDegrees;
      std::uint32_t clockBit;
      bool oatCross;
      bool flightTimeCross;
      bool needle;
   };
   // clang-format off
   const Case cases[] = {
      {"all fresh, 9.4 degrees steady", 0, 0, 9.4f, 0, false, false, true},
      {"OAT 2499 ms old", 2499, 0, 9.4f, 0, false, false, true},
      {"OAT 2500 ms old", 2500, 0, 9.4f, 0, true, false, true},
      {"flight time 2600 ms old", 0, 2600, 9.4f, 0, false, true, true},
      {"9.6 degrees, blink off", 0, 0, 9.6f, 0, false, false, false},
      {"9.6 degrees, blink on", 0, 0, 9.6f, 0x400, false, false, true},
   };
   // clang-format on
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::uint32_t now = 0x100000u | c.clockBit;
      // A feed stamps its value with the clock's time when Set is called. The clock is therefore
      // put at each value's birth before that value is set, and at now before drawing. Setting it
      // after the values alone would give both the same age.
      common::FakeMonotonicClock clock(now - c.oatAge);
      testsupport::Feed oat;
      testsupport::Feed flightTime;
      parameter::ParameterContainer parameters;
      parameters.Insert(
         testsupport::MakeParameter(can::Id::OutsideAirTemperature, parameter::Function::OutsideAirTemperature, oat));
      parameters.Insert(testsupport::MakeParameter(can::Id::FlyingTime, parameter::Function::None, flightTime));
      oat.Set(288.0f);
      clock.Set(now - c.flightTimeAge);
      flightTime.Set(3600.0f);
      clock.Set(now);
      FakeStatus source;
      source.desired = Degrees(c.steeringDegrees);
      StatusTop item(StatusTop::AzimuthPosition::Centre, 800, parameters, &source);
      // The probe rectangles below use fixed rows near the top, which suit only this bar height.
      ASSERT_EQ(item.GetHeight(), 35);
      const QImage frame = Draw(item);
      // Looks for red in a box 40 wide and 20 high around a field's anchor. The anchors are read
      // after the draw; number 0 belongs to the outside temperature and 1 to the flight time.
      const auto crossAt = [&](int anchor) {
         const QPointF a = item.GetAnchors()[static_cast<std::size_t>(anchor)];
         return Count(frame, QRect(static_cast<int>(a.x()) - 20, 0, 40, 20), Shade::Red) > 0;
      };
      EXPECT_EQ(crossAt(0), c.oatCross);
      EXPECT_EQ(crossAt(1), c.flightTimeCross);
      // The steering bar spans 0.46 of (800 - 2 k), k = 256, about the centre.
      const float barWidth = 0.46f * (800.0f - 512.0f);
      // Half the bar is 0.46 * 288 / 2 = 66.24 pixels for ten degrees, so 9.4 degrees lie at x
      // 462.3 and 9.6 at 463.6. The probe is 7 pixels wide to leave room for rounding.
      const float x = 400.0f + Degrees(c.steeringDegrees) / Degrees(10.0f) * barWidth / 2.0f;
      EXPECT_EQ(Count(frame, QRect(static_cast<int>(x) - 3, 2, 7, 10), Shade::Yellow) > 0, c.needle) << x;
   }
}

TEST_F(StatusTopFamily, EtaWithoutTimeIsNeverCrossedAndTheTabMovesLeft)
{
   struct Case
   {
      const char* what;
      bool gnss;
      float seconds;
      bool cross;
   };
   // A cross marks a time that can no longer be relied on, so it needs both a time and a missing
   // GNSS. With 0 seconds there is no time to cross out, although nextEta holds a text in every
   // case.
   const Case cases[] = {
      {"no time, no GNSS: dashes", false, 0.0f, false},
      {"a time without GNSS: crossed", false, 600.0f, true},
      {"a time with GNSS", true, 600.0f, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      parameter::ParameterContainer parameters;
      FakeStatus source;
      source.targets.gnss = c.gnss;
      source.targets.nextSeconds = c.seconds;
      source.targets.nextEta = "12:10";
      StatusTop item(StatusTop::AzimuthPosition::Centre, 800, parameters, &source);
      const QImage frame = Draw(item);
      const QPointF a = item.GetAnchors()[3];
      EXPECT_EQ(Count(frame, QRect(static_cast<int>(a.x()) - 20, 0, 40, 20), Shade::Red) > 0, c.cross);
   }

   parameter::ParameterContainer parameters;
   FakeStatus source;
   StatusTop left(StatusTop::AzimuthPosition::Left, 800, parameters, &source);
   // The frame is not needed, but the anchors are read only after a draw, as in the tests above.
   Draw(left);
   const std::vector<QPointF>& anchors = left.GetAnchors();
   EXPECT_FLOAT_EQ(static_cast<float>(anchors[2].x()), 460.0f);
   // Anchors 3 and 6 move by the shift of -120, to 159 and 390. Anchor 7 is expected at 573 with
   // no shift applied.
   EXPECT_NEAR(anchors[3].x(), 279.0 - 120.0, 0.01);
   EXPECT_NEAR(anchors[6].x(), 510.0 - 120.0, 0.01);
   EXPECT_NEAR(anchors[7].x(), 573.0, 0.01);
}

TEST(StatusTopPortrait, BarSizesAndNamesCutAfterNine)
{
   // Both heights are a fifteenth of the width in whole pixels: 800 / 15 is 53.3 and gives 53.
   for (const auto& [width, height] : {std::pair{600, 40}, {800, 53}}) {
      EXPECT_EQ(StatusTopPortrait::BarHeight(width), height) << width;
   }
   // Whole up to 10 characters, else 9 and ".."; counted in characters, so a
   // cut never splits a UTF-8 sequence.
   for (const auto& [name, shown] : std::initializer_list<std::pair<std::string, std::string>>{
           {"ABCDEFGHIJ", "ABCDEFGHIJ"},
           {"ABCDEFGHIJK", "ABCDEFGHI.."},
           {"ABCDEFGH\xC3\x96\xC3\x96\xC3\x96", "ABCDEFGH\xC3\x96.."},
           {"\xC3\x96STERSUND\xC3\x96", "\xC3\x96STERSUND\xC3\x96"},
           {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
            "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
            "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
            "\xE2\x82\xAC\xE2\x82\xAC.."}}) {
      // The second argument is the longest name left whole and the third the number of characters
      // kept in a cut. Ten characters pass, while eleven become nine and two dots.
      EXPECT_EQ(StatusTop::CutName(name, 10, 9), shown) << name;
   }
}

TEST(StatusTopPortrait, LocalTimeFirstThenSunsetEveryFiveSeconds)
{
   common::FakeMonotonicClock clock(200000);
   parameter::ParameterContainer parameters;
   // The first five seconds count from the clock's time at construction, so the fake clock must
   // exist before the bar. Nothing is drawn here, and the source can be null.
   StatusTopPortrait bar(StatusTopPortrait::AzimuthPosition::Centre, 600, parameters, nullptr);
   EXPECT_EQ(bar.GetGeometry(), QRect(0, 0, 600, 40));
   struct Step
   {
      std::uint32_t at;
      bool sunset;
   };
   // A bar not drawn for a minute flips once at its next frame.
   for (const Step& s : {Step{200000, false}, Step{204999, false}, Step{205000, true}, Step{209999, true},
                         Step{210000, false}, Step{270000, true}, Step{270001, true}, Step{275000, false}}) {
      EXPECT_EQ(bar.ShowsSunset(s.at), s.sunset) << s.at;
   }
}

TEST(StatusTopPortrait, IconsStandRightAlignedThreePixelsApart)
{
   const QRectF rect(452.25, 0, 64.8, 24);
   const std::vector<QRectF> one = StatusTopPortrait::PlaceIcons(rect, 3.6f, {QSizeF(17, 16.8)});
   ASSERT_EQ(one.size(), 1u);
   // The right edge is 452.25 + 64.8 = 517.05; less 3 it is 514.05, cut to the whole pixel 514.
   EXPECT_FLOAT_EQ(static_cast<float>(one[0].right()), static_cast<float>(static_cast<int>(rect.right() - 3.0)));
   EXPECT_FLOAT_EQ(static_cast<float>(one[0].top()), 3.6f);
   const std::vector<QRectF> three = StatusTopPortrait::PlaceIcons(rect, 0.0f,
                                                                   {QSizeF(17, 16), QSizeF(10, 16), QSizeF(20, 16)});
   ASSERT_EQ(three.size(), 3u);
   // The list runs from right to left: the first icon covers 497 to 514, the second ends at 494
   // and the third at 481.
   EXPECT_DOUBLE_EQ(three[1].right(), three[0].left() - 3.0);
   EXPECT_DOUBLE_EQ(three[2].right(), three[1].left() - 3.0);
}

class StatusPortraitFamily : public itemtest::PixelProbe
{
protected:
   StatusPortraitFamily()
   {
      Width = 600;
      Height = 60;
   }
};

// Every battery state must leave the picture unchanged in the icon area: a battery icon would be
// placed left of the GNSS icon, in the strip that is checked to be empty.
TEST_F(StatusPortraitFamily, OnlyTheGnssIconAndNoBatteryInAnyState)
{
   for (int battery : {0, 1, 2, 3, 4}) {
      SCOPED_TRACE(battery);
      parameter::ParameterContainer parameters;
      FakeBattery source;
      source.battery = battery;
      StatusTopPortrait bar(StatusTopPortrait::AzimuthPosition::Centre, 600, parameters, &source);
      const QImage frame = Draw(bar);
      // The icon rectangle: from anchor 7 (x 452.25), 0.4 k wide, k = 162.
      const float right = 452.25f + 0.4f * 162.0f;
      // Cut to a whole pixel as PlaceIcons does: 517.05 - 3 gives 514. The icon is probed from x
      // 498 to 511 and the empty strip from 453 to 493, so the few pixels between them allow for
      // the icon's width.
      const int edge = static_cast<int>(right - 3.0f);
      EXPECT_GT(Count(frame, QRect(edge - 16, 2, 14, 20), Shade::Any), 10) << "the GNSS icon";
      EXPECT_EQ(Count(frame, QRect(453, 0, edge - 20 - 453, 24), Shade::Any), 0) << "nothing left of it";
      EXPECT_EQ(Count(frame, QRect(edge + 1, 0, 600 - edge - 1, 20), Shade::Any) > 0, true)
         << "the time field stands right of the icons";
   }
}

// The fields in the order the bar writes them: bearing, the ETA at the next
// waypoint with its name cut to 7 characters and "..", dashes where the
// destination has no time, local time, sunset and the azimuth.
TEST_F(StatusTopFamily, FieldsReadInTheirOrder)
{
   parameter::ParameterContainer parameters;
   FakeStatus source;
   source.targets.bearing = "123";
   // Both the seconds and the text are needed, since 0 seconds would show dashes in place of
   // "12:10".
   source.targets.nextSeconds = 600.0f;
   source.targets.nextEta = "12:10";
   source.targets.nextName = "ABCDEFGHIJ";
   StatusTop item(StatusTop::AzimuthPosition::Centre, 800, parameters, &source);
   const std::vector<std::string> texts = Texts(item);
   // Guards the step of two past the start below. The first two texts are counted here but not
   // compared.
   ASSERT_EQ(texts.size(), 9u);
   EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()),
             (std::vector<std::string>{"123", "12:10", "ABCDEFG..", "  - - -", "12:00", "18:00", "090"}));
}

} // namespace statustoptest
