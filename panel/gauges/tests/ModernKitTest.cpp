// The modern drawing kit: pointer tips, bug notches, scale steps that end
// for any value, and two-size figures read back from a real context.

#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "panel/items/tests/support/PixelProbe.h"

#include <cmath>

namespace {

using itemtest::Shade;
using panel::TipPosition;
using panel::modern::Font;
using panel::modern::GetScaleSteps;
using panel::modern::IsMultiple;
using panel::modern::MakeBugPolygon;
using panel::modern::MakePointerPolygon;
using panel::modern::TwoSizeText;

// 120 degrees in radians, the full angle of a tip. Half of it is 60 degrees, whose tangent, about
// 1.732, gives the depths expected below.
constexpr float Tip120 = 2.0943952f;

TEST(ModernKit, PointerTipIsPoint2887OfItsSide)
{
   struct Case
   {
      TipPosition tip;
      QRectF box; // the box without the tip
   };
   // Half the side divided by tan 60 degrees is 0.28867513 of the side. A left or right tip stands
   // on the height of 60 and takes 17.32 from the width; a top or bottom tip stands on the width
   // of 100 and takes 28.87 from the height, leaving a box 31.13 high.
   const double l = 0.28867513 * 60; // the side carrying the tip is 60 long
   const double t = 0.28867513 * 100;
   const Case cases[] = {
      {TipPosition::Left, QRectF(l, 0, 100 - l, 60)},
      {TipPosition::Right, QRectF(0, 0, 100 - l, 60)},
      {TipPosition::Bottom, QRectF(0, 0, 100, 60 - t)},
      {TipPosition::Top, QRectF(0, t, 100, 60 - t)},
   };
   for (const Case& c : cases) {
      const auto [polygon, box] = MakePointerPolygon(QSizeF(100, 60), c.tip, Tip120);
      EXPECT_EQ(polygon.size(), 5);
      EXPECT_NEAR(box.x(), c.box.x(), 1e-3);
      EXPECT_NEAR(box.y(), c.box.y(), 1e-3);
      EXPECT_NEAR(box.width(), c.box.width(), 1e-3);
      EXPECT_NEAR(box.height(), c.box.height(), 1e-3);
   }
   // The notch is shallower than a tip across the whole side: 6 over 1.732 is 3.46, so the first
   // point must lie at x 6.54. The two points more than a pointer's five come with the notch.
   const auto [bug, depth] = MakeBugPolygon(QSizeF(10, 24), TipPosition::Right, Tip120);
   EXPECT_EQ(bug.size(), 7);
   // 24 / 4 is a division of integers that happens to be exact. A side that isn't a multiple of 4
   // would lose its remainder here.
   EXPECT_NEAR(depth, 24 / 4 / std::tan(Tip120 / 2), 1e-4); // a quarter of the side over tan 60 degrees
   EXPECT_NEAR(bug.front().x(), 10 - depth, 1e-4);
}

TEST(ModernKit, ScaleStepsEndForAnyValue)
{
   // Multiples from the first not below the start, a hair's tolerance.
   EXPECT_EQ(GetScaleSteps(3.0f, 21.0f, 5.0f, 100), (std::vector<double>{5, 10, 15, 20}));
   // The start lies about 0.00001 above 5, yet 5 must still be listed. Rounding strictly up would
   // begin at 10.
   EXPECT_EQ(GetScaleSteps(5.00001f, 10.0f, 5.0f, 100), (std::vector<double>{5, 10}));
   EXPECT_EQ(GetScaleSteps(-120.0f, 0.0f, 50.0f, 100), (std::vector<double>{-100, -50, 0}));
   // Values where adding a step changes nothing still end: at most what fits.
   EXPECT_EQ(GetScaleSteps(9.99e20f, 1e21f, 5.0f, 12).size(), 12u);
   // Floats near 1e9 are 64 apart, so a step of 5 would vanish in float arithmetic. The range
   // holds about 200 multiples, and the last argument caps the list at 30.
   EXPECT_EQ(GetScaleSteps(1e9f, 1e9f + 1000.0f, 5.0f, 30).size(), 30u);
   // Comparisons with NaN are false, so a loop could neither start nor stop properly on it; an
   // empty list is the required answer.
   EXPECT_TRUE(GetScaleSteps(NAN, 10.0f, 5.0f, 30).empty());
   EXPECT_TRUE(IsMultiple(100.0f, 10.0f));
   EXPECT_FALSE(IsMultiple(95.0f, 10.0f));
}

class KitFamily : public itemtest::PixelProbe
{
};

TEST_F(KitFamily, ThreeFiguresAreAllSmall)
{
   panel::PainterGL& painter = Painter();
   const TwoSizeText text(&painter, Font::Pointer, Font::PointerSmall);
   // With an empty large box the count for "500" would be zero whatever was drawn, so the case
   // would prove nothing.
   ASSERT_GT(text.GetLargeRect().width(), 0);
   struct Case
   {
      const char* text;
      bool large;
   };
   for (const Case& c : {Case{"12500", true}, Case{"500", false}}) {
      SCOPED_TRACE(c.text);
      // The item draws the text with its united box's left edge at x 20.
      struct Writer : panel::AbstractItem
      {
         Writer(const TwoSizeText& t, const char* s)
            : AbstractItem(QStringLiteral("w"), QRect(0, 0, 200, 120)), two(t), text(s)
         {
         }
         void PrepareDraw(panel::PainterGL*) override {}
         void Draw(panel::PainterGL* p) override
         {
            AbstractItem::Draw(p);
            two.Draw(p, text, QPointF(20, 60), 0.0f);
         }
         // Held by reference: the text object must outlive the writer, as it does here by being
         // declared before the loop.
         const TwoSizeText& two;
         const char* text;
      } writer(text, c.text);
      const QImage frame = Draw(writer);
      const QRectF united = text.GetUnitedRect();
      // The boxes are relative to the text's own origin. This shift brings the united box's left
      // edge to x 20 and its vertical middle to y 60, the point handed to Draw().
      const double dx = 20 - united.x();
      const double dy = 60 - (united.y() + 0.5 * united.height());
      // Widened outward to whole pixels, so that strokes on a fractional edge are still counted.
      const QRect large = text.GetLargeRect().translated(dx, dy).toAlignedRect();
      const QRect small = text.GetSmallRect().translated(dx, dy).toAlignedRect();
      EXPECT_EQ(Count(frame, large, Shade::White) > 0, c.large);
      EXPECT_GT(Count(frame, small, Shade::White), 0);
   }
}

TEST_F(KitFamily, TorqueArrowsBlinkAndShowNothingWithoutTorque)
{
   using vazu::autopilot::TorqueStatus;
   const panel::modern::TorqueArrows arrows = panel::modern::PrepareTorqueArrows(&Painter(), 40.0f);
   // The rectangle is centred on the origin, so the point given to DrawTorqueArrow() is the
   // arrow's middle: at (100, 60) it covers x 82 to 118 and y 40 to 80.
   EXPECT_EQ(arrows.rect, QRectF(-18, -20, 36, 40));
   struct Case
   {
      TorqueStatus status;
      std::uint32_t clock; // bit 0x400 set: the dark half
      Shade shade;
      bool shown;
   };
   // The first case is in the lit half and has no torque; the last has the torque of the second
   // but falls in the dark half. So status and clock are each shown to hide the arrow by
   // themselves.
   const Case cases[] = {
      {TorqueStatus::None, 0x10000, Shade::Any, false},
      {TorqueStatus::StrongPositive, 0x10000, Shade::Red, true},
      {TorqueStatus::ModerateNegative, 0x10000, Shade::Yellow, true},
      {TorqueStatus::StrongPositive, 0x10400, Shade::Any, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.status));
      // The blink's phase comes from the clock, so the fake one has to be in place before the
      // arrow is drawn.
      common::FakeMonotonicClock clock(c.clock);
      struct Arrow : panel::AbstractItem
      {
         Arrow(const panel::modern::TorqueArrows& a, TorqueStatus s)
            : AbstractItem(QStringLiteral("a"), QRect(0, 0, 200, 120)), arrows(a), status(s)
         {
         }
         void PrepareDraw(panel::PainterGL*) override {}
         void Draw(panel::PainterGL* p) override
         {
            AbstractItem::Draw(p);
            panel::modern::DrawTorqueArrow(p, arrows.rect, QPointF(100, 60), status, vazu::autopilot::Axis::Roll,
                                           arrows.yellow, arrows.red);
         }
         const panel::modern::TorqueArrows& arrows;
         TorqueStatus status;
      } arrow(arrows, c.status);
      const QImage frame = Draw(arrow);
      EXPECT_EQ(Count(frame, QRect(80, 40, 40, 40), c.shade) > 20, c.shown);
   }
}

} // namespace
