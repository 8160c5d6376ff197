// The parameter reference and the parameter instrument base without GL:
// the reference's corrections, the three arrangements and the value's text
// colour with the red blink.

#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/items/param/AbstractParam.h"
#include "panel/items/utils/ParIndTit.h"
#include "state/tests/support/ParameterFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using panel::item::param::AbstractParam;
using panel::item::param::Arrangement;
using panel::item::utils::ParIndTit;
using parameter::Function;
using testsupport::Feed;

// The least instrument on the base: what a real one inherits.
class Plain : public AbstractParam
{
public:
   using AbstractParam::AbstractParam;
   void PrepareDraw(panel::PainterGL*) override { ArrangeRects(); }
};

TEST(ParameterReference, IndexAndTitleFollowTheParameter)
{
   Feed feed;
   const parameter::Parameter single = testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed);
   parameter::Parameter six = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, 6);
   testsupport::SetBands(six, 0, {{1000, parameter::Color::Green}}); // valid bands make it usable

   ParIndTit ref(&six, 3, "Left");
   EXPECT_TRUE(ref.IsValid());
   ref.SetPar(&six); // the same: nothing changes
   EXPECT_EQ(ref, ParIndTit(&six, 3, "Left"));
   ref.SetPar(&single); // index 3 is not among one value: 0, the title stays
   EXPECT_EQ(ref, ParIndTit(&single, 0, "Left"));
   ref.SetPar(&six);
   ref.SetIndex(6); // the count: 0
   EXPECT_EQ(ref.index, 0);
   ref.SetIndex(5);
   EXPECT_EQ(ref.index, 5);
   EXPECT_NE(ref, ParIndTit(&six, 5, "Right")); // only the title differs
   ref.SetPar(nullptr);
   EXPECT_EQ(ref, ParIndTit());
   EXPECT_FALSE(ref.IsValid());
   EXPECT_FALSE(ParIndTit(&six, 6, "").IsValid());
}

TEST(ParameterReference, NamesAndIndicesOfLists)
{
   Feed feed;
   parameter::Parameter egt = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, 6);
   parameter::Parameter cht = testsupport::MakeParameter(can::Id::CHT, Function::CHT, feed, 4);
   parameter::Parameter rpm = testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed);
   egt.SetName(parameter::NameLength::Long, "Exhaust gas temperature");
   egt.SetName(parameter::NameLength::Short, "EGT");
   cht.SetName(parameter::NameLength::Short, "CHT");
   rpm.SetName(parameter::NameLength::Short, "RPM");
   const auto e = [&egt](int i) { return ParIndTit(&egt, i, ""); };
   const auto c = [&cht](int i) { return ParIndTit(&cht, i, ""); };

   struct Case
   {
      std::vector<ParIndTit> list;
      std::string name;
   };
   const Case cases[] = {
      {{}, ""},
      {{e(2)}, "Exhaust gas temperature"}, // one entry: the full name, no index
      {{e(0), e(1), e(2), c(0), c(1)}, "EGT 1-3, CHT 1,2"},
      {{e(2), e(0)}, "EGT 3,1"}, // list order, numbered from 1
      {{e(0), c(0), e(1)}, "EGT, CHT, EGT"},
   };
   for (const Case& k : cases) {
      EXPECT_EQ(panel::item::utils::GetCompositeParamName(k.list), k.name);
   }
   // The indices the pilot may still add, ascending.
   const std::vector<ParIndTit> used = {e(4), e(1), e(1), c(0)};
   EXPECT_EQ(panel::item::utils::GetIndicesInUse(used, &egt), (std::vector<int>{1, 4}));
   EXPECT_EQ(panel::item::utils::GetIndicesNotInUse(used, &egt), (std::vector<int>{0, 2, 3, 5}));
   std::vector<ParIndTit> filtered = {e(4), c(1), e(0)};
   panel::item::utils::FilterId(filtered, can::Id::EGT);
   EXPECT_EQ(filtered, (std::vector<ParIndTit>{e(4), e(0)}));

   // Names with and without the index, and a title that wins.
   EXPECT_EQ(e(0).GetParamNameIndex(parameter::NameLength::Short), "EGT 1");
   EXPECT_EQ(ParIndTit(&rpm, 0, "").GetParamNameIndex(parameter::NameLength::Short), "RPM");
   EXPECT_EQ(ParIndTit(&egt, 2, "Left bank").GetTitle(parameter::NameLength::Abbreviation, true), "Left bank");
   EXPECT_EQ(e(2).GetTitle(parameter::NameLength::Short, false), "EGT");
   EXPECT_EQ(e(2).GetTitle(parameter::NameLength::Short, true), "EGT 3");

   // A scale's unit label: a factor above 1, else the pilot's unit.
   const ParIndTit r(&rpm, 0, "");
   EXPECT_EQ(r.GetUnitText(1.01f), QStringLiteral("x1"));
   EXPECT_EQ(r.GetUnitText(99.6f), QStringLiteral("x100"));
   EXPECT_EQ(r.GetUnitText(10.0f), QStringLiteral("x10"));
}

TEST(InstrumentBase, ArrangementsDivideTheItem)
{
   panel::Commons::SetScreenSize(QSize(800, 600)); // scale 1
   struct Case
   {
      Arrangement arrangement;
      QSize size;
      QRect graphic, value, label; // (left, top, right, bottom) as QRect(QPoint, QPoint)
   };
   const auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
   // clang-format off
   const Case cases[] = {
      {Arrangement::GraphicTop, QSize(80, 100), box(0, 0, 79, 51), box(0, 55, 79, 76), box(0, 76, 79, 99)},
      {Arrangement::LabelTop, QSize(80, 100), box(0, 13, 79, 79), box(0, 79, 79, 99), box(0, 0, 79, 13)},
      {Arrangement::Wide, QSize(300, 40), box(37, 0, 240, 39), box(246, 0, 299, 39), box(0, 0, 33, 39)},
   };
   // clang-format on
   for (const Case& c : cases) {
      QRect graphic, value, label;
      // The results start at 0, 0 wherever the rectangle lies.
      AbstractParam::ArrangeRects(c.arrangement, QRect(QPoint(17, 9), c.size), graphic, value, label);
      EXPECT_EQ(graphic, c.graphic) << static_cast<int>(c.arrangement);
      EXPECT_EQ(value, c.value) << static_cast<int>(c.arrangement);
      EXPECT_EQ(label, c.label) << static_cast<int>(c.arrangement);
   }
}

TEST(InstrumentBase, ValueColourFollowsTheBandAndRedBlinks)
{
   common::FakeMonotonicClock clock(0x10000); // bit 0x400 clear
   Feed feed;
   parameter::Parameter rpm = testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed);
   testsupport::SetBands(rpm, 0,
                         {{1000, parameter::Color::Yellow},
                          {2000, parameter::Color::Green},
                          {3000, parameter::Color::Red},
                          {4000, parameter::Color::Blue}});
   const Plain item(QStringLiteral("rpm"), &rpm);
   const QColor white = panel::Commons::GetColor(parameter::Color::White);
   const QColor red = panel::Commons::GetColor(parameter::Color::Red);
   struct Case
   {
      float value;
      std::uint32_t clockBit; // 0 or 0x400
      QColor colour;
   };
   const Case cases[] = {
      {500, 0, panel::Commons::GetColor(parameter::Color::Yellow)},
      {1500, 0, white}, // green shows white
      {2500, 0, white}, // red, first half of the blink
      {2500, 0x400, red},
      {3500, 0x400, panel::Commons::GetColor(parameter::Color::Blue)},
   };
   for (const Case& c : cases) {
      clock.Set(0x10000 | c.clockBit);
      EXPECT_EQ(item.GetValueColor(rpm, c.value).second, c.colour) << c.value << " " << c.clockBit;
   }
   EXPECT_EQ(item.GetValueColor(rpm, 2500).first, "2500");

   // Several values: the largest decides.
   parameter::Parameter egt = testsupport::MakeParameter(can::Id::EGT, Function::EGT, feed, 4);
   testsupport::SetBands(egt, 0, {{1000, parameter::Color::Green}, {2000, parameter::Color::Red}});
   feed.Set({100, 1500, 300, 200});
   clock.Set(0x10400);
   EXPECT_EQ(item.GetValueColor(egt).second, red);
   EXPECT_EQ(item.GetParameters(), std::vector<const parameter::Parameter*>{&rpm});
}

} // namespace
