// The arc gauges: needle angles at the scale's ends, the RPM arc's total
// time and throttle, the dual arc's two crosses, and the cross of a multi
// value parameter when any one of its values is stale.

#include "foundation/time/MonotonicClock.h"
#include "panel/items/Catalogue.h"
#include "panel/items/param/Arc.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/format/ValueFormat.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include <QtMath>

#include "panel/items/param/Bar.h"
#include "panel/items/tests/support/PaintedText.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using itemtest::Shade;
using panel::item::param::Arc;
using panel::item::param::ArcEngRpmTotPos;
using panel::item::param::DualArc;
using parameter::Function;
using testsupport::Feed;

// Engine source whose running flag a case flips by hand. The arc gets a pointer to it and asks
// again at each query, so a flip shows at once and the object must outlive the arc.
class EngineState : public vazu::engine::AbstractEngineSource
{
public:
   const vazu::engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return nullptr; }
   bool IsEngineRunning() const noexcept override { return running; }
   // False from the start, so a case that leaves it alone has a standing engine.
   bool running = false;
};

// A parameter whose values carry stamps of their own.
parameter::Parameter MakeStamped(can::Id id, Function function, const std::vector<float>& values,
                                 const std::vector<std::uint32_t>& stamps)
{
   const unit::Key key = parameter::GetData(function).systemUnit;
   // The lambda holds copies of both vectors, so the parameter stays readable after the caller's
   // temporary lists are gone. Each value needs a stamp of the same index: with fewer stamps than
   // values, at() throws.
   parameter::Parameter p(
      id, function, key, static_cast<int>(values.size()),
      [values, stamps](can::Id, std::uint8_t i) { return common::StampedValue<float>(values.at(i), stamps.at(i)); });
   // User and system unit are the same key, so the numbers a case writes are also the numbers on
   // the scale.
   p.SetUserUnit(key);
   p.SetTimeConstant(0.0f);
   return p;
}

// Fixture for the cases that draw or lay out an item. Cases about age put up a second fake clock
// in their own body and rely on that inner one being in force instead of frozen.
class ArcFamily : public itemtest::PixelProbe
{
protected:
   ArcFamily()
   {
      // The frame has to hold the largest item drawn here, 216 by 240 at the origin, because the
      // probes use item coordinates directly as pixel positions.
      Width = 240;
      Height = 240;
   }

   // A value set fresh stays fresh while the case draws: under the
   // sanitizers on a loaded machine a few draws take longer than a value's
   // 2.5 s, and the item then rightly crosses it.
   common::FakeMonotonicClock frozen;
};

// The second argument is the fraction of the scale. 0 gives the start, 153 degrees; 1 gives 153 +
// 234 = 387, which must come back wrapped to 27.
TEST(ArcGauge, NeedleAnglesAtTheScaleEnds)
{
   geometry::ThickArc2D<float> arc;
   arc.start = 2.6703539f; // 153 degrees
   arc.span = 4.0840707f;  // 234 degrees
   EXPECT_NEAR(qRadiansToDegrees(panel::item::param::Needle::GetAngle(arc, 0.0f)), 153.0, 0.01);
   EXPECT_NEAR(qRadiansToDegrees(panel::item::param::Needle::GetAngle(arc, 1.0f)), 27.0, 0.01);
}

// Values outside the scale must hold the needle at its ends instead of turning it further: -100
// rests at the start and 9000, beyond the band's end at 6000, at the far end.
TEST_F(ArcFamily, NeedlePointsDownLeftBelowAndDownRightAboveTheScale)
{
   struct Case
   {
      float value;
      float degrees; // where the needle lies
      float other;   // where it does not
   };
   const Case cases[] = {{-100.0f, 153.0f, 27.0f}, {9000.0f, 27.0f, 153.0f}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      Feed feed;
      parameter::Parameter rpm = testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed);
      testsupport::SetBands(rpm, 0, {{6000, parameter::Color::Blue}}); // yellow needle
      feed.Set(c.value);
      Arc arc(&rpm);
      arc.SetGeometry(QRect(0, 0, 216, 240));
      const QImage frame = Draw(arc);
      const geometry::ThickArc2D<float>& a = arc.GetArc();
      // Looks at a point on the ray from the arc's centre, at 0.6 of the radius. For 153 degrees
      // that is about 0.53 radii to the left and 0.27 below, since image rows grow downwards and a
      // positive sine therefore points down.
      const auto probe = [&](float degrees) {
         const float r = 0.6f * a.radius;
         const float rad = qDegreesToRadians(degrees);
         const QPoint at(qRound(a.x + r * std::cos(rad)), qRound(a.y + r * std::sin(rad)));
         // The 5 by 5 square around the point absorbs the rounding to whole pixels; the check
         // below asks for more than 3 of its 25 pixels.
         return Count(frame, QRect(at - QPoint(2, 2), QSize(5, 5)), Shade::Yellow);
      };
      EXPECT_GT(probe(c.degrees), 3);
      EXPECT_EQ(probe(c.other), 0);
   }
}

TEST_F(ArcFamily, AnyStaleValueCrossesTheItem)
{
   // Has to exceed every age subtracted from it, as stamps are unsigned and would wrap: 0x100000
   // is 1048576, so the oldest stamp is 1046076.
   const std::uint32_t now = 0x100000;
   common::FakeMonotonicClock clock(now);
   struct Case
   {
      const char* what;
      std::uint32_t ageOfValue3;
      bool cross;
   };
   // The limit belongs to the stale side: 2499 ms is still fresh, 2500 ms is not.
   const Case cases[] = {
      {"all fresh", 0, false},
      {"value 3 of six 2499 ms old", 2499, false},
      {"value 3 of six 2500 ms old: a dead probe", 2500, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<std::uint32_t> stamps(6, now);
      // Only the fourth value ages while the other five keep the current time, so an item that
      // looked at just the first or last value would fail here.
      stamps[3] = now - c.ageOfValue3;
      parameter::Parameter egt = MakeStamped(can::Id::EGT, Function::EGT, {600, 610, 620, 630, 640, 650}, stamps);
      // The band reaches to 1000, above all six values, so no value is in a red band and the red
      // counted below comes from the cross.
      testsupport::SetBands(egt, 0, {{1000, parameter::Color::Green}});
      Arc arc(&egt);
      arc.SetGeometry(QRect(0, 0, 216, 240));
      const QImage frame = Draw(arc);
      // The cross's diagonals near the item's corners, clear of the arc.
      const int red = Count(frame, QRect(6, 6, 10, 10), Shade::Red) + Count(frame, QRect(200, 6, 10, 10), Shade::Red);
      EXPECT_EQ(red > 0, c.cross) << red;
   }
}

// Runs with either half stale, so a cross over the whole item, or over the wrong half, fails in
// both rounds. 3000 ms is past the 2500 ms limit.
TEST_F(ArcFamily, DualArcCrossesEachHalfOnItsOwn)
{
   const std::uint32_t now = 0x100000;
   common::FakeMonotonicClock clock(now);
   for (const bool firstStale : {true, false}) {
      SCOPED_TRACE(firstStale ? "first stale" : "second stale");
      parameter::Parameter oil = MakeStamped(can::Id::OilTemperature, Function::OilTemperature, {80},
                                             {firstStale ? now - 3000 : now});
      parameter::Parameter water = MakeStamped(can::Id::CoolantTemperature, Function::CoolantTemperature, {70},
                                               {firstStale ? now : now - 3000});
      testsupport::SetBands(oil, 0, {{150, parameter::Color::Green}});
      testsupport::SetBands(water, 0, {{150, parameter::Color::Green}});
      parameter::ParameterContainer none;
      DualArc dual(&oil, &water, none, nullptr);
      // The odd width gives two halves of 50 columns and leaves column 100 over, which the last
      // check needs.
      dual.SetGeometry(QRect(0, 0, 101, 96));
      const QImage frame = Draw(dual);
      // The first half's cross spans columns 0 to 49 (5 inside), the second 50 to 99.
      const int left = Count(frame, QRect(5, 5, 40, 10), Shade::Red);
      // The same window as the left one moved by 50 columns, so both look at the same part of
      // their half.
      const int right = Count(frame, QRect(55, 5, 40, 10), Shade::Red);
      EXPECT_EQ(left > 0, firstStale) << left;
      EXPECT_EQ(right > 0, !firstStale) << right;
      EXPECT_EQ(Count(frame, QRect(100, 0, 1, 96), Shade::Red), 0) << "column 100 belongs to neither";
   }
}

// The arc finds its companions by its engine's place in the id ranges: 501 is one past 500, so it
// takes 1510 + 1 = 1511 and 414 + 1 = 415.
TEST(ArcGauge, RpmArcShowsItsEnginesTotalTimeAndThrottle)
{
   parameter::ParameterContainer parameters;
   Feed feed;
   // Both engines' parameters are present before an arc is built, so a wrong choice shows as a
   // wrong id and not as a missing parameter.
   for (const int id : {500, 501, 414, 415, 1510, 1511}) {
      parameters.Insert(testsupport::MakeParameter(static_cast<can::Id>(id), Function::Generic, feed));
   }
   struct Case
   {
      int rpm;
      int total;
      int throttle;
   };
   for (const Case& c : {Case{501, 1511, 415}, Case{500, 1510, 414}}) {
      const ArcEngRpmTotPos arc(parameters.Find(static_cast<can::Id>(c.rpm)), parameters, nullptr);
      EXPECT_EQ(static_cast<int>(arc.GetTotalTime()->GetId()), c.total);
      EXPECT_EQ(static_cast<int>(arc.GetThrottle()->GetId()), c.throttle);
      EXPECT_EQ(arc.GetName(), QStringLiteral("arc-total"));
   }

   parameter::Parameter throttle = testsupport::MakeParameter(can::Id::ThrottlePosition, Function::Generic, feed);
   throttle.SetName(parameter::NameLength::Abbreviation, "TP");
   feed.Set(0.45f);
   // The throttle value is a fraction: 0.45 is written as 45%, after the parameter's abbreviation.
   EXPECT_EQ(panel::item::param::FormatThrottle(throttle), "TP 45%");
   // A null throttle is a permitted argument and gives white.
   EXPECT_EQ(panel::item::param::GetStartThrottleColour(nullptr), panel::GetStdColor(panel::Color::White));
}

TEST(ArcGauge, TotalTimeShowsFiveSecondsAfterATouchWhileTheEngineRuns)
{
   common::FakeMonotonicClock clock(50000);
   parameter::ParameterContainer parameters;
   Feed feed;
   parameters.Insert(testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed));
   EngineState engine;
   engine.running = true;
   ArcEngRpmTotPos arc(parameters.Find(can::Id::EngineRPM), parameters, &engine);
   EXPECT_FALSE(arc.IsTotalTimeShown()) << "running engine, never touched";
   engine.running = false;
   EXPECT_TRUE(arc.IsTotalTimeShown()) << "standing engine";
   engine.running = true;
   struct Case
   {
      std::uint32_t since; // ms after the touch
      bool shown;
   };
   // The window includes its last millisecond: touched at 60000, the time still shows at 65000 and
   // is gone at 65001.
   const Case cases[] = {{0, true}, {4999, true}, {5000, true}, {5001, false}};
   // The clock moves before the touch, because the touch takes its time from it and the cases
   // count from 60000.
   clock.Set(60000);
   EXPECT_TRUE(arc.OnTouch(QPoint(3, 3)));
   for (const Case& c : cases) {
      clock.Set(60000 + c.since);
      EXPECT_EQ(arc.IsTotalTimeShown(), c.shown) << c.since;
   }
   // The clock still stands at 65001, past the window, so only the standing engine can bring the
   // time back.
   engine.running = false;
   EXPECT_TRUE(arc.IsTotalTimeShown());
}

TEST(ArcGauge, TotalTimeReadsInHoursWithItsUnit)
{
   const unit::FormatterUtf8 formatter;
   // The formatter is shared by the whole program and is a local here, so it must be taken out
   // again at the end or later tests would use a dead object. Only EXPECT checks lie between, so a
   // failing one does not skip that.
   vazu::format::SetUnitFormatter(&formatter);
   Feed feed;
   parameter::Parameter hours = testsupport::MakeParameter(can::Id::EngineTotalTime, static_cast<Function>(31), feed);
   feed.Set(123.4f);
   EXPECT_EQ(panel::item::param::FormatTotalTime(hours), "123.40 h");
   const Feed silent; // nothing received for 25 s
   parameter::Parameter stale = testsupport::MakeParameter(can::Id::EngineTotalTime, static_cast<Function>(31), silent);
   // A stale reading replaces the whole text, unit included.
   EXPECT_EQ(panel::item::param::FormatTotalTime(stale), "---");
   vazu::format::SetUnitFormatter(nullptr);
}

// One kind, StripArc, yields two classes: the id decides, with EngineRPM giving the arc with total
// time and throttle and OilTemperature the plain one.
TEST(ArcGauge, CatalogueMakesArcsFromTheStripsIds)
{
   parameter::ParameterContainer parameters;
   Feed feed;
   parameters.Insert(testsupport::MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed));
   parameters.Insert(testsupport::MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed));
   panel::item::Inputs inputs;
   inputs.parameters = &parameters;
   inputs.ids = {can::Id::EngineRPM};
   EXPECT_NE(dynamic_cast<ArcEngRpmTotPos*>(panel::item::Make(panel::item::Kind::StripArc, inputs).get()), nullptr);
   inputs.ids = {can::Id::OilTemperature};
   const auto plain = panel::item::Make(panel::item::Kind::StripArc, inputs);
   ASSERT_NE(dynamic_cast<Arc*>(plain.get()), nullptr);
   // The name settles which arc it is, as the RPM arc calls itself "arc-total".
   EXPECT_EQ(plain->GetName(), QStringLiteral("arc"));
   // The cast to a reference throws on a wrong type, so no null check is needed.
   EXPECT_EQ(dynamic_cast<panel::item::AbstractStripItem&>(*plain).GetStripParameters(), inputs.ids);
   inputs.ids = {can::Id::EngineRPM, can::Id::OilTemperature};
   const auto dual = panel::item::Make(panel::item::Kind::StripDualArc, inputs);
   ASSERT_NE(dynamic_cast<DualArc*>(dual.get()), nullptr);
   EXPECT_EQ(dynamic_cast<panel::item::AbstractStripItem&>(*dual).GetStripKind(), QStringLiteral("dual-arc"));
   EXPECT_EQ(dynamic_cast<panel::item::AbstractStripItem&>(*dual).GetStripParameters(), inputs.ids);
}

// With the engine standing the RPM arc writes its total time with "Total"
// after it.
TEST_F(ArcFamily, TheRpmArcReadsTotalUnderItsHours)
{
   parameter::ParameterContainer parameters;
   Feed feed;
   feed.Set(2400.0f);
   for (const can::Id id : {can::Id::EngineRPM, can::Id::EngineTotalTime, can::Id::ThrottlePosition}) {
      parameters.Insert(testsupport::MakeParameter(id, Function::Generic, feed));
   }
   EngineState engine;
   ArcEngRpmTotPos arc(parameters.Find(can::Id::EngineRPM), parameters, &engine);
   arc.SetGeometry(QRect(0, 0, 216, 240));
   const std::vector<std::string> texts = Texts(arc);
   const auto total = std::find(texts.begin(), texts.end(), "Total");
   ASSERT_NE(total, texts.end());
   // Guards the step back below: with "Total" as the first text, total - 1 would lie before the
   // vector.
   ASSERT_NE(total, texts.begin());
   // The expected text comes from the same formatting function, so this checks the order of the
   // two texts and not how the hours are written.
   EXPECT_EQ(*(total - 1), panel::item::param::FormatTotalTime(*parameters.Find(can::Id::EngineTotalTime)));
}

// The name under an arc is the parameter's medium name, centred; under a
// vertical bar its short name, centred; left of a horizontal bar the short
// name, right-aligned.
TEST_F(ArcFamily, ArcsAndBarsNameTheirParameterInItsNamesLength)
{
   Feed feed;
   feed.Set(50.0f);
   parameter::Parameter p = testsupport::MakeParameter(can::Id::OilPressure, Function::Generic, feed);
   // Three different texts, so a name of the wrong length shows. What the comment above calls the
   // medium name is NameLength::Short here, and its short name is NameLength::Abbreviation.
   p.SetName(parameter::NameLength::Long, "Long name");
   p.SetName(parameter::NameLength::Short, "Medium");
   p.SetName(parameter::NameLength::Abbreviation, "SN");
   // Whether the item, laid out at the size, writes the text into its label
   // rectangle with the alignment, in the small white font.
   const auto names = [this](auto& item, QSize size, int flags, const char* text) {
      item.SetGeometry(QRect(QPoint(0, 0), size));
      // Must follow SetGeometry and precede the label rectangle and the background, which are
      // taken from the item as laid out.
      item.PrepareDraw(&Painter());
      const QRect label = item.GetLabelRect();
      // Paints the expected text on its own and compares it with the background inside the label
      // rectangle; zero means no difference in text, place, font or colour.
      return itemtest::TextDifference(item.CreateBackground(), Qt::transparent, label,
                                      [label, flags, text](QPainter& painter) {
                                         panel::Commons::UseFont(painter, panel::FontSize::Small, Qt::white, false);
                                         painter.drawText(label, flags, QString::fromLatin1(text));
                                      })
          == 0;
   };
   Arc arc(&p);
   EXPECT_TRUE(names(arc, QSize(108, 120), Qt::AlignCenter, "Medium"));
   panel::item::param::BarVertical vertical(&p);
   EXPECT_TRUE(names(vertical, QSize(46, 160), Qt::AlignCenter, "SN"));
   panel::item::param::BarHorizontal horizontal(&p);
   EXPECT_TRUE(names(horizontal, QSize(300, 26), Qt::AlignRight | Qt::AlignVCenter, "SN"));
}

} // namespace
