// The instruments around the attitude display: the vertical speed scale's
// end, shape and pointer text, the roll pointer's size and the turn marks'
// bank, the turn-rate bar and the slip ball's travel, and the crosses of
// stale values.

#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/modern/RollScale.h"
#include "panel/gauges/modern/SideSlip.h"
#include "panel/gauges/modern/TurnRate.h"
#include "panel/gauges/modern/VerticalSpeed.h"
#include "panel/gauges/tests/support/FakeFlight.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <QtMath>

#include "state/format/ValueFormat.h"
#include <map>
#include <string>

namespace {

using gaugetest::FakeFlight;
using itemtest::Shade;
using panel::modern::RollScale;
using panel::modern::SideSlip;
using panel::modern::TurnRate;
using panel::modern::VerticalSpeed;
using panel::modern::VerticalSpeedScale;
using parameter::Function;

TEST(VerticalSpeedScale, EndsAtTheRoundedBandHigh)
{
   struct Case
   {
      float highMps;
      unit::Key unit;
      float end;
   };
   const Case cases[] = {
      {12.4f, unit::key::mps, 12.0f},
      {12.5f, unit::key::mps, 13.0f},
      {1740.0f * 0.00508f, unit::key::ftmin, 2000.0f},
      {0.3f, unit::key::mps, 0.0f},
   };
   for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(VerticalSpeedScale::GetEnd(c.highMps, c.unit), c.end) << c.highMps;
   }
   // Half the scale sits at 65 % of the way from the zero row to the end.
   EXPECT_FLOAT_EQ(VerticalSpeedScale::Shape(0.5f), 0.65f);
   const VerticalSpeedScale scale(12.0f, 200.0f, 0.0f, 400.0f);
   EXPECT_FLOAT_EQ(scale.GetPosition(6.0f), 200.0f - 0.65f * 200.0f);
   EXPECT_FLOAT_EQ(scale.GetPosition(-6.0f), 200.0f + 0.65f * 200.0f);
   EXPECT_FLOAT_EQ(scale.GetPosition(30.0f), 0.0f);
   EXPECT_FLOAT_EQ(scale.GetPosition(-30.0f), 400.0f);
   // An end that rounds to 0 leaves every value on the zero row.
   const VerticalSpeedScale none(0.0f, 200.0f, 0.0f, 400.0f);
   for (const float v : {-3.0f, 0.0f, 0.2f, 5.0f}) {
      EXPECT_FLOAT_EQ(none.GetPosition(v), 200.0f) << v;
   }
}

// The labels drawn, from zero outwards, never overlap on a short scale: with
// 100 px from zero to each end and labels 20 px high ".5" (19 px from "0")
// is left out, on a tall scale every label stays; marks beyond M have no
// dash either.
TEST(VerticalSpeedScale, LabelsThatWouldOverlapANearerOneAreLeftOut)
{
   struct Case
   {
      float end;
      float half; // pixels from the zero row to each end
      bool fpm;
      const char* dashes;
      const char* labels;
   };
   const Case cases[] = {
      {4000.0f, 100.0f, true, "4 2 1 .5 0 .5 1 2 4", "4 2 1 0 1 2 4"},
      {4000.0f, 300.0f, true, "4 2 1 .5 0 .5 1 2 4", "4 2 1 .5 0 .5 1 2 4"},
      {2000.0f, 100.0f, true, "2 1 .5 0 .5 1 2", "2 1 .5 0 .5 1 2"},
      {2000.0f, 50.0f, true, "2 1 .5 0 .5 1 2", "1 0 1"},
      {12.0f, 100.0f, false, "10 5 2 0 2 5 10", "10 5 2 0 2 5 10"},
      {0.0f, 100.0f, false, "", ""},
   };
   for (const Case& c : cases) {
      const VerticalSpeedScale scale(c.end, 150.0f, 150.0f - c.half, 150.0f + c.half);
      const auto& marks = c.fpm ? panel::modern::g_aScaleDataFPM : panel::modern::g_aScaleDataMPS;
      const VerticalSpeedScale::Shown shown = scale.GetShown(marks, 20.0f);
      std::string dashes, labels;
      for (std::size_t i = 0; i < marks.size(); ++i) {
         if (shown.dash[i])
            dashes += (dashes.empty() ? "" : " ") + std::string(marks[i].text);
         if (shown.label[i])
            labels += (labels.empty() ? "" : " ") + std::string(marks[i].text);
      }
      EXPECT_EQ(dashes, c.dashes) << c.end << " " << c.half;
      EXPECT_EQ(labels, c.labels) << c.end << " " << c.half;
   }
}

TEST(VerticalSpeedScale, PointerTextIsShortAndASinkIsSigned)
{
   struct Case
   {
      float value;
      unit::Key unit;
      const char* text;
   };
   const Case cases[] = {
      {-500.0f, unit::key::ftmin, "-.5"}, {1500.0f, unit::key::ftmin, "1.5"}, {0.0f, unit::key::ftmin, ".0"},
      {-2.5f, unit::key::mps, "-2.5"},    {12.0f, unit::key::mps, "12.0"},    {-1.7f, unit::key::mps, "-1.7"},
      {-20.0f, unit::key::ftmin, ".0"}, // a sink that rounds to nothing is no sink
   };
   for (const Case& c : cases) {
      EXPECT_EQ(VerticalSpeed::FormatPointer(c.value, c.unit), c.text) << c.value;
   }
}

TEST(RollScale, PointerSizeAndTurnBank)
{
   struct Case
   {
      float radius;
      int size;
   };
   for (const Case& c : {Case{80, 20}, Case{100, 20}, Case{140, 25}, Case{180, 30}, Case{250, 30}}) {
      EXPECT_EQ(RollScale::GetPointerSize(c.radius), c.size) << c.radius;
   }
   EXPECT_NEAR(RollScale::GetTurnBank(50.0f, 0.05236f), 14.94f, 0.01f);
}

class CentreFamily : public itemtest::PixelProbe
{
protected:
   CentreFamily()
   {
      Width = 240;
      Height = 420;
   }
   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      const std::pair<can::Id, Function> ids[] = {
         {can::Id::VerticalSpeed, Function::VerticalSpeed},
         {can::Id::AccZ, Function::Acceleration},
         {can::Id::SideSlip, Function::Angle},
         {can::Id::HeadingRate, Function::TurnRate},
         {can::Id::Roll, Function::Angle},
         {can::Id::TrueAirspeed, Function::Speed},
      };
      for (const auto& [id, function] : ids) {
         m_parameters.Insert(testsupport::MakeParameter(id, function, m_feeds[static_cast<std::size_t>(id)], 1));
      }
   }
   testsupport::Feed& FeedOf(can::Id id) { return m_feeds[static_cast<std::size_t>(id)]; }
   parameter::Parameter& Param(can::Id id) { return *const_cast<parameter::Parameter*>(m_parameters.Find(id)); }

   // A value set fresh stays fresh while the case draws: under the
   // sanitizers on a loaded machine a first frame can take longer than a
   // value's 2.5 s, and the item then rightly crosses it.
   common::FakeMonotonicClock frozen;
   std::map<std::size_t, testsupport::Feed> m_feeds;
   parameter::ParameterContainer m_parameters;
};

TEST_F(CentreFamily, VerticalSpeedPointerSinkYellowClimbWhiteStaleCrossed)
{
   struct Case
   {
      const char* what;
      float value; // m/s
      bool fresh;
      Shade text;
      bool cross;
   };
   const Case cases[] = {
      {"sink", -2.54f, true, Shade::Yellow, false},
      {"climb", 2.54f, true, Shade::White, false},
      {"stale", 2.54f, false, Shade::White, true},
   };
   std::uint32_t now = 0x200000;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Each case a second later: the parameters read afresh.
      common::FakeMonotonicClock clock(now += 1000);
      if (c.fresh) {
         FeedOf(can::Id::VerticalSpeed).Set(c.value);
      } else {
         FeedOf(can::Id::VerticalSpeed).values = {c.value};
         FeedOf(can::Id::VerticalSpeed).stamp = common::GetTime() - 3000;
      }
      FeedOf(can::Id::AccZ).Set(1.0f);
      Param(can::Id::VerticalSpeed).SetUserUnit(unit::key::ftmin);
      testsupport::SetBands(Param(can::Id::VerticalSpeed), -10.16f, {{10.16f, parameter::Color::Green}});
      VerticalSpeed vs(m_parameters, nullptr, nullptr);
      vs.SetGeometry(QRect(0, 0, 60, 400));
      vs.SetPointerRow(200);
      const QImage frame = Draw(vs);
      const VerticalSpeedScale scale = vs.MakeScale();
      EXPECT_FLOAT_EQ(scale.GetEnd(), 2000.0f);
      const int y = static_cast<int>(vs.GetPointerCentre(scale, c.value * 196.85f).first);
      EXPECT_NE(y, 200) << "off the zero row";
      const QRect text(10, y - 10, 45, 20);
      EXPECT_GT(Count(frame, text, c.text), 3);
      EXPECT_EQ(Count(frame, text, Shade::Red) > 0, c.cross);
   }
}

TEST_F(CentreFamily, StaleTurnRollAndAccelerationAreCrossed)
{
   FakeFlight flight;
   struct Case
   {
      const char* what;
      bool fresh;
      float value;
      bool cross;
   };
   const Case cases[] = {
      {"fresh", true, 0.0f, false},
      {"stale", false, 0.0f, true},
      {"not connected", true, parameter::NotConnected, true},
   };
   std::uint32_t now = 0x200000;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      common::FakeMonotonicClock clock(now += 1000);
      for (const can::Id id : {can::Id::HeadingRate, can::Id::Roll, can::Id::AccZ, can::Id::VerticalSpeed}) {
         FeedOf(id).Set(c.value);
         if (!c.fresh) {
            FeedOf(id).stamp = common::GetTime() - 3000;
         }
      }
      TurnRate turn(m_parameters);
      turn.SetGeometry(QRect(0, 0, 200, 30));
      const QImage turnFrame = Draw(turn);
      EXPECT_EQ(Count(turnFrame, QRect(5, 0, 40, 30), Shade::Red) > 0, c.cross) << "turn rate";

      RollScale roll(m_parameters, &flight);
      roll.SetGeometry(QRect(0, 0, 200, 200));
      const QImage rollFrame = Draw(roll);
      // The pointer hangs under the arc's top at (100, 0).
      EXPECT_EQ(Count(rollFrame, QRect(88, 0, 24, 16), Shade::Red) > 0, c.cross) << "roll pointer";

      if (c.value == 0.0f) {
         VerticalSpeed vs(m_parameters, nullptr, nullptr);
         vs.SetGeometry(QRect(0, 0, 60, 400));
         vs.SetPointerRow(200);
         const QImage vsFrame = Draw(vs);
         EXPECT_EQ(Count(vsFrame, vs.GetAccelerationRow().toRect(), Shade::Red) > 0, c.cross) << "acceleration";
      }
   }
}

TEST_F(CentreFamily, TurnRateBarAndMarks)
{
   TurnRate turn(m_parameters);
   turn.SetGeometry(QRect(0, 0, 200, 20));
   // 30 degrees a second fills the width from the centre; the standard rate
   // reaches the first mark at a tenth of the width.
   EXPECT_EQ(turn.GetOffset(qDegreesToRadians(30.0f)), 200);
   EXPECT_EQ(turn.GetOffset(qDegreesToRadians(3.0f)), 20);
   EXPECT_EQ(turn.GetOffset(qDegreesToRadians(-3.0f)), -20);
   FeedOf(can::Id::HeadingRate).Set(qDegreesToRadians(-3.0f));
   const QImage frame = Draw(turn);
   const auto cyan = [&frame](int x) {
      const QColor c = frame.pixelColor(x, 10);
      return c.red() < 60 && c.green() > 180 && c.blue() > 180;
   };
   EXPECT_TRUE(cyan(85)) << "left of the centre";
   EXPECT_FALSE(cyan(115)) << "nothing right of it";
}

TEST_F(CentreFamily, SlipBallTravelsFortyPercentForTenDegrees)
{
   SideSlip slip(m_parameters);
   slip.SetGeometry(QRect(0, 0, 190, 24));
   FeedOf(can::Id::SideSlip).Set(0.0f);
   Draw(slip);
   EXPECT_EQ(slip.GetBallRect(), QRect(95 - 11 + 2, 12 - 11 + 2, 20, 20));
   // 40 % of 190 is 76, truncated from just below.
   EXPECT_NEAR(slip.GetBallOffset(qDegreesToRadians(10.0f)), 76, 1);
   EXPECT_NEAR(slip.GetBallOffset(qDegreesToRadians(-10.0f)), -76, 1);
   EXPECT_EQ(slip.GetBallOffset(qDegreesToRadians(40.0f)), 85) << "pinned inside the item";
}

// The vertical speed scale's unit row reads "fpm" in ft/min and "m/s"
// otherwise; the acceleration row its value followed by "g".
TEST_F(CentreFamily, VerticalSpeedRowsReadUnitAndAcceleration)
{
   FeedOf(can::Id::AccZ).Set(9.81f);
   FeedOf(can::Id::VerticalSpeed).Set(1.0f);
   testsupport::SetBands(Param(can::Id::VerticalSpeed), -10.16f, {{10.16f, parameter::Color::Green}});
   for (const unit::Key unit : {unit::key::ftmin, unit::key::mps}) {
      Param(can::Id::VerticalSpeed).SetUserUnit(unit);
      VerticalSpeed vs(m_parameters, nullptr, nullptr);
      vs.SetGeometry(QRect(0, 0, 50, 300));
      vs.SetPointerRow(150);
      const std::vector<std::string> texts = Texts(vs);
      ASSERT_GE(texts.size(), 2u);
      EXPECT_EQ(texts[0], unit == unit::key::ftmin ? "fpm" : "m/s");
      EXPECT_EQ(texts[1], vazu::format::ToString(*m_parameters.Find(can::Id::AccZ), 0, unit::FormatType{0}) + "g");
   }
}

// The marks of the vertical speed scale and their labels, in m/s and in
// ft/min.
TEST(VerticalSpeedScale, TheMarkTablesWhole)
{
   struct Row
   {
      float value;
      const char* text;
   };
   const Row mps[] = {{-20, "20"}, {-10, "10"}, {-5, "5"},  {-2, "2"}, {0, "0"},
                      {2, "2"},    {5, "5"},    {10, "10"}, {20, "20"}};
   const Row fpm[] = {{-4000, "4"}, {-2000, "2"}, {-1000, "1"}, {-500, ".5"}, {0, "0"},
                      {500, ".5"},  {1000, "1"},  {2000, "2"},  {4000, "4"}};
   const auto check = [](const auto& table, const Row(&rows)[9]) {
      ASSERT_EQ(table.size(), 9u);
      for (std::size_t i = 0; i < 9; ++i) {
         EXPECT_FLOAT_EQ(table[i].value, rows[i].value) << i;
         EXPECT_EQ(table[i].text, rows[i].text) << i;
      }
   };
   check(panel::modern::g_aScaleDataMPS, mps);
   check(panel::modern::g_aScaleDataFPM, fpm);
}

} // namespace
