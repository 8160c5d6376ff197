// The directional gyro: its rose, the heading bug where the reference puts
// it, the bug a long touch sets, the title, "Not moving" and the cross.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"
#include "panel/items/gyro/DirectionalGyro.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <QtMath>

#include <cmath>
#include <optional>

namespace gyrotest {

using itemtest::Shade;
using panel::item::GyroDirectionalGaugeRound;
using vazu::AzimuthMode;
using vazu::AzimuthRef;

float Rad(float degrees)
{
   return qDegreesToRadians(degrees);
}

// Converts both angles from degrees to the radians the gauge works in, and stamps the sample with
// the monotonic time of this call. A test with a fake clock therefore creates the clock first, or
// the sample's age would be measured against a different time base.
vazu::AzimuthData Azimuth(float degrees, AzimuthRef reference, AzimuthMode mode, float declination = 0.0f,
                          bool moving = true)
{
   vazu::AzimuthData a;
   a.azimuth = Rad(degrees);
   a.time = common::GetMonotonicMs();
   a.declination = Rad(declination);
   a.reference = reference;
   a.mode = mode;
   a.moving = moving;
   return a;
}

// Hands the gauge whatever the test last stored in its fields, angles in radians. SetHeadingBug
// records into its own field and leaves desired alone, so a touch does not move the bug that a
// later draw would show.
class FakeHeading : public panel::item::AbstractHeadingSource
{
public:
   vazu::AzimuthData GetAzimuthData() const override { return azimuth; }
   float GetDesiredAzimuth() const override { return desired; }
   void SetHeadingBug(float bug) override { set = bug; }
   vazu::AzimuthData azimuth;
   float desired = 0.0f;
   // Empty until the gauge sets a bug, which keeps "no bug set" apart from a bug set to 0, due
   // north.
   std::optional<float> set;
};

TEST(DirectionalGyro, RoseTicksLabelsAndTitles)
{
   FakeHeading heading;
   const GyroDirectionalGaugeRound gyro(&heading, nullptr);
   EXPECT_EQ(gyro.GetName(), QStringLiteral("direction indicator"));
   EXPECT_EQ(gyro.GetSize(), QSize(200, 200));
   // A radius of 89 in a 200 pixel square puts the ring's right end at x 189. The tick lengths
   // below and the touch points and pixel probes of the later tests are written for this radius.
   const int r = gyro.GetRadius();
   EXPECT_EQ(r, 89);
   struct Tick
   {
      int degrees;
      int length;
      float width;
   };
   // The coarsest step that divides the angle decides: 90 is also a multiple of 30, 10 and 5 but
   // gets the length 11 of a cardinal point, not 8. 355 has only the 5 degree step, so it looks
   // like 5.
   for (const Tick& t :
        {Tick{0, 11, 6}, Tick{90, 11, 6}, Tick{30, 8, 4}, Tick{10, 7, 3}, Tick{5, 3, 3}, Tick{355, 3, 3}}) {
      EXPECT_EQ(GyroDirectionalGaugeRound::TickLength(t.degrees, r), t.length) << t.degrees;
      EXPECT_FLOAT_EQ(GyroDirectionalGaugeRound::TickWidth(t.degrees), t.width) << t.degrees;
   }
   // Cardinal points get their letter, the others their tens of degrees: 120 reads "12".
   EXPECT_STREQ(GyroDirectionalGaugeRound::RoseLabel(90), "E");
   EXPECT_STREQ(GyroDirectionalGaugeRound::RoseLabel(120), "12");
   EXPECT_STREQ(GyroDirectionalGaugeRound::RoseLabel(330), "33");
   EXPECT_STREQ(GyroDirectionalGaugeRound::Title(Azimuth(90, AzimuthRef::TrueNorth, AzimuthMode::Heading)),
                "True Heading");
   EXPECT_STREQ(GyroDirectionalGaugeRound::Title(Azimuth(90, AzimuthRef::MagneticNorth, AzimuthMode::Track)),
                "Magnetic Track");

   // "Not moving" for a track source standing, in the blink's bright half.
   const auto standing = Azimuth(0, AzimuthRef::TrueNorth, AzimuthMode::Track, 0, false);
   EXPECT_TRUE(GyroDirectionalGaugeRound::ShowsNotMoving(standing, true));
   EXPECT_FALSE(GyroDirectionalGaugeRound::ShowsNotMoving(standing, false));
   // Standing and in the bright half as above, so the Heading mode alone must suppress the notice.
   EXPECT_FALSE(GyroDirectionalGaugeRound::ShowsNotMoving(
      Azimuth(0, AzimuthRef::TrueNorth, AzimuthMode::Heading, 0, false), true));
}

// The two functions convert in opposite directions. BugOnRose takes the declination off a true
// bearing when the rose is magnetic: 100 - 3 = 97, and 2 - (-5) = 7. BugFromTouch adds the
// displayed azimuth, the touch angle and the declination: 90 + 90 + 3 = 183. With a true reference
// no declination enters.
TEST(DirectionalGyro, BugOnTheRoseAndFromATouch)
{
   struct Case
   {
      const char* what;
      vazu::AzimuthData azimuth;
      float desired;    // true
      float onRose;     // display reference
      float touchAngle; // clockwise from the top
      float set;        // true
   };
   const Case cases[] = {
      {"true heading", Azimuth(0, AzimuthRef::TrueNorth, AzimuthMode::Heading), 100, 100, 90, 90},
      {"magnetic, declination +3", Azimuth(90, AzimuthRef::MagneticNorth, AzimuthMode::Heading, 3), 100, 97, 90, 183},
      {"magnetic track, west declination", Azimuth(350, AzimuthRef::MagneticNorth, AzimuthMode::Track, -5), 2, 7, 20,
       5},
      {"true track past north", Azimuth(300, AzimuthRef::TrueNorth, AzimuthMode::Track), 300, 300, 90, 30},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_NEAR(GyroDirectionalGaugeRound::BugOnRose(c.azimuth, Rad(c.desired)), Rad(c.onRose), 1e-5);
      // The comparison knows nothing of full turns, so the result must already be reduced to one:
      // 350 + 20 - 5 = 365 has to come back as 5, and 300 + 90 = 390 as 30.
      EXPECT_NEAR(GyroDirectionalGaugeRound::BugFromTouch(c.azimuth, Rad(c.touchAngle)), Rad(c.set), 1e-5);
   }
}

// The bug a long touch sets is where the pilot touched the turned rose,
// whatever the rose shows: the displayed azimuth plus the touch angle, kept
// true.
TEST(DirectionalGyro, ALongTouchOnTheRingSetsTheBugWhereTheRoseShowsIt)
{
   common::FakeMonotonicClock clock(0x100000);
   FakeHeading heading;
   heading.azimuth = Azimuth(90, AzimuthRef::MagneticNorth, AzimuthMode::Heading, 3);
   GyroDirectionalGaugeRound gyro(&heading, nullptr);
   struct Case
   {
      QPoint point;
      bool handled;
      float set;
   };
   // Angles run clockwise from the top about the centre (100, 100), and the rose adds 90 + 3 = 93.
   // The left end is 270, so 363 becomes 3; the bottom is 180, giving 273. Inside the ring the
   // limit lies between 20 pixels, which is taken, and 23, which is refused.
   const Case cases[] = {
      {QPoint(100 + 89, 100), true, 183},     // the ring's right end
      {QPoint(100, 100 - 89 + 20), true, 93}, // the top, 20 inside (R / 4 is 22)
      {QPoint(100 - 89 - 10, 100), true, 3},  // the left end, 10 outside
      {QPoint(100, 100 + 89), true, 273},     // the bottom
      {QPoint(100, 100), false, 0},           // the centre
      {QPoint(100 + 89 - 23, 100), false, 0}, // too far inside
   };
   for (const Case& c : cases) {
      // Without the reset, a bug left by an earlier case would make an ignored touch look as if it
      // had set one.
      heading.set.reset();
      EXPECT_EQ(gyro.OnLongTouch(c.point), c.handled) << c.point.x() << ',' << c.point.y();
      // Stops the test before the optional is dereferenced empty, and shows that a refused touch
      // also leaves the source untouched.
      ASSERT_EQ(heading.set.has_value(), c.handled);
      if (c.handled) {
         EXPECT_NEAR(qRadiansToDegrees(*heading.set), c.set, 1e-3) << c.point.x() << ',' << c.point.y();
      }
   }
}

class GyroFamily : public itemtest::PixelProbe
{
protected:
   // The canvas has the gauge's own size, so the probe rectangles below can be given in the
   // gauge's coordinates.
   GyroFamily()
   {
      Width = 200;
      Height = 200;
   }

   // The bug's orange.
   static int Orange(const QImage& image, const QRect& rect)
   {
      int n = 0;
      // Clipped to the image, because pixelColor gives no valid colour outside it. QRect's right
      // and bottom are inclusive, hence the <= in the loops; an empty intersection runs neither.
      const QRect r = rect.intersected(image.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Green between 101 and 189 separates the orange from pure red below and yellow above,
            // and the low blue keeps out white.
            n += c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 60 ? 1 : 0;
         }
      }
      return n;
   }
};

TEST_F(GyroFamily, RoseTurnsBugStandsAndStaleIsCrossed)
{
   struct Case
   {
      const char* what;
      vazu::AzimuthData azimuth;
      float desired;
      std::uint32_t age;
      bool bugTop;
      bool bugRight;
      bool labelTop;
   };
   common::FakeMonotonicClock clock(0x100000);
   // The bug stands at its rose value less the displayed azimuth: 135 - 45 = 90 is on the right,
   // and 100 - 3 - 97 = 0 on top. Labels come every 30 degrees, so at 45 the nearest are 15 away,
   // while at 97 and 7 one is only 7 away. The stale case still expects its bug and label under
   // the cross.
   const Case cases[] = {
      {"true heading 90, bug 90", Azimuth(90, AzimuthRef::TrueNorth, AzimuthMode::Heading), 90, 0, true, false, true},
      {"true heading 45: no label at the top", Azimuth(45, AzimuthRef::TrueNorth, AzimuthMode::Heading), 135, 0, false,
       true, false},
      {"magnetic 97 with +3: the bug for 100 on top", Azimuth(97, AzimuthRef::MagneticNorth, AzimuthMode::Heading, 3),
       100, 0, true, false, true},
      {"magnetic 7 with +3: the bug for 100 on the right",
       Azimuth(7, AzimuthRef::MagneticNorth, AzimuthMode::Heading, 3), 100, 0, false, true, true},
      {"stale", Azimuth(0, AzimuthRef::TrueNorth, AzimuthMode::Heading), 0, 2501, true, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      FakeHeading heading;
      heading.azimuth = c.azimuth;
      // Replaces the stamp from Azimuth with one of the wanted age. The clock's start of 0x100000
      // is far above 2501, so the unsigned subtraction cannot wrap.
      heading.azimuth.time = clock.Now() - c.age;
      heading.desired = Rad(c.desired);
      GyroDirectionalGaugeRound gyro(&heading, nullptr);
      const QImage frame = Draw(gyro);
      // The bug sits just inside the ring, 11 to 24 pixels from the edge.
      EXPECT_EQ(Orange(frame, QRect(95, 10, 10, 16)) > 5, c.bugTop);
      // The top probe turned by a quarter: y 10 to 25 becomes x 174 to 189 in a frame 200 wide.
      EXPECT_EQ(Orange(frame, QRect(174, 95, 16, 10)) > 5, c.bugRight);
      // A label's glyphs below the top tick, within 7 degrees of it (the tick itself is white too).
      EXPECT_EQ(Count(frame, QRect(92, 28, 16, 18), Shade::White) > 5, c.labelTop);
      // The cross over the rose's inner square, from (37, 37).
      EXPECT_EQ(Count(frame, QRect(38, 38, 5, 5), Shade::Red) > 0, c.age > 2500);
   }
}

TEST_F(GyroFamily, NotMovingBlinksForATrackSourceStanding)
{
   // Bit 0x400 of the millisecond clock is the blink, so it changes every 1024 ms. Each pass has
   // its own clock, and the sample is stamped under it.
   for (const std::uint32_t bit : {0x400u, 0u}) {
      common::FakeMonotonicClock clock(0x100000 | bit);
      FakeHeading heading;
      heading.azimuth = Azimuth(45, AzimuthRef::TrueNorth, AzimuthMode::Track, 0, false);
      GyroDirectionalGaugeRound gyro(&heading, nullptr);
      const QImage frame = Draw(gyro);
      EXPECT_EQ(Count(frame, QRect(72, 55, 56, 10), Shade::White) > 10, bit != 0) << bit;
   }
}

TEST(GyroCatalogue, TheClassicCentresGyroReadsTheHeadingSource)
{
   FakeHeading heading;
   panel::item::Inputs inputs;
   // The item returned by Make lives until the end of the full expression, so the cast pointer may
   // be compared here but not kept.
   EXPECT_EQ(
      dynamic_cast<GyroDirectionalGaugeRound*>(panel::item::Make(panel::item::Kind::DirectionalGyro, inputs).get()),
      nullptr)
      << "its frame without a source";
   inputs.heading = &heading;
   EXPECT_NE(
      dynamic_cast<GyroDirectionalGaugeRound*>(panel::item::Make(panel::item::Kind::DirectionalGyro, inputs).get()),
      nullptr);
}

// The title, then the rose's labels from the top clockwise, then the notice
// of a track source standing, in the rose's font.
TEST_F(GyroFamily, TitleRoseLabelsAndNotMovingRead)
{
   // The blink bit is set in this time; with it clear the notice would be missing and the list
   // would have 13 texts, not 14.
   common::FakeMonotonicClock clock(0x100400);
   FakeHeading heading;
   heading.azimuth = Azimuth(0, AzimuthRef::MagneticNorth, AzimuthMode::Track, 0, false);
   GyroDirectionalGaugeRound gyro(&heading, nullptr);
   const std::vector<panel::PainterGL::LoggedText> texts = LoggedTexts(gyro);
   std::vector<std::string> read;
   for (const auto& t : texts) {
      read.push_back(t.text);
   }
   EXPECT_EQ(read, (std::vector<std::string>{"Magnetic Track", "N", "3", "6", "E", "12", "15", "S", "21", "24", "W",
                                             "30", "33", "Not moving"}));
   // The notice is written in the rose's font, the title in the smaller.
   ASSERT_EQ(texts.size(), 14u);
   EXPECT_FLOAT_EQ(texts.back().pixelSize, texts[1].pixelSize);
   EXPECT_FLOAT_EQ(texts[1].pixelSize, static_cast<float>(panel::Commons::GetFontHeight(panel::FontSize::Medium)));
   EXPECT_FLOAT_EQ(texts[0].pixelSize, static_cast<float>(panel::Commons::GetFontHeight(panel::FontSize::Small)));
   // The same gauge is drawn again after the source changed, so the title must follow the source
   // at each draw and not stay as it was at construction.
   heading.azimuth = Azimuth(0, AzimuthRef::TrueNorth, AzimuthMode::Heading);
   EXPECT_EQ(Texts(gyro).front(), "True Heading");
}

} // namespace gyrotest
