// The fuel level bar and the fuel computer box: where the tank bars and
// pointers stand, the pages and rows of the fuel computer, and which part
// each stale value crosses.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/Sources.h"
#include "panel/items/fuel/BarFuel.h"
#include "panel/items/fuel/FuelComputer.h"
#include "panel/items/tests/support/PaintedText.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterFunction.h"
#include "state/tests/support/ParameterFeed.h"

namespace fuelitemstest {

using itemtest::Shade;
using panel::item::param::BarFuel;
using panel::item::param::FuelComputer;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;

// The tanks and the total of an aircraft with one or two tanks of 100.
struct Tanks
{
   // The feeds stand before the container because the parameters made from them go on reading
   // them; the tests set the feeds long after the constructor has run.
   Feed tank1;
   Feed tank2;
   Feed total;
   parameter::ParameterContainer parameters;

   explicit Tanks(int count)
   {
      // The pairs hold pointers to the feeds, so each parameter is tied to the member itself and
      // not to a copy of it.
      for (const auto& [id, feed] : {std::pair{can::Id::FuelLevel1, &tank1}, std::pair{can::Id(669), &tank2}}) {
         parameter::Parameter p = testsupport::MakeParameter(id, Function::FuelQuantity, *feed);
         // Yellow runs from 0 to 20 and green from there to 100, so a level of 50 is half full and
         // green.
         testsupport::SetBands(p, 0, {{20, Color::Yellow}, {100, Color::Green}});
         // With one tank the second parameter is still inserted but marked as not displayable.
         // That flag is what brings the tank count down to 1.
         p.SetDisplayable(id == can::Id::FuelLevel1 || count == 2);
         parameters.Insert(std::move(p));
      }
      parameters.Insert(testsupport::MakeParameter(can::Id::TotalFuel, Function::FuelQuantity, total));
      // Runs last, once both tanks and the total are in the container and their flags are set.
      parameters.InitFuelLevel();
   }
};

class FuelLevelGeometry : public testing::Test
{
protected:
   // Sets the static screen size before each test, so that text sizes do not depend on which test
   // ran earlier.
   void SetUp() override { panel::Commons::SetScreenSize(QSize(800, 600)); }
};

TEST_F(FuelLevelGeometry, TankBarsAndPointersBySize)
{
   struct Case
   {
      int tanks;
      int width;
      float halfThickness;
      std::vector<float> centres;
      float aspect;
      QSize pointer;
   };
   // A single bar is 20 wide and centred in 60. Two bars are 12 wide around 30 and 50, so they
   // cover 24 to 36 and 44 to 56 with a gap of 8. A pointer is half the item's width, 30 or 40,
   // and its height is the width / 1.2 rounded up: 25 or 34.
   const Case cases[] = {
      {1, 60, 10.0f, {30.0f}, 0.3f, QSize(30, 25)},
      {2, 80, 6.0f, {30.0f, 50.0f}, 0.37f, QSize(40, 34)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.tanks);
      Tanks tanks(c.tanks);
      ASSERT_EQ(tanks.parameters.GetFuelLevel().GetTankCount(), c.tanks);
      BarFuel bar(tanks.parameters.GetFuelLevel());
      EXPECT_EQ(bar.GetName(), QStringLiteral("fuel-v"));
      EXPECT_NEAR(bar.GetAspectRatio(), c.aspect, 1e-6);
      // The order matters: the geometry feeds ArrangeRects, and the bars are read after
      // CreateBarGeometry.
      bar.SetGeometry(QRect(0, 0, c.width, 200));
      bar.ArrangeRects();
      bar.CreateBarGeometry();
      for (std::size_t i = 0; i < c.centres.size(); ++i) {
         EXPECT_FLOAT_EQ(bar.GetBar(static_cast<int>(i)).x, c.centres[i]) << i;
         EXPECT_FLOAT_EQ(bar.GetBar(static_cast<int>(i)).halfThickness, c.halfThickness);
      }
      EXPECT_EQ(bar.CreatePointer().size(), c.pointer);
      // The pointer's middle rides on the bar: at the top end at full, on
      // the graphic's bottom row when empty.
      const QRect g = bar.GetGraphicRect();
      // QRect::bottom() is the last row inside the rectangle, so from there to top() - 1 is
      // exactly the graphic's height. A full tank thus puts the pointer's middle one row above the
      // graphic. The halves are whole numbers: 25 / 2 = 12.
      EXPECT_EQ(bar.GetPointerRect(0, 1.0f, c.pointer).top(), g.top() - 1 - c.pointer.height() / 2);
      EXPECT_EQ(bar.GetPointerRect(0, 0.0f, c.pointer).top(), g.bottom() - c.pointer.height() / 2);
      EXPECT_EQ(bar.GetPointerRect(0, 0.0f, c.pointer).left(), 0);
      // Pointer 0 keeps to the left edge and pointer 1 to the right. At a width of 80 they cover
      // columns 0 to 39 and 40 to 79, so they touch but never overlap, whatever the two levels
      // are.
      EXPECT_EQ(bar.GetPointerRect(1, 0.0f, c.pointer).left(), c.width - c.pointer.width()) << "the right edge";
   }
}

TEST(FuelLevelStrip, WritesNoParametersAndShowsTheAircraftsTanks)
{
   Tanks tanks(2);
   panel::item::Inputs inputs;
   // No ids are given: the item finds its tanks through the container's fuel level. This is also
   // why the strip has no parameters of its own to write.
   inputs.parameters = &tanks.parameters;
   const auto item = panel::item::Make(panel::item::Kind::StripFuelLevel, inputs);
   const auto* bar = dynamic_cast<const BarFuel*>(item.get());
   ASSERT_NE(bar, nullptr);
   EXPECT_EQ(bar->GetStripKind(), QStringLiteral("fuel-level"));
   EXPECT_TRUE(bar->GetStripParameters().empty());
   const std::vector<const parameter::Parameter*> shown = bar->GetParameters();
   // Stops the test before the indexing below if the count is wrong. The total comes after the
   // tanks.
   ASSERT_EQ(shown.size(), 3u);
   EXPECT_EQ(shown[0]->GetId(), can::Id::FuelLevel1);
   EXPECT_EQ(shown[2]->GetId(), can::Id::TotalFuel);
}

class FuelLevelFamily : public itemtest::PixelProbe
{
protected:
   FuelLevelFamily()
   {
      Width = 100;
      Height = 240;
   }
};

TEST_F(FuelLevelFamily, EachStaleValueCrossesItsOwnPart)
{
   struct Case
   {
      const char* what;
      bool tank1;
      bool tank2;
      bool total;
   };
   const Case cases[] = {
      {"all fresh", true, true, true},
      {"tank 2 stale", true, false, true},
      {"total stale", true, true, false},
      {"tank 1 stale", false, true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock(0x100000);
      Tanks tanks(2);
      // Sets a value at the current time and, if it is to be stale, moves that one stamp back by
      // 2501 ms. Moving the clock instead would age all three values together.
      const auto set = [](Feed& feed, float v, bool fresh) {
         feed.Set(v);
         if (!fresh) {
            feed.stamp -= 2501;
         }
      };
      set(tanks.tank1, 50.0f, c.tank1);
      set(tanks.tank2, 50.0f, c.tank2);
      set(tanks.total, 100.0f, c.total);
      BarFuel bar(tanks.parameters.GetFuelLevel());
      bar.SetGeometry(QRect(0, 0, 80, 216));
      const QImage frame = Draw(bar);
      // The pointer size belonging to a width of 80, as in the geometry test; it has to change
      // along with the width set above.
      const QSize pointer(40, 34);
      // Taking 4 pixels off each side leaves 32 × 26 and keeps the probe away from the
      // neighbouring pointer, whose cross would otherwise be counted here.
      const QRect left = bar.GetPointerRect(0, 0.5f, pointer).toRect().adjusted(4, 4, -4, -4);
      const QRect right = bar.GetPointerRect(1, 0.5f, pointer).toRect().adjusted(4, 4, -4, -4);
      const QRect value = bar.GetValueRect().adjusted(0, 2, 0, -2);
      EXPECT_EQ(Count(frame, left, Shade::Red) > 0, !c.tank1) << "left pointer";
      EXPECT_EQ(Count(frame, right, Shade::Red) > 0, !c.tank2) << "right pointer";
      EXPECT_EQ(Count(frame, value, Shade::Red) > 0, !c.total) << "total";
      // Both tracks in their green band at 80 %, above the pointers.
      const QRect g = bar.GetGraphicRect();
      // A level of 80 lies in the green band, and the pointers stand at half height, below these
      // rows. The two probes of 24 pixels fall inside the bars at 24 to 36 and 44 to 56, and the
      // third falls in the gap between them.
      const int high = g.bottom() - static_cast<int>(0.8 * g.height());
      EXPECT_GT(Count(frame, QRect(26, high, 8, 3), Shade::Green), 12) << "tank 1's track";
      EXPECT_GT(Count(frame, QRect(46, high, 8, 3), Shade::Green), 12) << "tank 2's track";
      EXPECT_EQ(Count(frame, QRect(38, high, 3, 3), Shade::Green), 0) << "the gap between";
      // Expected for a stale tank too: the number stays readable under its cross.
      EXPECT_GT(Count(frame, left, Shade::White), 3) << "tank 1's value";
   }
}

// The fuel computer --------------------------------------------------------

class FakeSettings : public panel::item::AbstractSettingsSource
{
public:
   std::string GetDesignation() const override { return "OK-ABC"; }
   ::option::FuelComputer::Mode GetFuelComputerMode() const override { return mode; }
   float GetEnduranceReserve() const override { return reserve; }
   ::option::FuelComputer::Mode mode = ::option::FuelComputer::Mode::Fixed;
   // In seconds, so 1800 is a reserve of 30 minutes.
   float reserve = 1800.0f;
};

// The fuel computer's five values.
struct FuelValues
{
   Feed range;
   Feed endurance;
   Feed average;
   Feed used;
   Feed flow;
   parameter::ParameterContainer parameters;

   FuelValues()
   {
      parameters.Insert(testsupport::MakeParameter(can::Id(1760), Function::Distance, range));
      parameters.Insert(testsupport::MakeParameter(can::Id(1761), Function::Endurance, endurance));
      parameters.Insert(testsupport::MakeParameter(can::Id(1762), Function::FuelFlow, average));
      parameters.Insert(testsupport::MakeParameter(can::Id(1764), Function::FuelQuantity, used));
      parameters.Insert(testsupport::MakeParameter(can::Id::FuelFlowRate, Function::FuelFlow, flow));
   }
   // All five values get the same stamp, so they grow old together and a test can expect the same
   // state in each row.
   void SetAll(float endurance_, float used_)
   {
      range.Set(100000.0f);
      endurance.Set(endurance_);
      average.Set(18.0f);
      used.Set(used_);
      flow.Set(20.0f);
   }
};

TEST(FuelComputerItem, RowsOfBothPages)
{
   struct Case
   {
      const char* what;
      float used;
      float endurance;
      float reserve;
      std::string usedText;
      std::string enduranceText;
      std::string reserveText;
      bool red;
   };
   // The number of decimals is chosen before rounding: 9.96 is below 10 and keeps one, giving
   // "10.0", while 10 has none. The reserve is cut to whole minutes: 1799 / 60 = 29.98 gives 29.
   // Endurance counts down to the reserve, so -600 with a reserve of 1800 leaves 1200 s, shown in
   // red with no reserve left. The sign is judged after rounding, so -0.4 becomes 0 and stays out
   // of the red.
   const Case cases[] = {
      {"9.96 used", 9.96f, 3600.0f, 1800.0f, "10.0", "1:00", "+30 min", false},
      {"10 used", 10.0f, 3600.0f, 1799.0f, "10", "1:00", "+29 min", false},
      {"inside the reserve", 5.0f, -600.0f, 1800.0f, "5.0",
       parameter::Format(1200.0f, Function::Endurance, unit::key::s), "None", true},
      {"endurance -0.4 s rounds to 0", 5.0f, -0.4f, 1800.0f, "5.0", "0:00", "+30 min", false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock(0x100000);
      FuelValues values;
      values.SetAll(c.endurance, c.used);
      FakeSettings settings;
      settings.reserve = c.reserve;
      // The rows are worked out from the values and settings alone, so no geometry or drawing is
      // needed here.
      const FuelComputer item(panel::item::param::Arrangement::GraphicTop, values.parameters, &settings);
      const auto flows = item.GetRows(0);
      EXPECT_EQ(flows[0].label, "Cur.");
      EXPECT_EQ(flows[1].label, "Fix.");
      EXPECT_EQ(flows[2].label, "Used");
      EXPECT_EQ(flows[2].value, c.usedText);
      const auto range = item.GetRows(1);
      EXPECT_EQ(range[0].label, "Range");
      EXPECT_EQ(range[1].label, "End.");
      EXPECT_EQ(range[2].label, "Res.");
      EXPECT_EQ(range[1].value, c.enduranceText);
      EXPECT_EQ(range[2].value, c.reserveText);
      EXPECT_EQ(range[2].valueSize, panel::FontSize::Small);
      // The whole range page changes colour together, the range row included, although it is the
      // endurance that decides.
      for (const auto& row : range) {
         EXPECT_EQ(row.colour == QColor(Qt::red), c.red) << row.label;
      }
   }
   // The fixed mode is covered above by the second row's label. STREQ compares the characters; a
   // plain comparison of C strings would compare addresses.
   EXPECT_STREQ(FuelComputer::ModeLabel(::option::FuelComputer::Mode::Integral), "Int");
   EXPECT_STREQ(FuelComputer::ModeLabel(::option::FuelComputer::Mode::MovingAverage), "MAvg");
   EXPECT_STREQ(FuelComputer::ModeLabel(::option::FuelComputer::Mode::Instant), "Inst");
}

TEST(FuelComputerItem, ValuesAreStaleOnlyPastFiveSeconds)
{
   struct Case
   {
      std::uint32_t age;
      bool crossed;
   };
   // The limit is exclusive and longer than that of the temperature or the tanks: 5000 ms is still
   // good and 5001 is crossed.
   for (const Case& c : {Case{4000, false}, Case{5000, false}, Case{5001, true}}) {
      SCOPED_TRACE(c.age);
      common::FakeMonotonicClock clock(0x100000);
      FuelValues values;
      values.SetAll(3600.0f, 5.0f);
      clock.Advance(c.age);
      FakeSettings settings;
      const FuelComputer item(panel::item::param::Arrangement::GraphicTop, values.parameters, &settings);
      // Both pages are asked for directly, so the test does not depend on which one is showing.
      for (const int page : {0, 1}) {
         for (const auto& row : item.GetRows(page)) {
            EXPECT_EQ(row.crossed, c.crossed) << page << ' ' << row.label;
         }
      }
   }
}

TEST(FuelComputerItem, PagesTurnEveryFifteenSecondsAndOnATouch)
{
   common::FakeMonotonicClock clock(0x100000);
   FuelValues values;
   FakeSettings settings;
   FuelComputer item(panel::item::param::Arrangement::GraphicTop, values.parameters, &settings);
   EXPECT_EQ(item.UpdatePage(), 0);
   clock.Advance(14999);
   EXPECT_EQ(item.UpdatePage(), 0);
   // The page turns at exactly 15000 ms, and the next period starts from that turn.
   clock.Advance(1);
   EXPECT_EQ(item.UpdatePage(), 1);
   clock.Advance(14999);
   EXPECT_EQ(item.UpdatePage(), 1);
   clock.Advance(1);
   EXPECT_EQ(item.UpdatePage(), 0);
   // The touch comes 3000 ms into a period, so the old schedule would turn again after another
   // 12000. The page still stands 14999 ms after the touch, which shows that a touch starts a full
   // new period.
   clock.Advance(3000);
   EXPECT_TRUE(item.OnTouch(QPoint(5, 5)));
   EXPECT_EQ(item.UpdatePage(), 1) << "the next frame after a touch";
   clock.Advance(14999);
   EXPECT_EQ(item.UpdatePage(), 1) << "then the regular 15 s";
   clock.Advance(1);
   EXPECT_EQ(item.UpdatePage(), 0);
}

class FuelComputerFamily : public itemtest::PixelProbe
{
protected:
   FuelComputerFamily()
   {
      Width = 100;
      Height = 250;
   }
};

TEST_F(FuelComputerFamily, InsideTheReserveTheRangePageIsRed)
{
   struct Case
   {
      const char* what;
      float endurance;
      std::uint32_t age;
      bool red;
      bool cross;
   };
   const Case cases[] = {
      {"endurance left", 3600.0f, 0, false, false},
      {"inside the reserve", -600.0f, 0, true, false},
      {"4000 ms old", 3600.0f, 4000, false, false},
      {"6000 ms old", 3600.0f, 6000, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock(0x100000);
      FuelValues values;
      FakeSettings settings;
      FuelComputer item(panel::item::param::Arrangement::GraphicTop, values.parameters, &settings);
      item.SetGeometry(QRect(0, 0, 100, 244));
      // The page period runs from the item's construction, so the first frame after 15000 ms shows
      // page 1. The values are set after this step so that they start with age 0. The largest age,
      // 6000, stays below another 15000 and cannot turn the page back.
      clock.Advance(15000); // the range page
      values.SetAll(c.endurance, 5.0f);
      clock.Advance(c.age);
      const QImage frame = Draw(item);
      ASSERT_EQ(item.GetPage(), 1);
      const QRect row1 = item.GetRowRect(1);
      const QRect row2 = item.GetRowRect(2);
      EXPECT_GT(Count(frame, item.GetCaptionRect(), Shade::White), 3) << "the caption";
      // Texts stand in the rows' middle columns; a cross reaches the corners.
      const QRect middle = row1.adjusted(20, 0, -20, 0);
      // Red here may come from the text or from the lines of a cross, so this check alone cannot
      // tell the two apart; the corner check below does.
      EXPECT_EQ(Count(frame, middle, Shade::Red) > 3, c.red || c.cross);
      // Old values keep their white text under the cross. Being inside the reserve is what takes
      // the white away.
      EXPECT_EQ(Count(frame, middle, Shade::White) > 3, !c.red);
      const QRect corner(row2.left() + 2, row2.top() + 2, 6, 6);
      EXPECT_EQ(Count(frame, corner, Shade::Red) > 0, c.cross);
   }
}

// The caption "Fuel C." stands centred in the label rectangle.
TEST_F(FuelComputerFamily, TheCaptionReadsFuelC)
{
   FuelValues values;
   FakeSettings settings;
   FuelComputer item(panel::item::param::Arrangement::GraphicTop, values.parameters, &settings);
   item.SetGeometry(QRect(0, 0, 100, 244));
   item.Arrange();
   const QRect caption = item.GetCaptionRect();
   // Returns a painter function for a given text. The inner lambda captures by value because it is
   // used after the outer call has ended, when a reference to the text argument would be dangling.
   const auto draw = [caption](const char* text) {
      return [caption, text](QPainter& p) {
         panel::Commons::UseFont(p, panel::FontSize::Small, Qt::white, false);
         p.drawText(caption, Qt::AlignCenter, QString::fromLatin1(text));
      };
   };
   // The caption belongs to the background picture, so it can be compared without setting any fuel
   // value.
   const QImage image = item.CreateBackground();
   EXPECT_EQ(itemtest::TextDifference(image, Qt::transparent, caption, draw("Fuel C.")), 0);
   // The counter-check: a caption without its final dot must differ, which shows that the
   // comparison above really sees the text and does not match everything.
   EXPECT_GT(itemtest::TextDifference(image, Qt::transparent, caption, draw("Fuel C")), 0);
}

} // namespace fuelitemstest
