// The classic gauges without a GL context: automatic steps, band and label
// placement, the relative coordinates and names, needle angles, the
// vertical speed ranges, the kind table, reference normalisation, value box
// colours, the pre-rotation lamp and the general gauge's layouts.

#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/gauges/classic/Bar.h"
#include "panel/gauges/classic/FlightGauges.h"
#include "panel/gauges/classic/GaugeKinds.h"
#include "panel/gauges/classic/General.h"
#include "panel/gauges/classic/Label.h"
#include "panel/gauges/classic/Lamp.h"
#include "panel/gauges/classic/Needle.h"
#include "panel/gauges/classic/Scale.h"
#include "panel/gauges/classic/ValueBox.h"
#include "panel/gauges/scale/AutoSteps.h"
#include "panel/gauges/scale/Scale.h"
#include "panel/items/Sources.h"
#include "state/tests/support/ParameterFeed.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

using panel::gauge::PitLists;
using panel::item::utils::ParIndTit;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;

constexpr float kPi = std::numbers::pi_v<float>;

// A gauge kind with its geometry built at a size, without drawing.
template <typename G>
void Build(G& gauge, int size)
{
   gauge.SetGeometry(QRect(0, 0, size, size));
   // Clearing first lets a test build the same gauge twice, after a unit or band change, without
   // the items of the first build being counted again.
   gauge.ClearItems();
   gauge.PrepareGeometry();
}

// Picks the gauge's items of one type by dynamic_cast, in the order the gauge holds them; the
// tests rely on that order when they index the result. The pointers are borrowed from the gauge,
// so the list has to be fetched again after another Build.
template <typename T>
std::vector<const T*> ItemsOf(const panel::gauge::Gauge& gauge)
{
   std::vector<const T*> out;
   for (const auto& item : gauge.GetItems()) {
      if (const auto* t = dynamic_cast<const T*>(item.get())) {
         out.push_back(t);
      }
   }
   return out;
}

// Over the 270 degree arc the expected label steps lie 45, 36 and 36 degrees apart (1 of 6, 20 of
// 150, 0.2 of 1.5), so none is closer than the 0.62831855 rad, 36 degrees, passed in.
TEST(ScaleDrawing, AutoStepsChoosesLabelsDashesAndDecimals)
{
   struct Case
   {
      float lo, hi, multiplier;
      // Steps are in units of the range divided by the multiplier: 0 to 6000 with 1000 is labelled
      // 0 to 6 in steps of 1. The minor step is not an output of its own but major divided by
      // count, as in 0.5 / 5 = 0.1. A negative major means the row leaves the dashes unchecked.
      float label, major, minor;
      int decimals;
   };
   const Case cases[] = {
      {0, 6000, 1000, 1, 0.5f, 0.1f, 0},
      {0, 150, 1, 20, 10, 5, 0},
      {0, 1.5f, 1, 0.2f, -1, -1, 1},
   };
   const float arc = 270.0f * kPi / 180.0f;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.hi);
      float label = 0, major = 0;
      int count = 0, decimals = -1;
      // A false return would leave the zeros set above, so the test stops here before it divides
      // major by count.
      ASSERT_TRUE(
         scale::AutoSteps({c.lo, c.hi}, arc, 0.62831855f, 0.10471976f, c.multiplier, label, major, count, decimals));
      EXPECT_NEAR(label, c.label, 1e-5f);
      EXPECT_EQ(decimals, c.decimals);
      if (c.major > 0) {
         EXPECT_NEAR(major, c.major, 1e-5f);
         EXPECT_NEAR(major / static_cast<float>(count), c.minor, 1e-5f);
      }
   }
   // The outputs start at 7 to show that a range of no width is refused before the label step and
   // the count are written.
   float label = 7;
   float major = 7;
   int count = 7, decimals = 7;
   EXPECT_FALSE(scale::AutoSteps({5, 5}, arc, 0.6f, 0.1f, 1, label, major, count, decimals));
   EXPECT_EQ(label, 7);
   EXPECT_EQ(count, 7);
}

TEST(ScaleDrawing, LabelsLeaveOutTheEndOfAFullCircleAndDashesFallOnSteps)
{
   // The fields are major step, minor count, first label, label step, multiplier and decimals.
   const scale::Markings m{1, 5, 0, 1, 1, 0};
   // The circle starts at the top and runs clockwise, hence the negative span.
   scale::qt::Scale::Arc circle{100, 100, 80, kPi / 2, -2 * kPi, true};
   std::vector<float> labels = scale::qt::Scale::GetLabelValues(circle, {0, 10}, m);
   // On a full turn the label 10 would land on the label 0, so ten labels, 0 to 9, remain. With
   // 300 degrees the two ends are 60 degrees apart and the eleventh label comes back.
   ASSERT_EQ(labels.size(), 10u);
   EXPECT_EQ(labels.front(), 0.0f);
   EXPECT_EQ(labels.back(), 9.0f);
   scale::qt::Scale::Arc arc300 = circle;
   arc300.span = -300.0f * kPi / 180.0f;
   labels = scale::qt::Scale::GetLabelValues(arc300, {0, 10}, m);
   ASSERT_EQ(labels.size(), 11u);
   EXPECT_EQ(labels.back(), 10.0f);

   const std::vector<float> dashes = scale::qt::Scale::GetDashValues({-5, 5}, 1);
   // Both ends of the range carry a dash: -5 to 5 in steps of 1 makes eleven values, not ten.
   ASSERT_EQ(dashes.size(), 11u);
   EXPECT_EQ(dashes.front(), -5.0f);
   EXPECT_EQ(dashes.back(), 5.0f);
   // A step of 0 would never advance through the range, so it has to give an empty list.
   EXPECT_TRUE(scale::qt::Scale::GetDashValues({0, 5}, 0).empty());
}

TEST(ScaleDrawing, BandsFallOnWholeDegreesFromTheStart)
{
   const scale::qt::Scale::Arc arc{100, 100, 80, 225.0f * kPi / 180.0f, -270.0f * kPi / 180.0f, true};
   // The scale has 270 / 200 = 1.35 degrees for each unit. The value 100 lies 135 degrees
   // clockwise from the start, at 90 degrees, and the 20 units of the band cover 27 degrees; the
   // span is negative because the arc runs clockwise.
   const auto [start16, span16] = scale::qt::Scale::GetBandAngles16(arc, {100, 120}, {0, 200});
   // The start in radians comes back a hair under 225 degrees: the
   // truncated sixteenths may lose one.
   EXPECT_NEAR(start16, (225 - 135) * 16, 1);
   EXPECT_EQ(span16, -27 * 16);
}

class ClassicGauge : public testing::Test
{
protected:
   // Runs before each test body, so the screen size is known before a gauge is made.
   void SetUp() override { panel::Commons::SetScreenSize(QSize(800, 600)); }

   // Makes a parameter fed by the given feed and hands out a reference to it. The tests later
   // change values through the feed and bands, units and attributes through the reference. The
   // count is the number of values the parameter has, such as 8 for the cylinder lists.
   parameter::Parameter& Make(can::Id id, Function f, Feed& feed, int count = 1)
   {
      m_params.push_back(std::make_unique<parameter::Parameter>(testsupport::MakeParameter(id, f, feed, count)));
      return *m_params.back();
   }
   // The reference holds the parameter's address and a value index, so the parameter has to
   // outlive the gauges that use it. The fixture's list sees to that.
   static ParIndTit Pit(const parameter::Parameter& p, int index = 0) { return ParIndTit(&p, index, ""); }

   // Each parameter has its own allocation, so the references from Make and the addresses from Pit
   // stay valid while the list grows.
   std::vector<std::unique_ptr<parameter::Parameter>> m_params;
};

TEST_F(ClassicGauge, RelativeCoordinatesAndNames)
{
   panel::gauge::General gauge(QStringLiteral("3:gen-t"), {});
   gauge.SetGeometry(QRect(0, 0, 200, 200));
   // The point is the centre of the rectangle and the size is a share of the gauge's width. At 200
   // px, (0, 0.42) is the pixel (100, 142) and the size is 48 x 15, which puts the top left corner
   // at (76, 134.5).
   EXPECT_EQ(gauge.RelToAbs(QPointF(0, 0.42), QSizeF(0.24, 0.075)), QRectF(76, 134.5, 48, 15));
   EXPECT_EQ(gauge.RelToAbsF(QPointF(-1, -1)), QPointF(0, 0));
   // The way back: 150 of 200 is half way from the centre to the right edge, 50 half way to the
   // top, and up is negative.
   const auto rel = gauge.AbsToRelG(150, 50);
   EXPECT_FLOAT_EQ(rel.x, 0.5f);
   EXPECT_FLOAT_EQ(rel.y, -0.5f);
   EXPECT_EQ(panel::gauge::AbstractGauge::GetScaleRadius(200), 90);

   struct Case
   {
      const char* name;
      unsigned int index;
      const char* tag;
   };
   // The tag is what follows the last colon. The index is the number before it, and 0 when there
   // is no colon or the text before it is not a number, as in x:y:gen-h.
   const Case cases[] = {
      {"3:gen-t", 3, "gen-t"}, {"altimeter", 0, "altimeter"}, {"x:y:gen-h", 0, "gen-h"}, {"12:", 12, ""}};
   for (const Case& c : cases) {
      panel::gauge::General g(QString::fromLatin1(c.name), {});
      const auto [index, tag] = g.GetIndexName();
      EXPECT_EQ(index, c.index) << c.name;
      EXPECT_EQ(tag, QString::fromLatin1(c.tag)) << c.name;
   }
}

TEST_F(ClassicGauge, NeedleShapesAndAltimeterAngles)
{
   panel::gauge::Needle needle;
   needle.SetShape(panel::gauge::Needle::Labelled);
   needle.SetSize(85, 16, 6);
   const QImage image = needle.CreateNeedleImage();
   // The image lies along the x axis with the axis at half its height: 18 px high, it reaches from
   // -9 to 9, and it begins at x = 16, the second value given to SetSize.
   EXPECT_EQ(image.height(), 18);
   EXPECT_EQ(image.width(), 71);
   EXPECT_EQ(needle.GetImageRect(), QRectF(16, -9, 71, 18));
   // The polygon is the needle's width across the axis.
   const QVector<QPointF> outline = needle.GetScaledPolygon(71, 6);
   // Half of the width 6 lies on each side of the axis.
   EXPECT_EQ(outline.front().y(), 3.0);

   // 12340 ft: hundreds at 3.4, thousands at 2.34, ten-thousands at 1.234
   // divisions of ten, clockwise from the top.
   const struct
   {
      // The altitude one full turn of the hand covers. The hand shows the remainder: 12340 on a
      // turn of 1000 leaves 340, which is 3.4 divisions.
      float perTurn;
      float divisions;
   } cases[] = {{1000, 3.4f}, {10000, 2.34f}, {100000, 1.234f}};
   for (const auto& c : cases) {
      const float angle = panel::gauge::ScaleAltimeter::NeedleAngle(12340.0f, c.perTurn);
      // The top is pi / 2 and clockwise is subtracted. fmod keeps the sign of its first operand,
      // so whole turns are added before it: 3.4 divisions give 90 - 122.4 = -32.4 degrees, which
      // becomes 327.6.
      const float expected = std::fmod(kPi / 2 - 2 * kPi * c.divisions / 10 + 4 * kPi, 2 * kPi);
      EXPECT_NEAR(angle, expected, 1e-4f) << c.perTurn;
   }
}

TEST_F(ClassicGauge, VerticalSpeedRangeFollowsTheBands)
{
   struct Case
   {
      unit::Key unit;
      // The bands are given in m/s whatever the user unit is, and the choice is made in the user's
      // unit. 5 m/s is about 984 ft/min, which fits the first row of the ft/min table, while 10
      // m/s is about 1969 and needs the second.
      float reach; // m/s
      std::size_t row;
      bool x100;
   };
   const Case cases[] = {
      {unit::key::mps, 3, 0, false},   {unit::key::mps, 14, 1, false}, {unit::key::mps, 26, 3, false},
      {unit::key::mps, 60, 4, false},  {unit::key::ftmin, 5, 0, true}, {unit::key::ftmin, 10, 1, true},
      {unit::key::ftmin, 25, 4, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.reach);
      Feed feed;
      parameter::Parameter& vs = Make(can::Id::VerticalSpeed, Function::VerticalSpeed, feed);
      // The band runs from -reach to reach, so the scale is symmetric about zero.
      testsupport::SetBands(vs, -c.reach, {{c.reach, Color::Green}});
      vs.SetUserUnit(c.unit);
      const scale::Markings& m = panel::gauge::VerticalSpeed::ChooseMarkings(vs);
      const auto& table = c.unit == unit::key::mps ? panel::gauge::g_aMPS : panel::gauge::g_aFPM;
      // Compares addresses, not contents: ChooseMarkings has to return a reference to the table
      // row itself, and a copy of the right row would fail.
      EXPECT_EQ(&m, &table[c.row]);
      panel::gauge::VerticalSpeed gauge(QStringLiteral("3:vertical-speed"), PitLists{{Pit(vs)}, {Pit(vs)}});
      Build(gauge, 200);
      bool hasX100 = false;
      for (const auto* label : ItemsOf<panel::gauge::Label>(gauge)) {
         hasX100 = hasX100 || label->GetText() == QStringLiteral("x100");
      }
      // The ft/min dial prints its labels in hundreds, so it needs the x100 label; the m/s dial
      // prints plain values and must not have one.
      EXPECT_EQ(hasX100, c.x100);
   }
   // The product of first label and multiplier is the real value at the first label: -10 times 100
   // is -1000 ft/min.
   EXPECT_EQ(panel::gauge::g_aFPM[0].firstLabel * panel::gauge::g_aFPM[0].multiplier, -1000.0f);
}

// Counts the calls the altimeter makes on a touch. The altitude bug call is not counted, since the
// touches here are only expected to reach the other two.
class CountingActions : public panel::item::AbstractAltitudeActions
{
public:
   void SetQnh() override { ++qnh; }
   void ShowAltitudeInfo() override { ++info; }
   void EditAltitudeBug() override {}
   int qnh = 0;
   int info = 0;
};

TEST_F(ClassicGauge, AltimeterTouchAndUnits)
{
   Feed feed;
   Feed baro;
   parameter::Parameter& alt = Make(can::Id::BaroCorrectedAltitude, Function::Altitude, feed);
   parameter::Parameter& qnh = Make(can::Id::BaroCorrection, Function::BaroPressure, baro);
   // The gauge is given a bare pointer to the actions, so they are declared before it and outlive
   // it.
   CountingActions actions;
   panel::gauge::Altimeter gauge(QStringLiteral("1:altimeter"), PitLists{{Pit(alt)}, {Pit(qnh)}}, &actions);
   // An odd height has one exact middle row, 100 of 0 to 200, which lets the test pin down which
   // half that row belongs to.
   gauge.SetGeometry(QRect(0, 0, 201, 201));
   EXPECT_TRUE(gauge.OnTouch(QPoint(100, 99)));
   EXPECT_EQ(actions.info, 1);
   EXPECT_TRUE(gauge.OnTouch(QPoint(100, 100))); // the middle row: QNH
   EXPECT_TRUE(gauge.OnTouch(QPoint(100, 180)));
   // Both lower touches have added to the QNH count, and the altitude info count has stayed at one
   // from the touch just above the middle.
   EXPECT_EQ(actions.qnh, 2);
   EXPECT_EQ(actions.info, 1);

   for (const auto& [key, text] : {std::pair{unit::key::m, "meter"}, std::pair{unit::key::feet, "feet"}}) {
      // The unit text is written when the geometry is prepared, so the gauge is built again after
      // each change of unit.
      alt.SetUserUnit(key);
      Build(gauge, 200);
      bool found = false;
      for (const auto* label : ItemsOf<panel::gauge::Label>(gauge)) {
         found = found || label->GetText() == QString::fromLatin1(text);
      }
      EXPECT_TRUE(found) << text;
   }
}

TEST_F(ClassicGauge, FlightGaugesWithAnEmptyListBuildNothing)
{
   Feed feed;
   parameter::Parameter& ias = Make(can::Id::IndicatedAirspeed, Function::Speed, feed);
   // The scale has its parameter but the box list is empty. The airspeed dial then makes no scale
   // either, unlike the general gauge, which still builds the scale it has a list for.
   panel::gauge::Airspeed emptyBox(QStringLiteral("0:airspeed-top"), PitLists{{Pit(ias)}, {}});
   Build(emptyBox, 200);
   EXPECT_TRUE(emptyBox.GetScales().empty());
   panel::gauge::Altimeter none(QStringLiteral("1:altimeter"), PitLists{});
   Build(none, 200);
   EXPECT_TRUE(none.GetItems().empty());
}

// The kinds as the layout texts store them and the gauge dialogs offer
// them: every row, written out here, not read back from the table.
TEST(GaugeKinds, EveryRowOfTheTable)
{
   namespace gu = panel::gauge::utils;
   // A row's position is the numeric value of its gauge type, since the loop casts the index to
   // the type. Rows therefore cannot be reordered, and a new kind belongs at the end.
   const struct
   {
      const char* description;
      const char* tag;
      int icon;
      // How many lists of each sort a kind takes. gen-rlvvv, for example, has two scales and three
      // boxes.
      int scales, boxes, bars, fuel;
   } rows[] = {
      {"Unknown", "", 148, 0, 0, 0, 0},
      {"Airspeed zero on top", "airspeed-top", 203, 1, 1, 0, 0},
      {"Airspeed zero on bottom", "airspeed-bottom", 204, 1, 1, 0, 0},
      {"Altimeter", "altimeter", 205, 1, 1, 0, 0},
      {"Vertical speed", "vertical-speed", 206, 1, 1, 0, 0},
      {"Scale", "gen-t", 207, 1, 0, 0, 0},
      {"Scale, box", "gen-tv", 208, 1, 1, 0, 0},
      {"Scale, two boxes", "gen-tvv", 209, 1, 2, 0, 0},
      {"Scale top, bottom", "gen-tb", 210, 2, 0, 0, 0},
      {"Scale left, right", "gen-lr", 211, 2, 0, 0, 0},
      {"Scale left, right, box", "gen-lrv", 212, 2, 1, 0, 0},
      {"Three scales", "gen-lrb", 213, 3, 0, 0, 0},
      {"Scale left, bars", "gen-lh", 214, 1, 0, 1, 0},
      {"Bars, scale right", "gen-hr", 215, 1, 0, 1, 0},
      {"One column of bars", "gen-h", 216, 0, 0, 1, 0},
      {"Two columns of bars", "gen-hh", 217, 0, 0, 2, 0},
      {"Scale, fuel", "gen-lf", 218, 1, 0, 0, 1},
      {"Two scales, fuel", "gen-tbf", 219, 2, 0, 0, 1},
      {"Rotor scales, boxes", "gen-rlvvv", 220, 2, 3, 0, 0},
   };
   for (std::size_t kind = 0; kind < std::size(rows); ++kind) {
      SCOPED_TRACE(kind);
      const auto& r = rows[kind];
      const gu::Desc* d = gu::FindDesc(static_cast<gu::Type>(kind));
      // The table holds C strings, so the text has to be compared and not the pointers.
      EXPECT_STREQ(d->description, r.description);
      EXPECT_STREQ(d->tag, r.tag);
      EXPECT_EQ(icon::Number(d->icon), r.icon);
      EXPECT_EQ(d->scales, r.scales);
      EXPECT_EQ(d->boxes, r.boxes);
      EXPECT_EQ(d->barColumns, r.bars);
      EXPECT_EQ(d->fuel, r.fuel);
      if (kind > 0) {
         // The way back from tag to type has to give the same row, which also shows that no two of
         // these kinds share a tag.
         EXPECT_EQ(static_cast<std::size_t>(gu::FindTag(r.tag)), kind);
      }
   }
}

TEST(GaugeKinds, TableFindsAndNames)
{
   using panel::gauge::utils::ItemType;
   using panel::gauge::utils::Type;
   namespace gu = panel::gauge::utils;
   EXPECT_EQ(gu::FindTag("gen-tv"), Type::GenTV);
   EXPECT_EQ(static_cast<int>(gu::FindTag("gen-tv")), 6);
   // Tags match exactly: another case or a trailing space already makes the kind unknown.
   for (const char* other : {"GEN-TV", "gen-tv ", ""}) {
      EXPECT_EQ(gu::FindTag(other), Type::Unknown) << other;
   }
   // 19 is the first value past the table's last row, 18, and 255 is far past it. Both have to
   // fall back to the unknown row instead of reading beyond the table.
   for (const int k : {19, 255}) {
      const gu::Desc* d = gu::FindDesc(static_cast<Type>(k));
      EXPECT_STREQ(d->description, "Unknown");
      EXPECT_STREQ(d->tag, "");
      EXPECT_EQ(icon::Number(d->icon), 148);
      EXPECT_EQ(d->scales + d->boxes + d->barColumns + d->fuel, 0);
   }
   EXPECT_STREQ(gu::FindDesc(Type::GenRLVVV)->tag, "gen-rlvvv");
   EXPECT_EQ(icon::Number(gu::FindDesc(Type::GenRLVVV)->icon), 220);
   const std::vector<Type> types = gu::GetTypes();
   // The 19 rows less the unknown one, which is not offered as a choice; the list therefore begins
   // with the second row.
   ASSERT_EQ(types.size(), 18u);
   EXPECT_EQ(types.front(), Type::AirspeedTop);
   EXPECT_TRUE(gu::IsGeneral(Type::GenT));
   EXPECT_FALSE(gu::IsGeneral(Type::VerticalSpeed));
   // A value outside the table is not a general kind either, so a caller may ask without a range
   // check of its own.
   EXPECT_FALSE(gu::IsGeneral(static_cast<Type>(19)));

   using Names = std::vector<std::string>;
   // The names follow the order of the kind's scales, and their number equals the scale count in
   // the table: three for gen-lrb, none for gen-hh, which has bar columns only.
   EXPECT_EQ(gu::GetScaleNames(Type::GenRLVVV), (Names{"left", "right"}));
   EXPECT_EQ(gu::GetScaleNames(Type::GenLRB), (Names{"left", "right", "bottom"}));
   EXPECT_EQ(gu::GetScaleNames(Type::GenHR), (Names{"right"}));
   EXPECT_EQ(gu::GetScaleNames(Type::Altimeter), (Names{"main"}));
   EXPECT_TRUE(gu::GetScaleNames(Type::GenHH).empty());
   // A lone box has no number. With several boxes the number is the index plus one, so index 1 is
   // box 2.
   EXPECT_EQ(gu::GetItemName(Type::GenTV, ItemType::ValueBox, 0), "box");
   EXPECT_EQ(gu::GetItemName(Type::GenTVV, ItemType::ValueBox, 1), "box 2");
   EXPECT_EQ(gu::GetItemName(Type::GenRLVVV, ItemType::ValueBox, 2), "box 3");
   EXPECT_EQ(gu::GetItemName(Type::GenHH, ItemType::BarColumn, 1), "right");
   // An item type of 0 and a scale index past the kind's single scale both yield the text Error
   // and not a failure.
   EXPECT_EQ(gu::GetItemName(Type::GenT, static_cast<ItemType>(0), 0), "Error");
   EXPECT_EQ(gu::GetItemName(Type::GenT, ItemType::Scale, 5), "Error");

   // Whether one item may show several values. A bar column may do so even for the engine speed, a
   // scale only for the likes of CHT and EGT, and a value box not even for those.
   EXPECT_TRUE(gu::IsMultiPIT(ItemType::BarColumn, can::Id::EngineRPM));
   EXPECT_TRUE(gu::IsMultiPIT(ItemType::Scale, can::Id::CHT));
   EXPECT_TRUE(gu::IsMultiPIT(ItemType::Scale, can::Id::EGT));
   EXPECT_FALSE(gu::IsMultiPIT(ItemType::Scale, can::Id::EngineRPM));
   EXPECT_FALSE(gu::IsMultiPIT(ItemType::ValueBox, can::Id::CHT));
}

TEST_F(ClassicGauge, AdjustPITsNormalisesByItemKind)
{
   using panel::gauge::utils::ItemType;
   Feed egtFeed;
   Feed chtFeed;
   const parameter::Parameter& egt = Make(can::Id::EGT, Function::EGT, egtFeed, 4);
   const parameter::Parameter& cht = Make(can::Id::CHT, Function::CHT, chtFeed, 4);
   // The list mixes two parameters and names the first EGT value twice, so that each kind of item
   // has something to drop.
   const std::vector<ParIndTit> input = {Pit(egt, 0), Pit(cht, 0), Pit(egt, 0), Pit(egt, 2)};
   std::vector<ParIndTit> list = input;
   panel::item::utils::AdjustPITs(list, ItemType::Scale, Pit(cht));
   // A scale keeps to the parameter of its first entry: the CHT entry goes, the repeated EGT value
   // goes, and the two different EGT values stay.
   EXPECT_EQ(list, (std::vector<ParIndTit>{Pit(egt, 0), Pit(egt, 2)}));
   list = input;
   panel::item::utils::AdjustPITs(list, ItemType::BarColumn, Pit(cht));
   // A bar column may mix parameters, so only the duplicate is removed and the order is kept.
   EXPECT_EQ(list, (std::vector<ParIndTit>{Pit(egt, 0), Pit(cht, 0), Pit(egt, 2)}));
   list = input;
   panel::item::utils::AdjustPITs(list, ItemType::ValueBox, Pit(cht));
   // A value box shows a single value, so everything after the first entry is dropped.
   EXPECT_EQ(list, (std::vector<ParIndTit>{Pit(egt, 0)}));
   list.clear();
   panel::item::utils::AdjustPITs(list, ItemType::ValueBox, Pit(cht));
   // The last argument is the fallback: it is used only when the list is empty, which is why the
   // cases above do not contain it as an addition.
   EXPECT_EQ(list, (std::vector<ParIndTit>{Pit(cht)}));
}

TEST_F(ClassicGauge, ValueBoxTextColourFollowsTheBand)
{
   Feed feed;
   parameter::Parameter& p = Make(can::Id::EngineRPM, Function::EngineRPM, feed);
   // Each entry gives a band's upper end, and the band begins where the previous one ended: green
   // 0 to 100, yellow to 200, red to 300.
   testsupport::SetBands(p, 0, {{100, Color::Green}, {200, Color::Yellow}, {300, Color::Red}});
   // The box is made once and asked again for each value, so the colour has to follow the current
   // value and cannot be fixed on construction.
   const panel::gauge::ValueBox box(Pit(p), QRectF(0, 0, 40, 15), 16);
   struct Case
   {
      float value;
      QColor colour;
   };
   // One value from the middle of each band. In the green band the text is black, not green.
   const Case cases[] = {{50, Qt::black}, {150, QColor(0xff, 0xdc, 0x1e)}, {250, QColor(0xfa, 0x1e, 0x1e)}};
   for (const Case& c : cases) {
      // The times differ from case to case, 205000, 215000 and 225000, and the clock is set before
      // the feed takes its value.
      common::FakeMonotonicClock clock(200000 + static_cast<std::uint32_t>(c.value) * 100);
      feed.Set(c.value);
      EXPECT_EQ(box.GetColor(), c.colour) << c.value;
   }
   QImage image(40, 15, QImage::Format_RGBA8888);
   image.fill(Qt::black);
   QPainter painter(&image);
   box.PrepareDraw(painter, nullptr);
   // Painting has to be finished before the pixel is read. The pixel (20, 7) is in the middle of
   // the 40 x 15 box and shows its background.
   painter.end();
   EXPECT_EQ(image.pixelColor(20, 7), QColor(0xc8, 0xc8, 0xc8));
}

TEST_F(ClassicGauge, PrerotationLampSteps)
{
   common::FakeMonotonicClock clock(500000);
   Feed feed;
   parameter::Parameter& rotor = Make(can::Id::RotorRPM, Function::RotorRPM, feed);
   // Below 100 the lamp is red and from 200 it is green, with yellow between them; the steps below
   // show how it departs from these plain limits.
   rotor.SetAttribute(parameter::Attribute::PrerotRedYellow, 100);
   rotor.SetAttribute(parameter::Attribute::PrerotYellowGreen, 200);
   // The model remembers its state and when it changed, so the steps form one sequence and cannot
   // be reordered.
   panel::gauge::LampPrerotate::Model model;
   using M = panel::gauge::LampPrerotate::Model;
   // Moves the clock before the new value is set and the model updated, so each step is a later
   // sample than the one before.
   const auto step = [&](float rpm, std::uint32_t ms = 50) {
      clock.Advance(ms);
      feed.Set(rpm);
      model.Update(&rotor);
      return model.state;
   };
   EXPECT_EQ(step(150), M::Yellow);
   // 95 is under the limit of 100, but yellow holds until the speed is clearly lower; 85 turns it
   // red. This keeps the lamp from flickering at the limit.
   EXPECT_EQ(step(95), M::Yellow);
   EXPECT_EQ(step(85), M::Red);
   EXPECT_EQ(step(210), M::Yellow); // straight from red passes yellow once
   EXPECT_EQ(step(210), M::Green);
   // Green is held for a limited time: 29000 ms after it came on it is still lit, and at 29000 +
   // 1100 = 30100 ms it has gone off.
   EXPECT_EQ(step(210, 29000), M::Green);
   EXPECT_EQ(step(210, 1100), M::Off);
   // Once off, the lamp stays off while the rotor still turns, even at 5. Only a standstill at 0
   // starts the sequence again with red.
   EXPECT_EQ(step(5), M::Off);
   EXPECT_EQ(step(0), M::Red);

   // Without a second limit the lamp has no sequence to show. A speed of 150, which gave yellow at
   // the start, now leaves a new model off.
   rotor.SetAttribute(parameter::Attribute::PrerotYellowGreen, 0);
   panel::gauge::LampPrerotate::Model dark;
   feed.Set(150);
   dark.Update(&rotor);
   EXPECT_EQ(dark.state, M::Off);
}

TEST_F(ClassicGauge, GeneralBarColumnsAndBases)
{
   Feed feed;
   const parameter::Parameter& egt = Make(can::Id::EGT, Function::EGT, feed, 8);
   // The first n values of the one EGT parameter as one bar column; with 8 values, up to 8 bars
   // can be asked for.
   const auto column = [&](int n) {
      std::vector<ParIndTit> list;
      for (int i = 0; i < n; ++i) {
         list.push_back(Pit(egt, i));
      }
      return list;
   };
   panel::gauge::General seven(QStringLiteral("0:gen-h"), PitLists{column(7)});
   Build(seven, 200);
   // Seven bars are the first count tested that needs the rectangular base; six still fit the
   // round one.
   EXPECT_TRUE(seven.IsRectBase());
   EXPECT_FALSE(seven.GetDrawNeedleCenter());
   EXPECT_EQ(ItemsOf<panel::gauge::Bar>(seven).size(), 7u);

   panel::gauge::General six(QStringLiteral("0:gen-h"), PitLists{column(6)});
   Build(six, 200);
   EXPECT_FALSE(six.IsRectBase());
   // Round base: bars are clipped to the circle of 0.39 W about the centre.
   for (const auto* bar : ItemsOf<panel::gauge::Bar>(six)) {
      const QRectF r = bar->GetRect();
      const double dy = r.center().y() - 100;
      // Half the chord of the circle at the bar's height, by Pythagoras: a bar 30 px above or
      // below the centre may reach sqrt(6084 - 900) = 72 px to each side.
      const double half = std::sqrt(78.0 * 78.0 - dy * dy);
      EXPECT_GE(r.left(), 100 - half - 1e-3);
      EXPECT_LE(r.right(), 100 + half + 1e-3);
   }
   // Six parameters, a title each: every bar is cut to the dial at its own
   // height, so only the one nearest the circle's edge is short.
   Feed more;
   std::vector<ParIndTit> titled{Pit(egt)};
   const std::pair<can::Id, Function> others[] = {{can::Id::CHT, Function::CHT},
                                                  {can::Id::EngineRPM, Function::EngineRPM},
                                                  {can::Id::MAP, Function::ManifoldPressure},
                                                  {can::Id::RotorRPM, Function::RotorRPM},
                                                  {can::Id::AccZ, Function::Acceleration}};
   for (const auto& [id, function] : others) {
      // Make returns a reference to a parameter owned by the fixture, so its address may be kept
      // in the list after the loop.
      titled.push_back(Pit(Make(id, function, more)));
   }
   panel::gauge::General mixed(QStringLiteral("0:gen-h"), PitLists{titled});
   Build(mixed, 200);
   const std::vector<const panel::gauge::Bar*> bars = ItemsOf<panel::gauge::Bar>(mixed);
   ASSERT_EQ(bars.size(), 6u);
   // The column is 0.5 x 200 = 100 px wide. The limit of 98 leaves a little room for the cut, so
   // five bars count as full width and one does not.
   EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](const auto* bar) { return bar->GetRect().width() >= 98.0; }),
             5);
   // This bar's middle is at y = 190, 90 px from the centre and outside the radius of 78. There is
   // no chord at that height, so the rectangle comes back unchanged.
   const QRectF far = six.LimitBarRect(QRectF(10, 185, 180, 10), 78.0);
   EXPECT_EQ(far, QRectF(10, 185, 180, 10));

   // Kinds outside the table and missing lists: an empty dial, no crash.
   panel::gauge::General unknown(QStringLiteral("0:gen-zz"), PitLists{column(1)});
   Build(unknown, 200);
   EXPECT_TRUE(unknown.GetItems().empty());
   // One scale list, one empty box list and no list at all for the second box: the scale is built
   // all the same.
   panel::gauge::General missing(QStringLiteral("0:gen-tvv"), PitLists{column(1), {}});
   Build(missing, 200);
   EXPECT_EQ(missing.GetScales().size(), 1u);
}

// The general kinds' rows as written down for the dial: scales (centre,
// start, span in degrees, title, unit, needle start), value boxes (centre,
// size, title), bar columns (centre, size) and the fuel level (centre,
// size), in relative gauge units. Built at 200 px: a relative x is
// 100 (x + 1) pixels.
TEST_F(ClassicGauge, GeneralKindsPlaceTheirItemsByTheirRows)
{
   struct SC
   {
      // Start and span are in degrees, counter-clockwise, so a negative span runs clockwise. 225
      // with -270 begins at the lower left and ends at the lower right.
      float x, y, start, span, titleX, titleY, unitX, unitY, needle;
   };
   struct VB
   {
      float x, y, w, h, titleX, titleY;
      // False for a box without a title; its title coordinates are then left at 0 and not looked
      // at.
      bool titled;
   };
   struct HG
   {
      float x, y, w, h;
   };
   struct FL
   {
      float x, y, w, h;
   };
   struct Kind
   {
      const char* tag;
      // Also depends on the lists: gen-h has a round base with six bars and a rectangular one with
      // the seven given here.
      bool rectBase;
      bool needleCentre;
      // A factor on the dial's scale radius, 90 px at this size. Only gen-rlvvv differs, with 1.1
      // and so 99 px.
      float radius; // of R
      std::vector<SC> scales;
      std::vector<VB> boxes;
      std::vector<HG> columns;
      std::vector<FL> fuel;
   };
   // clang-format off
   const std::vector<Kind> kinds = {
      {"gen-t", false, true, 1, {{0, 0, 225, -270, 0, -0.38f, 0, -0.24f, 0.16f}}, {}, {}, {}},
      {"gen-tb", false, true, 1, {{0, 0, 200, -220, 0, -0.38f, 0, -0.24f, 0.16f}, {0, 0, -140, 100, 0, 0.25f, 0, 0.42f, 0.16f}}, {}, {}, {}},
      {"gen-tv", false, true, 1, {{0, 0, 225, -270, 0, -0.38f, 0, -0.24f, 0.16f}}, {{0, 0.68f, 0.24f, 0.075f, 0, 0.48f, true}}, {}, {}},
      {"gen-tvv", false, true, 1, {{0, 0, 220, -260, 0, -0.38f, 0, -0.24f, 0.16f}},
       {{-0.28f, 0.68f, 0.24f, 0.075f, -0.26f, 0.48f, true}, {0.28f, 0.68f, 0.24f, 0.075f, 0.26f, 0.48f, true}}, {}, {}},
      {"gen-lr", false, true, 1, {{0, 0, 250, -140, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f}, {0, 0, -70, 140, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f}}, {}, {}, {}},
      {"gen-lrb", false, true, 1, {{0, 0, 210, -105, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f}, {0, 0, -30, 105, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f},
                                   {0, 0, -130, 80, 0, 0.25f, 0, 0.42f, 0.16f}}, {}, {}, {}},
      {"gen-lrv", false, true, 1, {{0, 0, 240, -130, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f}, {0, 0, -60, 130, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f}},
       {{0, 0.68f, 0.24f, 0.075f, 0, 0.48f, true}}, {}, {}},
      {"gen-lh", true, true, 1, {{0, 0, 240, -130, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f}}, {}, {{0.49f, 0, 0.3f, 0.8f}}, {}},
      {"gen-hr", true, true, 1, {{0, 0, -60, 130, 0.3f, -0.18f, 0.3f, 0.18f, 0.16f}}, {}, {{-0.49f, 0, 0.3f, 0.8f}}, {}},
      {"gen-h", true, false, 1, {}, {}, {{0, 0, 0.5f, 0.8f}}, {}},
      {"gen-hh", true, false, 1, {}, {}, {{-0.43f, 0, 0.34f, 0.8f}, {0.43f, 0, 0.34f, 0.8f}}, {}},
      {"gen-lf", false, true, 1, {{0, 0, 240, -130, -0.3f, -0.18f, -0.3f, 0.18f, 0.16f}}, {}, {}, {{0.4f, 0, 0.32f, 0.56f}}},
      {"gen-tbf", false, true, 1, {{0, 0, 175, -95, -0.3f, -0.18f, -0.1f, -0.35f, 0.16f}, {0, 0, 280, -95, -0.3f, 0.18f, -0.1f, 0.35f, 0.16f}},
       {}, {}, {{0.4f, 0, 0.32f, 0.56f}}},
      {"gen-rlvvv", true, false, 1.1f, {{-1.06f, -0.31f, 295, 90, -0.55f, -0.8f, -0.65f, -0.65f, 0.31f},
                                        {1.06f, -0.31f, 245, -90, 0.55f, -0.8f, 0.65f, -0.65f, 0.31f}},
       {{-0.6f, 0.68f, 0.2f, 0.075f, 0, 0, false}, {0, 0.68f, 0.24f, 0.075f, 0, 0.48f, true}, {0.6f, 0.68f, 0.2f, 0.075f, 0, 0, false}}, {}, {}},
   };
   // clang-format on
   const auto px = [](float rel) { return 100.0 * (static_cast<double>(rel) + 1.0); };
   // The size is rounded to whole pixels and the centre is not. Rounding also removes the float
   // error, since 0.075f times 200 is not exactly 15 in double precision.
   const auto box = [&](float x, float y, float w, float h) {
      const double bw = std::round(200.0 * static_cast<double>(w));
      const double bh = std::round(200.0 * static_cast<double>(h));
      return QRectF(px(x) - bw / 2, px(y) - bh / 2, bw, bh);
   };
   Feed feed;
   const parameter::Parameter& single = Make(can::Id::EngineRPM, Function::EngineRPM, feed);
   const parameter::Parameter& cylinders = Make(can::Id::EGT, Function::EGT, feed, 8);
   for (const Kind& k : kinds) {
      SCOPED_TRACE(k.tag);
      // One reference for each scale and box, seven values of one
      // parameter for each bar column, two tanks and the total for the fuel.
      PitLists lists(k.scales.size() + k.boxes.size(), std::vector<ParIndTit>{Pit(single)});
      for (std::size_t c = 0; c < k.columns.size(); ++c) {
         std::vector<ParIndTit> column;
         for (int i = 0; i < 7; ++i) {
            column.push_back(Pit(cylinders, i));
         }
         // The gauge takes its lists by position: scales first, then boxes, bar columns and the
         // fuel. Another order would hand the columns' values to the wrong items.
         lists.push_back(column);
      }
      if (!k.fuel.empty()) {
         lists.push_back({Pit(single), Pit(single), Pit(single)});
      }
      panel::gauge::General gauge(QStringLiteral("1:") + k.tag, std::move(lists));
      Build(gauge, 200);
      EXPECT_EQ(gauge.IsRectBase(), k.rectBase);
      EXPECT_EQ(gauge.GetDrawNeedleCenter(), k.needleCentre);

      const float radius = k.radius * static_cast<float>(panel::gauge::AbstractGauge::GetScaleRadius(200));
      ASSERT_EQ(gauge.GetScales().size(), k.scales.size());
      // The expected label places in the order the gauge creates them: title and unit for each
      // scale, then the titles of the boxes that have one.
      std::vector<QPointF> labelsAt;
      for (std::size_t i = 0; i < k.scales.size(); ++i) {
         const SC& s = k.scales[i];
         const panel::gauge::Scale::Arc& arc = gauge.GetScales()[i]->GetArc();
         EXPECT_NEAR(arc.x, px(s.x), 1e-3) << i;
         EXPECT_NEAR(arc.y, px(s.y), 1e-3) << i;
         EXPECT_NEAR(arc.radius, radius, 1e-3) << i;
         // The table is in degrees and the arc in radians, unreduced: a start such as 280 or -140
         // is expected as it stands, not folded into one turn.
         EXPECT_NEAR(arc.start, s.start * kPi / 180, 1e-5) << i;
         EXPECT_NEAR(arc.span, s.span * kPi / 180, 1e-5) << i;
         EXPECT_FLOAT_EQ(gauge.GetScales()[i]->GetNeedleStart(), s.needle) << i;
         labelsAt.emplace_back(px(s.titleX), px(s.titleY));
         labelsAt.emplace_back(px(s.unitX), px(s.unitY));
      }
      for (const VB& v : k.boxes) {
         if (v.titled) {
            labelsAt.emplace_back(px(v.titleX), px(v.titleY));
         }
      }
      const std::vector<const panel::gauge::Label*> labels = ItemsOf<panel::gauge::Label>(gauge);
      // A gauge may hold more labels than the table lists, but these have to come first, since
      // they are compared by index.
      ASSERT_GE(labels.size(), labelsAt.size());
      for (std::size_t i = 0; i < labelsAt.size(); ++i) {
         EXPECT_NEAR(labels[i]->GetPosition().x(), labelsAt[i].x(), 1e-3) << "label " << i;
         EXPECT_NEAR(labels[i]->GetPosition().y(), labelsAt[i].y(), 1e-3) << "label " << i;
      }
      const std::vector<const panel::gauge::ValueBox*> boxes = ItemsOf<panel::gauge::ValueBox>(gauge);
      // With a fuel level there is one more box than the table gives, the one for the total. It
      // comes last, which the fuel check below uses.
      ASSERT_GE(boxes.size(), k.boxes.size());
      for (std::size_t i = 0; i < k.boxes.size(); ++i) {
         const VB& v = k.boxes[i];
         EXPECT_EQ(boxes[i]->GetBox(), box(v.x, v.y, v.w, v.h)) << "box " << i;
      }
      // Rectangular base: the bars keep the column's width, the first
      // column's bars before the second's.
      const std::vector<const panel::gauge::Bar*> bars = ItemsOf<panel::gauge::Bar>(gauge);
      // Seven bars for each column and two tanks for the fuel; the total, third in the fuel list,
      // gets no bar.
      ASSERT_EQ(bars.size(), 7 * k.columns.size() + 2 * k.fuel.size());
      for (std::size_t c = 0; c < k.columns.size(); ++c) {
         const QRectF column = box(k.columns[c].x, k.columns[c].y, k.columns[c].w, k.columns[c].h);
         // Bar 7 * c is the first of column c, because the bars of one column follow each other.
         EXPECT_DOUBLE_EQ(bars[7 * c]->GetRect().left(), column.left()) << "column " << c;
         EXPECT_DOUBLE_EQ(bars[7 * c]->GetRect().width(), column.width()) << "column " << c;
      }
      // Two tanks 16 px wide with a 7.2 px gap, centred in the fuel area;
      // the total's box 36 x 15 px centred on its bottom.
      for (const FL& f : k.fuel) {
         const QRectF area = box(f.x, f.y, f.w, f.h);
         // 39.2 is two tanks and the gap, 16 + 7.2 + 16, and 23.2 is one tank and the gap. The
         // fuel area is 64 px wide, so the first tank stands 12.4 px from its left side and the
         // second 35.6 px.
         EXPECT_NEAR(bars[0]->GetRect().left(), area.left() + (area.width() - 39.2) / 2, 1e-9);
         EXPECT_NEAR(bars[1]->GetRect().left(), area.left() + (area.width() - 39.2) / 2 + 23.2, 1e-9);
         EXPECT_EQ(boxes.back()->GetBox(), QRectF(area.center().x() - 18, area.bottom() - 15, 36, 15));
      }
   }
}

TEST_F(ClassicGauge, FuelBarsShareTheLargestCapacity)
{
   Feed f1, f2, total;
   parameter::Parameter& t1 = Make(can::Id::EGT, Function::EGT, f1);
   parameter::Parameter& t2 = Make(can::Id::CHT, Function::CHT, f2);
   parameter::Parameter& sum = Make(can::Id::EngineRPM, Function::EngineRPM, total);
   Feed rpm;
   parameter::Parameter& scaleP = Make(can::Id::MAP, Function::ManifoldPressure, rpm);
   testsupport::SetBands(t1, 0, {{100, Color::Green}});
   testsupport::SetBands(t2, 0, {{40, Color::Green}});
   // The last entry of the fuel list is the total. It becomes the value box, which is why three
   // references give two bars.
   panel::gauge::General gauge(QStringLiteral("0:gen-lf"), PitLists{{Pit(scaleP)}, {Pit(t1), Pit(t2), Pit(sum)}});
   Build(gauge, 200);
   std::vector<const panel::gauge::Bar*> bars = ItemsOf<panel::gauge::Bar>(gauge);
   ASSERT_EQ(bars.size(), 2u);
   // Both bars are drawn to one common scale set by the larger tank. For 40 beside 100 the
   // expected height is exactly half, so it is not the plain ratio of 0.4.
   EXPECT_NEAR(bars[1]->GetRect().height(), bars[0]->GetRect().height() / 2, 1e-6);
   EXPECT_EQ(ItemsOf<panel::gauge::ValueBox>(gauge).size(), 1u);

   // Every range ending at 0 or below: full-height bars, nothing undefined.
   testsupport::SetBands(t1, -10, {{0, Color::Green}});
   testsupport::SetBands(t2, -10, {{-5, Color::Green}});
   Build(gauge, 200);
   // The second build replaced the items, so the earlier pointers are no longer valid and the list
   // is read anew.
   bars = ItemsOf<panel::gauge::Bar>(gauge);
   ASSERT_EQ(bars.size(), 2u);
   for (const auto* bar : bars) {
      EXPECT_TRUE(std::isfinite(bar->GetRect().height()));
      EXPECT_NEAR(bar->GetRect().height(), bars[0]->GetRect().height(), 1e-6);
      // The height of a bar's segment comes from the range as well, so it is checked for the same
      // division.
      EXPECT_TRUE(std::isfinite(bar->GetSegment().dy));
   }
}

// The classic vertical speed dial's markings: major step, minor count,
// first label, label step, multiplier, decimals; in m/s and in hundreds of
// ft/min.
TEST(ClassicVerticalSpeed, TheMarkingTablesWhole)
{
   const scale::Markings mps[] = {
      {1, 5, -5, 1, 1, 0}, {1, 2, -10, 2, 1, 0}, {5, 5, -20, 5, 1, 0}, {5, 5, -30, 10, 1, 0}, {10, 5, -40, 10, 1, 0},
   };
   const scale::Markings fpm[] = {
      {1, 2, -10, 2, 100, 0},  {5, 5, -20, 5, 100, 0},   {5, 5, -30, 10, 100, 0},
      {5, 5, -40, 10, 100, 0}, {10, 5, -50, 10, 100, 0},
   };
   // Taking the rows as a reference to an array of five makes the compiler reject a list with
   // another number of rows, so the loop cannot run past either table.
   const auto check = [](const std::array<scale::Markings, 5>& table, const scale::Markings(&rows)[5]) {
      for (std::size_t i = 0; i < 5; ++i) {
         // Names the row in a failure message, since the same six checks serve both tables.
         SCOPED_TRACE(i);
         EXPECT_FLOAT_EQ(table[i].majorStep, rows[i].majorStep);
         EXPECT_EQ(table[i].minorCount, rows[i].minorCount);
         EXPECT_FLOAT_EQ(table[i].firstLabel, rows[i].firstLabel);
         EXPECT_FLOAT_EQ(table[i].labelStep, rows[i].labelStep);
         EXPECT_FLOAT_EQ(table[i].multiplier, rows[i].multiplier);
         EXPECT_EQ(table[i].decimals, rows[i].decimals);
      }
   };
   check(panel::gauge::g_aMPS, mps);
   check(panel::gauge::g_aFPM, fpm);
}

// The airspeed dial's V-speed marks in their order, from the attributes
// above 1: Vy a cyan dash, Vref a yellow triangle, Va a yellow dash, Vfe1 a
// white triangle (dotted when above Vfe2), Vfe2 a white triangle; Vx, Vsw
// and Vle are not marked.
TEST_F(ClassicGauge, AirspeedMarksFromTheVSpeeds)
{
   Feed feed;
   parameter::Parameter& ias = Make(can::Id::IndicatedAirspeed, Function::Speed, feed);
   using parameter::Attribute;
   // Vx, Vsw and Vle get values above 1 too, so their absence from the marks is due to the kind of
   // speed and not to a missing value.
   const std::pair<Attribute, float> speeds[] = {
      {Attribute::Vy, 40},   {Attribute::Vref, 35}, {Attribute::Va, 50},  {Attribute::Vfe1, 45},
      {Attribute::Vfe2, 30}, {Attribute::Vx, 33},   {Attribute::Vsw, 25}, {Attribute::Vle, 55},
   };
   for (const auto& [a, v] : speeds) {
      ias.SetAttribute(a, v);
   }
   using scale::Shape;
   struct Row
   {
      float value;
      QRgb colour;
      Shape shape;
   };
   // The order is the one in which the marks are collected, not that of their values. Vfe1 at 45
   // is above Vfe2 at 30, so its triangle has the dot.
   const Row rows[] = {
      {40, 0x00ffff, Shape::Dash},        {35, 0xf9de01, Shape::Triangle}, {50, 0xf9de01, Shape::Dash},
      {45, 0xffffff, Shape::TriangleDot}, {30, 0xffffff, Shape::Triangle},
   };
   const std::vector<scale::VMark> marks = panel::gauge::ScaleAirspeed::CollectMarks(ias);
   ASSERT_EQ(marks.size(), std::size(rows));
   for (std::size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(marks[i].value, rows[i].value);
      // Both colours pass through QColor and are compared by name, so the missing alpha in the
      // expected values does not matter.
      EXPECT_EQ(QColor::fromRgb(marks[i].color).name(), QColor::fromRgb(rows[i].colour).name());
      EXPECT_EQ(marks[i].shape, rows[i].shape);
      EXPECT_TRUE(marks[i].text.empty());
   }
   ias.SetAttribute(Attribute::Vfe1, 25);
   // Index 3 is Vfe1, after Vy, Vref and Va. At 25 it is below Vfe2 and loses its dot. This has to
   // be read before Vy is taken away, which would shift the marks by one.
   EXPECT_EQ(panel::gauge::ScaleAirspeed::CollectMarks(ias)[3].shape, Shape::Triangle) << "Vfe1 below Vfe2";
   ias.SetAttribute(Attribute::Vy, 1);
   EXPECT_EQ(panel::gauge::ScaleAirspeed::CollectMarks(ias).size(), 4u) << "an attribute of 1 is no mark";
}

// The dial's labels in their order: the scale parameter's medium name with
// its index, upper-cased, above the centre; the unit under it; the box
// parameter's name above the box; "x100" right of the centre for ft/min.
// A general scale writes its medium name without index and its unit or
// multiplier.
TEST_F(ClassicGauge, DialLabelsReadTitlesAndUnits)
{
   using Read = std::vector<std::pair<QString, QPointF>>;
   // The labels' texts in order, each at its place (to a thousandth).
   const auto labels = [](const panel::gauge::Gauge& gauge) {
      // Rounding to a thousandth of a pixel lets the positions, which come from float arithmetic,
      // be compared with whole numbers.
      Read read;
      for (const auto* label : ItemsOf<panel::gauge::Label>(gauge)) {
         const QPointF at = label->GetPosition();
         read.emplace_back(label->GetText(),
                           QPointF(std::round(at.x() * 1000) / 1000, std::round(at.y() * 1000) / 1000));
      }
      return read;
   };
   Feed feed;
   parameter::Parameter& ias = Make(can::Id::IndicatedAirspeed, Function::Speed, feed);
   parameter::Parameter& tas = Make(can::Id::TrueAirspeed, Function::Speed, feed);
   ias.SetName(parameter::NameLength::Short, "Airspeed");
   tas.SetName(parameter::NameLength::Short, "True speed");
   ias.SetUserUnit(unit::key::kts);
   testsupport::SetBands(ias, 20.0f, {{60.0f, Color::Green}});
   panel::gauge::Airspeed airspeed(QStringLiteral("0:airspeed-top"), PitLists{{Pit(ias)}, {Pit(tas)}});
   Build(airspeed, 200);
   // The relative heights -0.38, -0.24 and 0.25 give the pixels 62, 76 and 125 at this size. Only
   // the names are upper-cased; the unit keeps its own spelling.
   EXPECT_EQ(labels(airspeed), (Read{{QStringLiteral("AIRSPEED"), {100, 62}},
                                     {QStringLiteral("kts"), {100, 76}},
                                     {QStringLiteral("TRUE SPEED"), {100, 125}}}));

   parameter::Parameter& vs = Make(can::Id::VerticalSpeed, Function::VerticalSpeed, feed);
   parameter::Parameter& acc = Make(can::Id::AccZ, Function::Acceleration, feed);
   vs.SetName(parameter::NameLength::Short, "Vario");
   acc.SetName(parameter::NameLength::Short, "Load");
   vs.SetUserUnit(unit::key::ftmin);
   testsupport::SetBands(vs, -5.0f, {{5.0f, Color::Green}});
   panel::gauge::VerticalSpeed vsi(QStringLiteral("3:vertical-speed"), PitLists{{Pit(vs)}, {Pit(acc)}});
   Build(vsi, 200);
   // The multiplier label comes after the others, at the right of the dial: 190 px is 0.9 of the
   // way from the centre to the edge.
   EXPECT_EQ(labels(vsi), (Read{{QStringLiteral("VARIO"), {100, 62}},
                                {QStringLiteral("ft/min"), {100, 76}},
                                {QStringLiteral("LOAD"), {100, 125}},
                                {QStringLiteral("x100"), {190, 100}}}));

   parameter::Parameter& rpm = Make(can::Id::EngineRPM, Function::EngineRPM, feed);
   rpm.SetName(parameter::NameLength::Short, "Engine");
   rpm.SetUserUnit(unit::key::RPM);
   testsupport::SetBands(rpm, 0.0f, {{6000.0f, Color::Green}});
   panel::gauge::General general(QStringLiteral("2:gen-t"), PitLists{{Pit(rpm)}});
   Build(general, 200);
   // With a range up to 6000 the scale is labelled in thousands, so x1000 takes the place where
   // the unit would stand and the text of the unit does not appear.
   EXPECT_EQ(labels(general), (Read{{QStringLiteral("ENGINE"), {100, 62}}, {QStringLiteral("x1000"), {100, 76}}}));
}

} // namespace
