// The airspeed and altitude tapes: what the tape shows for a value, the
// loops that end for any value, the stale crosses, two-size figures, the
// altitude bug's place, the rows below and what a touch opens.

#include "foundation/time/MonotonicClock.h"
#include "panel/gauges/modern/Airspeed.h"
#include "panel/gauges/modern/Altitude.h"
#include "panel/gauges/tests/support/FakeFlight.h"
#include "panel/items/Sources.h"
#include "panel/items/tests/support/PixelProbe.h"
#include "state/flight/Autopilot.h"
#include "state/parameter/ParameterContainer.h"
#include "state/tests/support/ParameterFeed.h"

#include "state/format/ValueFormat.h"
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using itemtest::Shade;
using panel::modern::Airspeed;
using panel::modern::Altitude;
using gaugetest::FakeFlight;
using parameter::Function;

class FakeActions : public panel::item::AbstractAltitudeActions
{
public:
   void SetQnh() override { ++qnh; }
   void ShowAltitudeInfo() override { ++info; }
   void EditAltitudeBug() override { ++bug; }
   int qnh = 0;
   int info = 0;
   int bug = 0;
};

class TapeFamily : public itemtest::PixelProbe
{
protected:
   TapeFamily()
   {
      Width = 240;
      Height = 420;
   }
   void SetUp() override
   {
      itemtest::PixelProbe::SetUp();
      const std::pair<can::Id, Function> ids[] = {
         {can::Id::IndicatedAirspeed, Function::Speed},     {can::Id::TrueAirspeed, Function::Speed},
         {can::Id::GnssGroundSpeed, Function::Speed},       {can::Id::BaroCorrectedAltitude, Function::Altitude},
         {can::Id::BaroCorrection, Function::BaroPressure}, {can::Id::DensityAltitude, Function::Altitude},
         {can::Id::AboveGroundLevel, Function::Altitude},
      };
      for (const auto& [id, function] : ids) {
         m_parameters.Insert(testsupport::MakeParameter(id, function, m_feeds[static_cast<std::size_t>(id)], 1));
      }
   }
   testsupport::Feed& FeedOf(can::Id id) { return m_feeds[static_cast<std::size_t>(id)]; }

   // A tape 300 pixels high (three text rows of 27 besides) with the
   // pointer in the middle.
   template <typename Tape>
   void Place(Tape& tape)
   {
      tape.SetGeometry(QRect(0, 0, 120, 381));
      tape.SetPointerRow(190);
   }

   // A value set fresh stays fresh while the case draws: under the
   // sanitizers on a loaded machine a first frame can take longer than a
   // value's 2.5 s, and the item then rightly crosses it.
   common::FakeMonotonicClock frozen;
   std::map<std::size_t, testsupport::Feed> m_feeds;
   parameter::ParameterContainer m_parameters;
   FakeFlight m_flight;
   FakeActions m_actions;
};

TEST_F(TapeFamily, AirspeedTapeShowsAbout67UnitsAndNothingBelowZero)
{
   Airspeed tape(m_parameters, &m_flight);
   Place(tape);
   FeedOf(can::Id::IndicatedAirspeed).Set(10.0f);
   const QImage frame = Draw(tape);
   EXPECT_EQ(tape.GetTape().height(), 300);
   const auto [low, high] = tape.GetVisibleRange(100.0f);
   EXPECT_NEAR(high - low, 66.7f, 0.1f);
   EXPECT_EQ(tape.GetVisibleRange(10.0f).first, 0.0f);
   // No dash below the row of 0.
   const float zero = tape.MakeScale(10.0f).GetPosition(0.0f);
   const QRect dashes(static_cast<int>(tape.GetTape().right()) - 25, static_cast<int>(zero) + 4, 24,
                      static_cast<int>(tape.GetTape().bottom() - zero) - 6);
   EXPECT_EQ(Count(frame, dashes, Shade::White), 0);
   const QRect above(dashes.left(), static_cast<int>(zero) - 60, 24, 50);
   EXPECT_GT(Count(frame, above, Shade::White), 0) << "dashes above 0";
}

TEST_F(TapeFamily, ScalesEndForMarkersAndHugeValues)
{
   Airspeed speed(m_parameters, &m_flight);
   Altitude altitude(m_parameters, &m_flight, &m_actions);
   Place(speed);
   Place(altitude);
   // Each case past the parameters' 30 ms value cache, whatever the machine's pace.
   common::FakeMonotonicClock clock(0x200000);
   // Anything at or below the lowest marker reads as a marker without text:
   // the pointer stays empty rather than showing a number.
   const std::pair<float, bool> cases[] = {
      {parameter::AboveRange, true}, {1e9f, true}, {3e12f, true}, {parameter::NotConnected, true}, {-5e9f, false}};
   for (const auto& [v, text] : cases) {
      SCOPED_TRACE(v);
      clock.Advance(100);
      FeedOf(can::Id::IndicatedAirspeed).Set(v);
      FeedOf(can::Id::BaroCorrectedAltitude).Set(v);
      // Each frame returns: the loops are bounded by what fits in the tape.
      const QImage a = Draw(speed);
      EXPECT_EQ(Count(a, speed.GetPointerTextBox().toAlignedRect(), Shade::White) > 0, text) << "the pointer's text";
      const QImage b = Draw(altitude);
      EXPECT_EQ(Count(b, altitude.GetPointerTextBox().toAlignedRect(), Shade::White) > 0, text);
   }
}

TEST_F(TapeFamily, PointerCrossFrom2500Ms)
{
   for (const std::uint32_t age : {2499u, 2500u}) {
      SCOPED_TRACE(age);
      // A clock of its own per case: the parameters keep their values 30 ms.
      const std::uint32_t now = 0x300000 + 0x10000 * age;
      common::FakeMonotonicClock clock(now - age);
      FeedOf(can::Id::IndicatedAirspeed).Set(60.0f);
      FeedOf(can::Id::BaroCorrectedAltitude).Set(500.0f);
      clock.Set(now);
      Airspeed speed(m_parameters, &m_flight);
      Altitude altitude(m_parameters, &m_flight, &m_actions);
      Place(speed);
      Place(altitude);
      for (panel::AbstractItem* tape :
           {static_cast<panel::AbstractItem*>(&speed), static_cast<panel::AbstractItem*>(&altitude)}) {
         const QImage frame = Draw(*tape);
         const QRectF box = tape == &speed ? speed.GetPointerTextBox() : altitude.GetPointerTextBox();
         EXPECT_EQ(Count(frame, box.toAlignedRect(), Shade::Red) > 0, age >= 2500);
      }
   }
}

TEST_F(TapeFamily, AltitudeBugPinsToTheTapesEnds)
{
   Altitude altitude(m_parameters, &m_flight, &m_actions);
   Place(altitude);
   FeedOf(can::Id::BaroCorrectedAltitude).Set(1000.0f); // m, shown in m
   struct Case
   {
      float bug;
      Altitude::BugPlacement placement;
   };
   // 30 pixels per 100 m: the tape of 300 shows about +-500 m.
   const Case cases[] = {
      {1000.0f, Altitude::BugPlacement::OnScale},
      {1400.0f, Altitude::BugPlacement::OnScale},
      {3000.0f, Altitude::BugPlacement::Above},
      {-2000.0f, Altitude::BugPlacement::Below},
   };
   for (const Case& c : cases) {
      m_flight.bug = c.bug;
      Draw(altitude);
      EXPECT_EQ(altitude.GetBugPlacement(), c.placement) << c.bug;
   }
}

TEST_F(TapeFamily, TwoSizeFiguresAboveNinetyNineHundred)
{
   EXPECT_FALSE(Altitude::IsTwoSizePointer(9900.0f, "9900"));
   EXPECT_TRUE(Altitude::IsTwoSizePointer(12500.0f, "12500"));
   EXPECT_TRUE(Altitude::IsTwoSizePointer(-9950.0f, "-9950"));
   EXPECT_FALSE(Altitude::IsTwoSizePointer(parameter::AboveRange, "Hi"));
   EXPECT_FALSE(Altitude::IsTwoSizePointer(parameter::NotConnected, "NC"));
   EXPECT_TRUE(Altitude::IsTwoSizeLabel(10000.0f));
   EXPECT_FALSE(Altitude::IsTwoSizeLabel(9800.0f));
}

TEST_F(TapeFamily, TouchOpensAltitudeInformationOrQnhAndLongTouchTheBug)
{
   Altitude altitude(m_parameters, &m_flight, &m_actions);
   altitude.SetGeometry(QRect(0, 0, 100, 400));
   EXPECT_TRUE(altitude.OnTouch(QPoint(10, 200))); // exactly half the height
   EXPECT_EQ(m_actions.info, 1);
   EXPECT_EQ(m_actions.qnh, 0);
   EXPECT_TRUE(altitude.OnTouch(QPoint(10, 201)));
   EXPECT_EQ(m_actions.qnh, 1);
   EXPECT_TRUE(altitude.OnLongTouch(QPoint(10, 10)));
   EXPECT_EQ(m_actions.bug, 1);
   Airspeed speed(m_parameters, &m_flight);
   EXPECT_TRUE(speed.OnTouch(QPoint(1, 1))); // taken, nothing happens
}

TEST_F(TapeFamily, InFlightTheLowerRowReadsAgl)
{
   Altitude altitude(m_parameters, &m_flight, &m_actions);
   FeedOf(can::Id::DensityAltitude).Set(700.0f);
   EXPECT_TRUE(altitude.ShowsDensityAltitude());
   m_flight.flying = true;
   EXPECT_FALSE(altitude.ShowsDensityAltitude());
   m_flight.flying = false;
   common::FakeMonotonicClock clock(common::GetTime() + 2600);
   EXPECT_FALSE(altitude.ShowsDensityAltitude()) << "a stale density altitude";
}

// The rows of the airspeed tape: the unit's signature above, "TAS" and "GS"
// with their numbers below; the pointer's value is written last.
TEST_F(TapeFamily, AirspeedRowsReadUnitTasAndGs)
{
   const_cast<parameter::Parameter*>(m_parameters.Find(can::Id::IndicatedAirspeed))->SetUserUnit(unit::key::kts);
   FeedOf(can::Id::IndicatedAirspeed).Set(50.0f);
   FeedOf(can::Id::TrueAirspeed).Set(52.0f);
   FeedOf(can::Id::GnssGroundSpeed).Set(48.0f);
   Airspeed airspeed(m_parameters, &m_flight);
   Place(airspeed);
   const std::vector<std::string> texts = Texts(airspeed);
   ASSERT_GE(texts.size(), 6u);
   const auto value = [this](can::Id id) {
      return vazu::format::ToString(*m_parameters.Find(id), 0, unit::FormatType{0});
   };
   EXPECT_EQ(
      std::vector<std::string>(texts.begin(), texts.begin() + 5),
      (std::vector<std::string>{"kts", "TAS", value(can::Id::TrueAirspeed), "GS", value(can::Id::GnssGroundSpeed)}));
   EXPECT_EQ(texts.back(), value(can::Id::IndicatedAirspeed));
}

// The rows of the altitude tape: "feet" or "meters" above, "BARO" with the
// correction, and "DA" on the ground with a fresh density altitude, else
// "AGL".
TEST_F(TapeFamily, AltitudeRowsReadUnitBaroAndDaOrAgl)
{
   struct Case
   {
      const char* what;
      unit::Key unit;
      bool flying;
      const char* top;
      const char* lower;
   };
   const Case cases[] = {
      {"feet, on the ground", unit::key::feet, false, "feet", "DA"},
      {"metres, in flight", unit::key::m, true, "meters", "AGL"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const_cast<parameter::Parameter*>(m_parameters.Find(can::Id::BaroCorrectedAltitude))->SetUserUnit(c.unit);
      FeedOf(can::Id::BaroCorrectedAltitude).Set(300.0f);
      FeedOf(can::Id::BaroCorrection).Set(1013.0f);
      FeedOf(can::Id::DensityAltitude).Set(700.0f);
      FeedOf(can::Id::AboveGroundLevel).Set(150.0f);
      m_flight.flying = c.flying;
      m_flight.bug = 300.0f;
      Altitude altitude(m_parameters, &m_flight, &m_actions);
      Place(altitude);
      const std::vector<std::string> texts = Texts(altitude);
      ASSERT_GE(texts.size(), 5u);
      const auto value = [this](can::Id id) {
         return vazu::format::ToString(*m_parameters.Find(id), 0, unit::FormatType{0});
      };
      const can::Id lower = c.flying ? can::Id::AboveGroundLevel : can::Id::DensityAltitude;
      EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
                (std::vector<std::string>{c.top, "BARO", value(can::Id::BaroCorrection), c.lower, value(lower)}));
   }
}

// The V-speed tags: in flight on the scale, none while the airspeed reads a
// marker; on the ground the list of configured speeds, with or without one.
TEST_F(TapeFamily, VSpeedTagsInFlightAndTheGroundListBesideAMarker)
{
   auto* ias = const_cast<parameter::Parameter*>(m_parameters.Find(can::Id::IndicatedAirspeed));
   ias->SetUserUnit(unit::key::kts);
   ias->SetAttribute(panel::modern::g_aVTAGs[0].attribute, 25.0f); // "R", in m/s
   ias->SetAttribute(panel::modern::g_aVTAGs[2].attribute, 35.0f); // "Y"
   Airspeed airspeed(m_parameters, &m_flight);
   Place(airspeed);
   common::FakeMonotonicClock clock(0x200000);
   struct Case
   {
      bool flying;
      float value;
      bool tags;
   };
   const Case cases[] = {
      {true, 30.0f, true},       {true, parameter::NotConnected, false},  {false, 30.0f, true},
      {false, parameter::NotConnected, true}, {false, parameter::BelowRange, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.flying << " " << c.value);
      clock.Advance(100);
      m_flight.flying = c.flying;
      FeedOf(can::Id::IndicatedAirspeed).Set(c.value);
      const std::vector<std::string> texts = Texts(airspeed);
      for (const char* tag : {"R", "Y"}) {
         EXPECT_EQ(std::count(texts.begin(), texts.end(), tag), c.tags ? 1 : 0) << tag;
      }
   }
}

// The V-speed tags in their order: the attribute each reads and its letter.
TEST(AirspeedTags, TheTagTableWhole)
{
   struct Row
   {
      int attribute;
      const char* text;
   };
   const Row rows[] = {{53, "R"}, {52, "A"}, {50, "Y"}, {51, "X"}, {55, "1"}, {56, "2"}, {57, "L"}};
   ASSERT_EQ(panel::modern::g_aVTAGs.size(), std::size(rows));
   for (std::size_t i = 0; i < std::size(rows); ++i) {
      EXPECT_EQ(static_cast<int>(panel::modern::g_aVTAGs[i].attribute), rows[i].attribute) << i;
      EXPECT_EQ(panel::modern::g_aVTAGs[i].text, rows[i].text) << i;
   }
}

} // namespace
