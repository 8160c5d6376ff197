// The fuel minibars of the classic panel's mini slots: the flow, range and
// endurance rules, the fuel box's columns, and which value each stale mark
// crosses at which age; the box drawn and read back.

#include "panel/gauges/minibar/FuelMinibars.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "state/parameter/ParameterFunction.h"
#include "state/tests/support/ParameterFeed.h"

#include <gtest/gtest.h>

#include "panel/items/tests/support/PaintedText.h"
#include <QFontMetrics>
#include <deque>
#include <map>
#include <string>

namespace fuelminibarstest {

namespace {

using panel::minibar::Cell;
using panel::minibar::FlightTimeFuel;
using panel::minibar::FuelComp;
using panel::minibar::FuelCompTotEl;
using parameter::Function;
using testsupport::Feed;

class Settings : public panel::item::AbstractSettingsSource
{
public:
   std::string GetDesignation() const override { return {}; }
   ::option::FuelComputer::Mode GetFuelComputerMode() const override { return ::option::FuelComputer::Mode::Fixed; }
   float GetEnduranceReserve() const override { return reserve; }
   // In seconds: 1800 reads "+R30 min" while the endurance is not yet below zero, and is what the
   // used reserve counts down from.
   float reserve = 1800.0f;
};

// An aircraft with every value the minibars show, one tank or two.
struct Aircraft
{
   // Values are read again only 30 ms after the last read: each set moves
   // the clock on.
   common::FakeMonotonicClock clock{0x500000};
   // A std::map does not move its entries when more are added, so a reference to a feed taken in
   // the constructor stays good while later ids are inserted. The feeds are declared before the
   // parameters and so outlive them on destruction.
   std::map<unsigned, Feed> feeds;
   parameter::ParameterContainer parameters;
   Settings settings;

   // Two tanks make the second one, 669, displayable. With one tank the parameter is still held
   // but not displayable, so the fuel box has a single column to share out.
   explicit Aircraft(int tanks = 1)
   {
      // A list of pairs, since several ids share a function: two flows and three fuel quantities.
      // Every id a test passes to Set or Get has to be here.
      const std::pair<unsigned, Function> ids[] = {
         {524, Function::FuelFlow},
         {1762, Function::FuelFlow},
         {1761, Function::Endurance},
         {1760, Function::Distance},
         {490, Function::FlightTime},
         {1765, Function::TimeOfDay},
         {335, Function::OutsideAirTemperature},
         {1510, Function::TotalTime},
         {920, Function::Voltage},
         {930, Function::Current},
         {668, Function::FuelQuantity},
         {669, Function::FuelQuantity},
         {1763, Function::FuelQuantity},
      };
      for (const auto& [id, function] : ids) {
         parameter::Parameter p = testsupport::MakeParameter(static_cast<can::Id>(id), function, feeds[id]);
         // Yellow up to 20 and green up to 100, so a level of 10 is drawn yellow, and 50 or 100
         // green.
         testsupport::SetBands(p, 0, {{20, parameter::Color::Yellow}, {100, parameter::Color::Green}});
         p.SetDisplayable(id != 669 || tanks == 2);
         parameters.Insert(std::move(p));
      }
      // Comes after the loop, when both tanks and the total are in the container and the
      // displayable flag of 669 is settled.
      parameters.InitFuelLevel();
   }
   // Every value fresh now.
   void SetAll(float v)
   {
      // The clock moves once, before the loop, so all values carry the same time and have age 0
      // when this returns.
      clock.Advance(100);
      for (auto& [id, feed] : feeds) {
         feed.Set(v);
      }
   }
   // Refreshes one value only. All the others grow 100 ms older, which counts when a test adds up
   // ages near a limit.
   void Set(unsigned id, float v)
   {
      clock.Advance(100);
      feeds[id].Set(v);
   }
   // The found pointer is dereferenced unchecked, so the id must be one the constructor inserted.
   const parameter::Parameter& Get(unsigned id) { return *parameters.Find(static_cast<can::Id>(id)); }
};

// The cell whose text starts the row at that point.
const Cell* At(const std::vector<Cell>& cells, QPointF at)
{
   for (const Cell& c : cells) {
      // Cells are matched by their exact text point, so the expected points in the tests must
      // follow the layout arithmetic to the pixel.
      if (c.at == at) {
         return &c;
      }
   }
   // Null is a real answer here: it shows that a line, such as the reserve under the endurance, is
   // not drawn at all. A found pointer points into the caller's vector and lasts only as long as
   // that does.
   return nullptr;
}

// The fuel computer's mode names over the average flow, by the mode.
TEST(FuelMinibarRules, TheModeNamesWhole)
{
   const char* const names[] = {"Fixed", "Integ.", "Mov avg.", "Instant"};
   for (int mode = 0; mode < 4; ++mode) {
      EXPECT_STREQ(FuelComp::ModeName(mode), names[mode]) << mode;
   }
}

// Checks the text rules on their own first, then the same values placed as cells by an arranged
// FuelComp, where colour and the extra reserve line come in.
TEST(FuelMinibarRules, FlowRangeAndEnduranceTexts)
{
   using panel::minibar::FuelRules;
   Aircraft a;
   // Gives every parameter a value first, so a dash below comes from the number under test and not
   // from a value never received.
   a.SetAll(10.0f);
   struct Case
   {
      unsigned id;
      float value;
      bool dash;
   };
   // Each limit is tried on both sides. A flow of exactly 3 is still a dash and 3.01 is a number;
   // a range of 0 is a number and only the negative one is a dash.
   for (const Case& c : {Case{1762, 3.0f, true}, Case{1762, 3.01f, false}, Case{524, 2.0f, true},
                         Case{1760, -1.0f, true}, Case{1760, 0.0f, false}}) {
      SCOPED_TRACE(c.value);
      a.Set(c.id, c.value);
      const std::string text = c.id == 1760 ? FuelRules::RangeText(a.Get(c.id)) : FuelRules::FlowText(a.Get(c.id));
      EXPECT_EQ(text == "-", c.dash) << text;
      if (!c.dash) {
         // The expected text comes from the formatter itself, so this pins which format the rule
         // picks and not how digits are written.
         EXPECT_EQ(text, vazu::format::ToString(a.Get(c.id), 0, unit::FormatType{1}));
      }
   }
   EXPECT_EQ(FuelRules::ReserveText(1800.0f), "+R30 min");
   // Minutes are cut, not rounded: 1799.9 / 60 is 29.998 and reads 29.
   EXPECT_EQ(FuelRules::ReserveText(1799.9f), "+R29 min");

   // FuelComp 200 x 100: x1 10, x2 80, y1 17, y2 57, off 24; endurance at
   // (84, 81), range at (84, 41).
   panel::Commons::SetScreenSize(QSize(800, 600));
   FuelComp item(a.parameters, &a.settings);
   item.SetGeometry(QRect(0, 0, 200, 100));
   // Follows SetGeometry, because the cell points checked below are derived from the item's
   // rectangle.
   item.Arrange();
   a.Set(1760, 50000.0f);
   // The two values lie on either side of the point where the reserve counts as in use: -0.4 s
   // still shows the normal endurance, -0.6 s shows what is left of the reserve.
   for (const auto& [endurance, used] : {std::pair{-0.4f, false}, std::pair{-0.6f, true}}) {
      SCOPED_TRACE(endurance);
      a.Set(1761, endurance);
      // Kept in a named vector, as the three pointers below point into it.
      const std::vector<Cell> cells = item.GetCells();
      const Cell* e = At(cells, QPointF(84, 81));
      const Cell* range = At(cells, QPointF(84, 41));
      ASSERT_NE(e, nullptr);
      ASSERT_NE(range, nullptr);
      const Cell* reserve = At(cells, QPointF(84, 81 + 13));
      if (used) {
         // 1800 s of reserve less the 0.6 s already used leaves 1799.4 s, shown as 1799.
         EXPECT_EQ(e->text, "R " + parameter::Format(1799.0f, Function::Endurance, unit::key::s));
         EXPECT_EQ(e->colour, QColor(Qt::red));
         EXPECT_EQ(range->colour, QColor(Qt::red)) << "the range red too";
         // The endurance row now shows the reserve itself, so the line under it has to go.
         EXPECT_EQ(reserve, nullptr);
      } else {
         EXPECT_EQ(e->text, vazu::format::ToString(a.Get(1761), 0, unit::FormatType{0}));
         EXPECT_EQ(e->colour, QColor(Qt::white));
         EXPECT_EQ(range->colour, QColor(Qt::white));
         ASSERT_NE(reserve, nullptr) << "the reserve line below";
         EXPECT_EQ(reserve->text, "+R30 min");
      }
   }
}

TEST(FuelMinibarRules, TheFuelBoxSharesItsInnerWidthBetweenTheTanks)
{
   panel::minibar::FuelBox box;
   // QRect takes both corners as inside, so this is 44 pixels wide. Two pixels of frame on each
   // side leave 102 to 141, which is 40 pixels.
   box.SetOuter(QRect(QPoint(100, 10), QPoint(143, 60))); // inner 102..141: x2 - x1 = 39
   EXPECT_EQ(box.GetInner(), QRect(QPoint(102, 12), QPoint(141, 58)));
   // Two columns of 18 and a gap of 4 fill the 40 pixels: 102 to 119, then 124 to 141. A single
   // tank takes the full 40.
   EXPECT_EQ(box.GetColumnWidth(2), 18);
   EXPECT_EQ(box.GetColumnLeft(2, 0), 102);
   EXPECT_EQ(box.GetColumnLeft(2, 1), 124);
   EXPECT_EQ(box.GetColumnWidth(1), 40);

   // In a wide, low strip the box is at most 30 % of the height wide.
   panel::Commons::SetScreenSize(QSize(800, 600));
   Aircraft a(2);
   FlightTimeFuel time(a.parameters, true);
   time.SetGeometry(QRect(0, 0, 600, 60));
   time.Arrange();
   // 30 % of the height of 60 is 18, far less than the 600 of width would allow.
   EXPECT_EQ(time.GetFuelBox().GetOuter().width(), 18);
   FuelComp comp(a.parameters, nullptr);
   comp.SetGeometry(QRect(0, 0, 200, 100));
   comp.Arrange();
   // x3 144: from 151, min(46 * 80 / 100, 30) = 30 wide; y1 17: 25 to 90.
   EXPECT_EQ(comp.GetFuelBox().GetOuter(), QRect(QPoint(151, 25), QPoint(180, 90)));
}

TEST(FuelMinibarStale, EachValueIsCrossedPastItsLimit)
{
   panel::Commons::SetScreenSize(QSize(800, 600));
   Aircraft a;
   common::FakeMonotonicClock& clock = a.clock;
   FuelComp comp(a.parameters, &a.settings);
   FuelCompTotEl electric(a.parameters, &a.settings);
   FlightTimeFuel time(a.parameters, true);
   // The casts give the three different types one common pointer type, without which the braced
   // list has no single element type to loop over.
   for (panel::AbstractItem* item :
        {static_cast<panel::AbstractItem*>(&comp), static_cast<panel::AbstractItem*>(&electric),
         static_cast<panel::AbstractItem*>(&time)}) {
      item->SetGeometry(QRect(0, 0, 240, 100));
   }
   comp.Arrange();
   electric.Arrange();
   time.Arrange();
   // Counts the cells that carry a cross; an empty cross rectangle means the value is fresh
   // enough.
   const auto crossed = [](const std::vector<Cell>& cells) {
      int n = 0;
      for (const Cell& c : cells) {
         n += c.cross.isEmpty() ? 0 : 1;
      }
      return n;
   };
   struct Case
   {
      std::uint32_t age;
      int comp;     // of flow, average, endurance, range
      int electric; // of hours, average, endurance, range, volts, amps
      int time;     // of flight time, local time, OAT
      bool compBox;
      bool timeBox;
   };
   // The table expects the shorter limit to take effect at exactly 2500 ms and the longer one only
   // past 5000 ms. The electric minibar mixes both: three of its six values cross at 2500, the
   // other three at 5001.
   const Case cases[] = {
      {2499, 0, 0, 0, false, false}, {2500, 0, 3, 3, false, true}, {4000, 0, 3, 3, false, true},
      {5000, 0, 3, 3, false, true},  {5001, 4, 6, 3, true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.age);
      // Ages everything well past both limits between the cases, so a value that SetAll failed to
      // refresh would show up as crossed.
      clock.Advance(10000);
      a.SetAll(50.0f);
      // SetAll left every value at age 0, so each one is now exactly this old.
      clock.Advance(c.age);
      EXPECT_EQ(crossed(comp.GetCells()), c.comp);
      EXPECT_EQ(crossed(electric.GetCells()), c.electric);
      EXPECT_EQ(crossed(time.GetCells()), c.time);
      EXPECT_EQ(panel::minibar::FuelBox::IsStale(a.parameters.GetFuelLevel(), 5000), c.compBox);
      EXPECT_EQ(panel::minibar::FuelBox::IsStale(a.parameters.GetFuelLevel(), 2500), c.timeBox);
   }
   // The cross covers the value's own cell, not its neighbour's.
   const std::vector<Cell> cells = comp.GetCells();
   // After the last case all four cells are crossed. The first, the flow, must end by 84 + 10 =
   // 94, where the next column starts at a width of 240.
   EXPECT_LE(cells.front().cross.right(), 240 * 35 / 100 + 10);
}

class FuelMinibarPixels : public itemtest::PixelProbe
{
protected:
   FuelMinibarPixels()
   {
      // The canvas size of the base class. The pixel test gives its item the same two numbers, so
      // the item covers the whole picture.
      Width = 240;
      Height = 100;
   }
};

TEST_F(FuelMinibarPixels, TheFuelBoxFillsEachTankAndCrossesAStaleLevel)
{
   Aircraft a(2);
   common::FakeMonotonicClock& clock = a.clock;
   // Comes before the two single sets, as it would overwrite the tank levels.
   a.SetAll(50.0f);
   a.Set(668, 100.0f); // full, green
   a.Set(669, 10.0f);  // low, yellow
   FlightTimeFuel time(a.parameters, true);
   time.SetGeometry(QRect(0, 0, Width, Height));
   QImage shot = Draw(time);
   // Read only after the first draw, since this test does not call Arrange itself.
   const QRect inner = time.GetFuelBox().GetInner();
   // The sample areas below are cut from the inner box; in a box too narrow they would be empty
   // and the counts would mean nothing.
   ASSERT_GT(inner.width(), 10);
   const int c = time.GetFuelBox().GetColumnWidth(2);
   const int second = time.GetFuelBox().GetColumnLeft(2, 1);
   // The samples stay a pixel inside the column's sides, so the frame and the gap between the
   // tanks are not counted.
   EXPECT_GT(Count(shot, QRect(inner.left() + 1, inner.top() + 2, c - 2, 8), itemtest::Shade::Green), 10)
      << "the full tank to its top";
   EXPECT_GT(Count(shot, QRect(second + 1, inner.bottom() - 3, c - 2, 3), itemtest::Shade::Yellow), 3);
   EXPECT_GT(Count(shot, QRect(second + 1, inner.top() + 2, c - 2, 8), itemtest::Shade::White), 10)
      << "the empty part stays white";
   // With fresh levels there is no red at all, so the red counted after the clock moves can only
   // come from the cross.
   EXPECT_EQ(Count(shot, inner, itemtest::Shade::Red), 0);
   // The first tank was set 100 ms before the second, so their ages are now 2700 and 2600 ms, both
   // past the 2500 ms limit of this minibar.
   clock.Advance(2600);
   shot = Draw(time);
   EXPECT_GT(Count(shot, inner, itemtest::Shade::Red), 20) << "stale: crossed";
}

} // namespace

namespace {

// A title's box: its text at the baseline point, a pixel around.
QRect TitleBox(const QFont& font, QPoint at, const char* text)
{
   // The bounding rectangle is relative to the start of the baseline, with its top above zero, so
   // moving it by the draw point puts it where drawText paints. The extra pixel takes in smoothed
   // edges.
   return QFontMetrics(font).boundingRect(QString::fromLatin1(text)).translated(at).adjusted(-1, -1, 1, 1);
}

} // namespace

// The titles of the three minibars, each at the point or in the row the
// minibar's description gives, over the minibar's own fill.
TEST_F(FuelMinibarPixels, TitlesStandWhereTheyBelong)
{
   Aircraft a;
   struct Title
   {
      QPoint at;
      const char* text;
   };

   // The fuel computer: the small panel font over black.
   FuelComp comp(a.parameters, &a.settings);
   comp.SetGeometry(QRect(0, 0, 300, 100));
   // The titles are part of the background, so no values are needed and none are set in this test.
   QImage image = comp.CreateBackground();
   QFont small;
   small.setPixelSize(panel::Commons::GetFontHeight(panel::FontSize::Small));
   // The second column starts at 10 plus 35 % of the width: 115 at 300 wide, as against 94 at 240.
   // "Fixed" is the mode name the Settings class leads to.
   for (const Title& t : {Title{{10, 17}, "Current"}, Title{{10, 57}, "Fixed"}, Title{{115, 17}, "Range"},
                          Title{{115, 57}, "Endur."}, Title{{221, 17}, "Fuel"}}) {
      const auto draw = [&t](QPainter& p) {
         panel::Commons::UseFont(p, panel::FontSize::Small, Qt::white, false);
         p.drawText(t.at, QString::fromLatin1(t.text));
      };
      // Zero means that the background and a fresh drawing of the same text agree on every pixel
      // of the title's box, so a shift by one pixel fails.
      EXPECT_EQ(itemtest::TextDifference(image, Qt::black, TitleBox(small, t.at, t.text), draw), 0) << t.text;
   }

   // Hours and electrics: 13-pixel titles over the frame's near black.
   QFont thirteen;
   thirteen.setPixelSize(13);
   const QColor nearBlack(0x14, 0x14, 0x14);
   // The returned function is used after this call has ended, so it holds its own copy of the
   // title rather than a reference.
   const auto plain = [](const Title& t) {
      return [t](QPainter& p) {
         QFont f = p.font();
         f.setPixelSize(13);
         p.setFont(f);
         p.setPen(Qt::white);
         p.drawText(t.at, QString::fromLatin1(t.text));
      };
   };
   FuelCompTotEl electric(a.parameters, &a.settings);
   electric.SetGeometry(QRect(0, 0, 240, 100));
   image = electric.CreateBackground();
   for (const Title& t : {Title{{10, 18}, "Hours"}, Title{{10, 58}, "Average"}, Title{{94, 18}, "Range"},
                          Title{{94, 58}, "Endur."}, Title{{173, 18}, "Voltage"}, Title{{173, 58}, "Current"}}) {
      EXPECT_EQ(itemtest::TextDifference(image, nearBlack, TitleBox(thirteen, t.at, t.text), plain(t)), 0) << t.text;
   }

   // Flight time and fuel: the row titles right-aligned before the values,
   // "Fuel" over the box.
   FlightTimeFuel time(a.parameters, true);
   time.SetGeometry(QRect(0, 0, 240, 100));
   image = time.CreateBackground();
   const Title fuel{{183, 18}, "Fuel"};
   EXPECT_EQ(itemtest::TextDifference(image, nearBlack, TitleBox(thirteen, fuel.at, fuel.text), plain(fuel)), 0);
   // (168 + 10 - 20) * 35 / 100 is 55 in whole numbers, so the title rows run from x 10 to 64.
   const int d = (240 * 70 / 100 + 10 - 20) * 35 / 100;
   // 80 / 3 is cut to 26, so the rows start at y 10, 36 and 62.
   const int rh = (100 - 20) / 3;
   const char* const rows[] = {"F. Time", "L. Time", "OAT"};
   for (int i = 0; i < 3; ++i) {
      const QRect row(QPoint(10, 10 + i * rh), QPoint(d + 9, 10 + i * rh + rh - 1));
      const auto draw = [&row, &rows, i](QPainter& p) {
         QFont f = p.font();
         f.setPixelSize(13);
         p.setFont(f);
         p.setPen(Qt::white);
         p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(rows[i]));
      };
      // Compares the whole row and not just the text's box, so anything else painted in the row
      // would count as a difference too.
      EXPECT_EQ(itemtest::TextDifference(image, nearBlack, row, draw), 0) << rows[i];
   }
}

} // namespace fuelminibarstest
