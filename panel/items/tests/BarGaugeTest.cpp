// The bar gauges: where each value's bar lies, the sizes they ask for, the
// red value's blink and the stale cross.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/param/Bar.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <vector>

namespace {

using itemtest::Shade;
using panel::item::param::BarHorizontal;
using panel::item::param::BarVertical;
using parameter::Function;
using testsupport::Feed;

// Fixture for sizes that depend on the screen scale. The screen size is static state shared with
// other tests, so it is set anew before each one; the expected pixels below hold for 800 by 600.
class BarGeometry : public testing::Test
{
protected:
   void SetUp() override { panel::Commons::SetScreenSize(QSize(800, 600)); }
};

// Six bars on 100 columns lie 17 apart, from 7 to 92, so both margins are equal to within a pixel.
// With a half thickness of 5 each bar takes 10 columns and 7 stay free between neighbours.
TEST_F(BarGeometry, BarsAreCentredInTheItem)
{
   struct Case
   {
      int count;
      bool vertical;
      QSize size;
      int halfThickness;
      std::vector<int> centres; // x of upright bars, y of lying ones
   };
   const Case cases[] = {
      {1, true, QSize(100, 200), 17, {50}},
      {6, true, QSize(100, 200), 5, {7, 24, 41, 58, 75, 92}},
      {1, false, QSize(300, 40), 8, {20}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.count);
      Feed feed;
      // No value is ever set: the layout follows from the count and the item's size alone.
      const parameter::Parameter p = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, c.count);
      std::unique_ptr<panel::item::param::AbstractBar> bar;
      if (c.vertical) {
         auto v = std::make_unique<BarVertical>(&p);
         v->SetGeometry(QRect(QPoint(0, 0), c.size));
         // The rectangles come first, since the bars are laid out inside them.
         v->ArrangeRects();
         v->CreateBarGeometry();
         // The layout calls are made on the concrete class before this move; from here on, both
         // kinds are read through their common base.
         bar = std::move(v);
      } else {
         auto h = std::make_unique<BarHorizontal>(&p);
         h->SetGeometry(QRect(QPoint(0, 0), c.size));
         h->ArrangeRects();
         h->CreateBarGeometry();
         bar = std::move(h);
      }
      EXPECT_EQ(bar->GetBar().halfThickness, static_cast<float>(c.halfThickness));
      for (std::size_t i = 0; i < c.centres.size(); ++i) {
         const auto b = bar->GetBar(static_cast<int>(i));
         EXPECT_FLOAT_EQ(c.vertical ? b.x : b.y, static_cast<float>(c.centres[i])) << i;
      }
      if (c.vertical) {
         // Rows grow downwards, so a bar that starts at the graphic's bottom needs a negative dy
         // to rise.
         EXPECT_FLOAT_EQ(bar->GetBar().y, static_cast<float>(bar->GetGraphicRect().bottom())) << "grows upwards";
         EXPECT_LT(bar->GetBar().dy, 0.0f);
      }
   }
}

TEST_F(BarGeometry, AspectRatiosAndSuggestedSizes)
{
   struct Case
   {
      int count;
      float horizontalAspect;
      float verticalAspect;
      int verticalWidth; // at screen scale 1
   };
   // The upright width grows by 6 for each value from a base of 40: one value gives 46, six give
   // 76. The lying bar's height follows the same step from 20, so six values ask for 56.
   const Case cases[] = {
      {1, 10.0f, 0.28f, 46},       {2, 10.0f, 0.28f, 52},      {3, 8.0f, 0.3f, 58},
      {4, 1.0f / 0.15f, 0.4f, 64}, {6, 1.0f / 0.2f, 0.6f, 76},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.count);
      Feed feed;
      const parameter::Parameter p = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, c.count);
      const BarHorizontal h(&p);
      const BarVertical v(&p);
      EXPECT_NEAR(h.GetAspectRatio(), c.horizontalAspect, 1e-4);
      EXPECT_NEAR(v.GetAspectRatio(), c.verticalAspect, 1e-4);
      EXPECT_EQ(v.SuggestWidth(300), c.verticalWidth);
      EXPECT_EQ(h.SuggestHeight(300), 6 * c.count + 20);
   }
}

// Adds nothing to the probe. It holds no frozen clock, so each case must put up its own before it
// feeds a value.
class BarFamily : public itemtest::PixelProbe
{
};

TEST_F(BarFamily, RedValueBlinksItsBarAndStaleCrossesTheItem)
{
   struct Case
   {
      const char* what;
      float value;
      std::uint32_t clock;
      bool fresh;
      bool redBar;
      bool cross;
   };
   const Case cases[] = {
      {"red, bright half", 900, 0x400, true, true, false},
      {"red, dark half: track only", 900, 0x000, true, false, false},
      {"green", 300, 0x000, true, false, false},
      {"stale", 300, 0x000, false, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // 0x100000 has no lower bits set, so the blink's phase comes from the case alone: 0x400 is
      // in the bright half, 0 in the dark one.
      common::FakeMonotonicClock clock(0x100000 + c.clock);
      Feed feed;
      if (c.fresh) {
         feed.Set(c.value);
      } else {
         // Writing the list directly goes past Set, so the value is there but does not count as
         // fresh.
         feed.values = {c.value};
      }
      parameter::Parameter p = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed);
      // Green reaches to 800 and red from there to 1000, so 300 is green and 900 red.
      testsupport::SetBands(p, 0, {{800, parameter::Color::Green}, {1000, parameter::Color::Red}});
      BarVertical bar(&p);
      bar.SetGeometry(QRect(0, 0, 100, 120));
      const QImage frame = Draw(bar);
      // The bar near its foot, around x 50: red only while the value shows.
      const int red = Count(frame, QRect(45, 55, 10, 10), Shade::Red);
      // The window has 100 pixels, so a bar of that colour must fill more than half of it; in the
      // dark half only the track is left there.
      EXPECT_EQ(red > 50, c.redBar) << red;
      const int green = Count(frame, QRect(45, 55, 10, 10), Shade::Green);
      // A stale item is judged by its cross alone, so the bar's green is not checked then.
      if (c.fresh) {
         EXPECT_EQ(green > 50, c.value < 800) << green;
      }
      // The cross's diagonal passes near the corner, away from the bar in the middle, so red here
      // cannot come from a red value.
      const int corner = Count(frame, QRect(6, 6, 8, 8), Shade::Red);
      EXPECT_EQ(corner > 0, c.cross) << corner;
   }
}

// More than four values (an engine's cylinders): the value row gives the
// smallest small at its left and the largest large at its right; up to four
// only the largest, in the middle.
TEST_F(BarFamily, ManyValuesShowTheSmallestLeftAndTheLargestRight)
{
   struct Case
   {
      std::initializer_list<float> values;
      std::vector<std::string> texts;
   };
   const Case cases[] = {
      {{520, 610, 480, 700, 655, 590, 530, 560}, {"480", "700"}},
      {{520, 610, 480, 700}, {"700"}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.values.size());
      common::FakeMonotonicClock clock(0x100000);
      Feed feed;
      feed.Set(c.values);
      parameter::Parameter p = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed,
                                                          static_cast<int>(c.values.size()));
      // All values lie below 800, in the green band, so no red blink can hide a figure.
      testsupport::SetBands(p, 0, {{800, parameter::Color::Green}, {1000, parameter::Color::Red}});
      BarVertical bar(&p);
      bar.SetGeometry(QRect(0, 0, 100, 120));
      const std::vector<panel::PainterGL::LoggedText> logged = LoggedTexts(bar);
      std::vector<std::string> texts;
      for (const auto& t : logged) {
         texts.push_back(t.text);
      }
      // Compares the whole list in drawing order: eight values give 480 and then 700, while four
      // give 700 alone and leave out their own smallest, 480.
      EXPECT_EQ(texts, c.texts);
      const QImage frame = Draw(bar);
      // The value row, rows 75 to 96: white figures at its sides or in its middle.
      const int left = Count(frame, QRect(0, 75, 30, 22), Shade::White);
      const int middle = Count(frame, QRect(38, 75, 24, 22), Shade::White);
      const int right = Count(frame, QRect(70, 75, 30, 22), Shade::White);
      if (c.texts.size() == 2) {
         EXPECT_LT(logged[0].pixelSize, logged[1].pixelSize) << "the smallest small, the largest large";
         EXPECT_GT(left, 10);
         EXPECT_GT(right, 10);
      } else {
         EXPECT_GT(middle, 10);
         // The sum is zero only if both sides are empty, so a single figure must stay within the
         // middle.
         EXPECT_EQ(left + right, 0);
      }
   }
}

TEST(BarCatalogue, TheStripsBarIsAnUprightBarOfItsParameter)
{
   parameter::ParameterContainer parameters;
   Feed feed;
   parameters.Insert(testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, 4));
   panel::item::Inputs inputs;
   inputs.parameters = &parameters;
   inputs.ids = {can::Id::EGT};
   const auto item = panel::item::Make(panel::item::Kind::StripBar, inputs);
   // The pointer cast gives null for any other class, and the ASSERT then ends the test before bar
   // is used.
   const auto* bar = dynamic_cast<const BarVertical*>(item.get());
   ASSERT_NE(bar, nullptr);
   // The strip's kind and the item's name are separate strings: "bar" for the strip, "vbar" for
   // the item.
   EXPECT_EQ(bar->GetStripKind(), QStringLiteral("bar"));
   EXPECT_EQ(bar->GetStripParameters(), std::vector<can::Id>{can::Id::EGT});
   EXPECT_EQ(bar->GetName(), QStringLiteral("vbar"));
}

} // namespace
