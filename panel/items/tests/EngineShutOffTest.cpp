// The engine cool-down notice: when it shows, the ring's colour and span,
// a countdown length of 0, and which gestures dismiss the advice.

#include "panel/items/engine/EngineShutOff.h"

#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engineshutofftest {

using panel::item::EngineShutOff;
using Ring = EngineShutOff::Ring;

// Dismiss counts the call and also sets state 0, so a dismissed notice hides as it would with a
// real countdown ended. The defaults describe a notice that is showing, half way through: 60 of
// 120.
class FakeCoolDown : public panel::item::AbstractCoolDownSource
{
public:
   int GetState() const override { return state; }
   int GetRemaining() const override { return remaining; }
   int GetCountdown() const override { return countdown; }
   void Dismiss() override
   {
      ++dismissed;
      state = 0;
   }

   int state = 2;
   int remaining = 60;
   int countdown = 120;
   int dismissed = 0;
};

TEST(EngineShutOff, ShownOnlyWhileCountingDown)
{
   FakeCoolDown advice;
   EngineShutOff notice(&advice);
   EXPECT_EQ(notice.GetName(), QStringLiteral("ShutOff"));
   // One notice serves all three states: it asks the source on each IsVisible call, so changing
   // the field is enough.
   for (const auto& [state, shown] : {std::pair{0, false}, {1, false}, {2, true}}) {
      advice.state = state;
      EXPECT_EQ(notice.IsVisible(), shown) << state;
   }
}

TEST(EngineShutOff, RingColourAndFraction)
{
   struct Case
   {
      int remaining, countdown;
      float fraction;
      Ring ring;
   };
   // Both limits belong to yellow: 36 of 120 is exactly 0.3 and 12 of 120 exactly 0.1, while 6 of
   // 120 (0.05) is already blue.
   for (const Case& c :
        {Case{120, 120, 1.0f, Ring::Red}, Case{36, 120, 0.3f, Ring::Yellow}, Case{6, 120, 0.05f, Ring::Blue},
         Case{60, 120, 0.5f, Ring::Red}, Case{12, 120, 0.1f, Ring::Yellow}}) {
      const std::optional<float> f = EngineShutOff::Fraction(c.remaining, c.countdown);
      // Must stop the test when empty, because the next line dereferences the optional.
      ASSERT_TRUE(f.has_value());
      EXPECT_FLOAT_EQ(*f, c.fraction);
      EXPECT_EQ(EngineShutOff::RingOf(*f), c.ring) << c.remaining;
   }
   // A countdown length of 0 has no fraction: never a NaN or infinite arc.
   EXPECT_FALSE(EngineShutOff::Fraction(30, 0).has_value());
   EXPECT_FALSE(EngineShutOff::Fraction(0, 0).has_value());
   // A negative length is refused like 0, where a plain division would give a negative fraction.
   EXPECT_FALSE(EngineShutOff::Fraction(5, -3).has_value());
}

TEST(EngineShutOff, APanOfMoreThanTenPixelsOrALongTouchDismisses)
{
   struct Case
   {
      QPoint to;
      int dismissed;
   };
   // The distance is |dx| + |dy| and has to exceed 10. (106,105) gives 6 + 5 = 11 and dismisses,
   // though the straight line is under 8 pixels; (105,105) and (100,90) give exactly 10 and do
   // not. The pan is consumed either way.
   for (const Case& c :
        {Case{QPoint(106, 105), 1}, Case{QPoint(105, 105), 0}, Case{QPoint(89, 100), 1}, Case{QPoint(100, 90), 0}}) {
      FakeCoolDown advice;
      EngineShutOff notice(&advice);
      EXPECT_TRUE(notice.OnPan(QPoint(100, 100), c.to));
      EXPECT_EQ(advice.dismissed, c.dismissed) << c.to.x() << "," << c.to.y();
   }
   FakeCoolDown advice;
   EngineShutOff notice(&advice);
   // The pressed state starts with the touch and has to be cleared by both ways it can end, a
   // plain touch and a long one.
   EXPECT_TRUE(notice.OnTouchStart(QPoint(5, 5)));
   EXPECT_TRUE(notice.IsPressed());
   EXPECT_TRUE(notice.OnTouch(QPoint(5, 5)));
   EXPECT_FALSE(notice.IsPressed());
   EXPECT_EQ(advice.dismissed, 0) << "a plain touch dismisses nothing";
   EXPECT_TRUE(notice.OnTouchStart(QPoint(5, 5)));
   EXPECT_TRUE(notice.OnLongTouch(QPoint(5, 5)));
   EXPECT_EQ(advice.dismissed, 1);
   EXPECT_FALSE(notice.IsPressed());
}

class CoolDownRing : public itemtest::PixelProbe
{
protected:
   CoolDownRing()
   {
      Width = 180;
      Height = 150;
   }
   // Pixels of the shade on the ring at degrees clockwise from the top.
   int On(const QImage& frame, float degrees, itemtest::Shade shade) const
   {
      // Sine goes to x and minus cosine to y because y grows downwards. With a 180 x 150 item the
      // radius is 45 and the centre (90,90), so 0 degrees lies at (90,45) and 90 degrees at
      // (135,90).
      const float a = degrees * std::numbers::pi_v<float> / 180.0f;
      const float r = 0.3f * static_cast<float>(Height);
      const float cx = Width * 0.5f;
      const float cy = Height * 0.5f + static_cast<float>(Height / 10);
      const QPoint p(static_cast<int>(cx + r * std::sin(a)), static_cast<int>(cy - r * std::cos(a)));
      // Looks at 5 x 5 pixels around the point, so that rounding to whole pixels cannot miss the
      // ring.
      return Count(frame, QRect(p - QPoint(2, 2), QSize(5, 5)), shade);
   }
};

TEST_F(CoolDownRing, AYellowRingOver108DegreesAndNoneWithoutACountdown)
{
   FakeCoolDown advice;
   advice.remaining = 36; // 0.3 of 120 s
   EngineShutOff notice(&advice);
   notice.SetGeometry(QRect(0, 0, Width, Height));
   QImage frame = Draw(notice);
   // The arc spans 0.3 * 360 = 108 degrees clockwise from the top. 54 is its middle, while 160 and
   // 270 lie well beyond its end.
   EXPECT_GT(On(frame, 54.0f, itemtest::Shade::Yellow), 3);
   EXPECT_EQ(On(frame, 160.0f, itemtest::Shade::Yellow), 0);
   EXPECT_EQ(On(frame, 270.0f, itemtest::Shade::Yellow), 0);

   advice.countdown = 0;
   frame = Draw(notice);
   for (float degrees : {10.0f, 90.0f, 180.0f, 270.0f}) {
      // White is subtracted, so only coloured pixels count as a ring.
      EXPECT_EQ(On(frame, degrees, itemtest::Shade::Any) - On(frame, degrees, itemtest::Shade::White), 0) << degrees;
   }
   // The seconds still show in the centre.
   const QPoint centre(Width / 2, Height / 2 + Height / 10);
   EXPECT_GT(Count(frame, QRect(centre - QPoint(15, 12), QSize(30, 24)), itemtest::Shade::White), 10);
}

TEST_F(CoolDownRing, TheNoticeReadsCoolingDownAndTheSecondsLeft)
{
   FakeCoolDown advice;
   advice.remaining = 42;
   EngineShutOff notice(&advice);
   notice.SetGeometry(QRect(0, 0, Width, Height));
   EXPECT_EQ(Texts(notice), (std::vector<std::string>{"Cooling down ...", "42"}));
}

} // namespace engineshutofftest
