/*
 * Drives the alarm classes through their states with a fake clock and fed values, and checks which
 * event each update returns. A value goes from a Feed through a Parameter into IsHigh; Update
 * turns that answer, the elapsed time and the condition bits into pending, raised, cleared and
 * held states. Band alarms take their limits from a parameter's colour bands, the airspeed alarms
 * from bands and attributes, the engine alarms from a status object. Time moves only when a test
 * advances the clock, so the order of clock steps and feeds decides each result.
 */
#include "state/alarms/AirspeedGearAlarms.h"
#include "state/alarms/AlarmEngineStatus.h"
#include "state/alarms/AlarmParamBand.h"
#include "state/engine/EngineStatusWMFly.h"

#include "support/EngineWords.h"
#include "support/ParameterFeed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace alarmtest {

namespace {

using namespace vazu::alarms;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;
using testsupport::MakeParameter;
using testsupport::SetBands;

constexpr ConditionBit Ground = ConditionBit::Always;
constexpr ConditionBit EngineOn = ConditionBit::Always | ConditionBit::EngineRunning;

class Alarms : public ::testing::Test
{
protected:
   // Moves the clock and updates: the event of the update.
   AbstractAlarm::Event Step(AbstractAlarm& a, std::uint32_t ms, ConditionBit bits = EngineOn)
   {
      // The clock moves before the update, so a value fed just before is judged at the new time. A
      // step of 0 evaluates without letting time pass.
      clock.Advance(ms);
      return a.Update(bits);
   }

   // New values after the parameter's 30 ms cache.
   void Put(Feed& f, std::initializer_list<float> v)
   {
      clock.Advance(50);
      f.Set(v);
   }

   // The alarms and parameters are not handed this clock, yet they follow it. Declared first, it
   // is built before the feed and destroyed after it.
   common::FakeMonotonicClock clock{1000000};
   Feed feed;
};

TEST_F(Alarms, BandAlarmDelayClearAndHold)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   // The low value 20 and the upper values make 20 to 50 red, 50 to 110 green and 110 to 140 red.
   // Index 2 is thus the upper red band, and its delay argument 3 becomes 3000 ms.
   SetBands(oil, 20, {{50, Color::Red}, {110, Color::Green}, {140, Color::Red}});
   oil.GetBands().SetAlarm(
      2, parameter::Alarm("Oil temperature high", "Alarm/OilTemp.mp3", EngineOn, SignalBit::Raise, 3));
   AlarmParamBand a(&oil, 2);
   EXPECT_TRUE(a.IsCreatable());
   EXPECT_EQ(a.GetLevel(), Level::Warning);
   EXPECT_TRUE(a.IsEnabled());
   EXPECT_TRUE(a.IsExternalSignal());
   EXPECT_TRUE(a.IsPopupStyle());
   EXPECT_EQ(a.GetHoldMs(), 30000u);
   EXPECT_EQ(a.GetTriggerDelayMS(), 3000u);
   EXPECT_EQ(a.GetParameter(), &oil);

   // 2.5 s in the band, then out: nothing.
   feed.Set(120);
   EXPECT_TRUE(a.IsValid());
   EXPECT_EQ(Step(a, 0), AbstractAlarm::None);
   EXPECT_EQ(a.GetState(), AbstractAlarm::State::Pending);
   // Time in the band reaches 2500 of 3000 ms. The next update comes at 3000 ms but finds 100 and
   // drops the pending alarm, so partial times do not add up.
   EXPECT_EQ(Step(a, 2500), AbstractAlarm::None);
   feed.Set(100);
   EXPECT_EQ(Step(a, 500), AbstractAlarm::None);
   EXPECT_EQ(a.GetState(), AbstractAlarm::State::Idle);

   // 3 s in the band: raised once.
   feed.Set(120);
   // The delay counts from the first update that sees the value, not from the feed: pending starts
   // here, and three more steps make the 3000 ms.
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::Raised);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);

   // Out for 3 s: cleared, then quiet for 30000 ms although back in the band.
   feed.Set(100);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 2999), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 1), AbstractAlarm::Cleared);
   feed.Set(125);
   // The hold runs from the clear and ends at exactly 30000 ms with its own event. The full delay
   // then applies again: one update to become pending, 3000 ms more to rise.
   EXPECT_EQ(Step(a, 29999), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 1), AbstractAlarm::HoldOver);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 3000), AbstractAlarm::Raised);

   // Back in the band while clearing: stays active.
   feed.Set(100);
   // This update starts the clear delay; the return to 125 a second later cancels it without an
   // event, so a value hovering at the edge does not clear and raise again.
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   feed.Set(125);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(a.GetState(), AbstractAlarm::State::Active);

   // Stale data: invalid (the container then leaves it as it is).
   clock.Advance(2500);
   // Update does not test validity itself: the last raise worked on a 125 fed 34 s earlier. The
   // caller must therefore ask IsValid before it updates.
   EXPECT_FALSE(a.IsValid());
}

TEST_F(Alarms, ConditionsMustAllHold)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   SetBands(oil, 20, {{50, Color::Red}, {140, Color::Green}});
   oil.GetBands().SetAlarm(0, parameter::Alarm("Oil temperature low", "", EngineOn, SignalBit::None, 3));
   AlarmParamBand a(&oil, 0);
   Put(feed, {30});
   // Ten seconds in the red band would far exceed the 3 s delay, so staying Idle shows that the
   // missing EngineRunning bit keeps the alarm from even becoming pending.
   for (int i = 0; i < 10; ++i)
      EXPECT_EQ(Step(a, 1000, Ground), AbstractAlarm::None);
   EXPECT_EQ(a.GetState(), AbstractAlarm::State::Idle);
   EXPECT_FALSE(a.IsExternalSignal());
   // Below the low value counts as in the first band.
   Put(feed, {-10});
   EXPECT_TRUE(a.IsHigh(EngineOn));
   Put(feed, {parameter::NotConnected});
   EXPECT_FALSE(a.IsHigh(EngineOn));
}

TEST_F(Alarms, VectorElementsMustSpreadIntoTheBand)
{
   parameter::Parameter egt = MakeParameter(can::Id::EGT, Function::EGT, feed, 2);
   SetBands(egt, 600, {{900, Color::Green}, {950, Color::Yellow}, {1050, Color::Red}});
   egt.GetBands().SetAlarm(2, parameter::Alarm("EGT high", "", Ground, SignalBit::None, 3));
   const AlarmParamBand a(&egt, 2);
   EXPECT_EQ(a.GetLevel(), Level::Warning);
   // The test is on the range from the smallest to the largest element. Two equal values give a
   // range without width, which does not count although 1000 lies within 950 to 1050. Further
   // down, 800 to 2000 spans the whole red band and is high although neither element lies in it.
   feed.Set({1000, 1000});
   EXPECT_FALSE(a.IsHigh(Ground));
   clock.Advance(100);
   feed.Set({1000, 1001});
   EXPECT_TRUE(a.IsHigh(Ground));
   clock.Advance(100);
   feed.Set({800, 2000});
   EXPECT_TRUE(a.IsHigh(Ground));
   clock.Advance(100);
   feed.Set({1000, parameter::NotConnected});
   EXPECT_FALSE(a.IsHigh(Ground));
}

TEST_F(Alarms, SingleValueAboveTheScaleIsInTheLastBand)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   SetBands(oil, 20, {{50, Color::Yellow}, {110, Color::Green}, {140, Color::Yellow}});
   oil.GetBands().SetAlarm(2, parameter::Alarm("Oil hot", "", Ground, SignalBit::None, 3));
   const AlarmParamBand a(&oil, 2);
   EXPECT_EQ(a.GetLevel(), Level::Caution);
   feed.Set(5000);
   EXPECT_TRUE(a.IsHigh(Ground));
   // A green band or an empty message makes no alarm.
   oil.GetBands().SetAlarm(1, parameter::Alarm("Green", "", Ground, SignalBit::None, 3));
   // Band 1 fails for its colour although its message is set; band 0 is yellow but has kept the
   // default alarm without a message.
   EXPECT_FALSE(AlarmParamBand(&oil, 1).IsCreatable());
   EXPECT_FALSE(AlarmParamBand(&oil, 0).IsCreatable());
}

TEST_F(Alarms, AcknowledgeHoldsThroughTheCondition)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   SetBands(oil, 20, {{110, Color::Green}, {140, Color::Red}});
   oil.GetBands().SetAlarm(1, parameter::Alarm("Oil temperature high", "", Ground, SignalBit::None, 3));
   AlarmParamBand a(&oil, 1);
   feed.Set(130);
   Step(a, 0);
   ASSERT_EQ(Step(a, 3000), AbstractAlarm::Raised);
   a.Acknowledge(300000);
   // The acknowledge sets its own hold in milliseconds: 299 steps of 1 s stay quiet, and the 300th
   // reaches 300000 ms and reports HoldOver. The value stays in the band throughout, yet the alarm
   // needs the full delay again before it rises.
   for (int s = 0; s < 299; ++s) {
      feed.Set(130);
      ASSERT_EQ(Step(a, 1000), AbstractAlarm::None) << s;
   }
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::HoldOver);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_EQ(Step(a, 3000), AbstractAlarm::Raised);
}

TEST_F(Alarms, RotorLowBandArmsFromAbove)
{
   parameter::Parameter rotor = MakeParameter(can::Id::RotorRPM, Function::RotorRPM, feed);
   SetBands(rotor, 0, {{300, Color::Red}, {500, Color::Green}});
   rotor.GetBands().SetAlarm(0, parameter::Alarm("Rotor RPM low", "", Ground, SignalBit::None, 1));
   // The 0.4 is the lower share of the band that counts as stopped: 0.4 × 300 = 120. IsHigh itself
   // changes the armed state, so it must be called for the values in order; without the call at
   // 400 the alarm would stay unarmed.
   AlarmParamBandFromAbove a(&rotor, 0, 0.4f);
   // Spinning up through the band: not watched yet.
   for (float v : {0.0f, 100.0f, 250.0f}) {
      Put(feed, {v});
      EXPECT_FALSE(a.IsHigh(Ground)) << v;
   }
   Put(feed, {400});
   EXPECT_FALSE(a.IsHigh(Ground));
   EXPECT_TRUE(a.IsArmed());
   Put(feed, {250});
   EXPECT_TRUE(a.IsHigh(Ground));
   // Falling through the lower 40 % of the band: stopped, not an alarm.
   Put(feed, {120});
   // 120 lies exactly on the limit and already disarms, so the 250 that follows is treated like
   // the spin-up at the start.
   EXPECT_FALSE(a.IsHigh(Ground));
   EXPECT_FALSE(a.IsArmed());
   Put(feed, {250});
   EXPECT_FALSE(a.IsHigh(Ground));
}

class Airspeed : public Alarms
{
protected:
   // The thresholds in the tests come from these numbers: 20 is Vsw, 35 is WhiteHigh, 50 is where
   // the red band starts, and the gear alarms arm 10 % below or above Vle, at 36 and 44.
   Airspeed()
   {
      SetBands(ias, 10, {{40, Color::Green}, {50, Color::Yellow}, {70, Color::Red}});
      ias.SetAttribute(parameter::Attribute::Vsw, 20.0f);
      ias.SetAttribute(parameter::Attribute::Vle, 40.0f);
      ias.SetAttribute(parameter::Attribute::WhiteLow, 15.0f);
      ias.SetAttribute(parameter::Attribute::WhiteHigh, 35.0f);
      SetBands(tas, 10, {{70, Color::Green}});
      SetBands(flaps, 0, {{1, Color::Green}});
   }
   void Set(float v) { Put(feed, {v}); }

   parameter::Parameter ias = MakeParameter(can::Id::IndicatedAirspeed, Function::Speed, feed);
   // Each feed is declared before the parameter built from it, because members are initialised in
   // declaration order.
   Feed tasFeed;
   parameter::Parameter tas = MakeParameter(can::Id::TrueAirspeed, Function::Speed, tasFeed);
   Feed flapsFeed;
   parameter::Parameter flaps = MakeParameter(can::Id::FlapsPosition, Function::FlapPosition, flapsFeed);
};

TEST_F(Airspeed, StallOnlyAfterFlight)
{
   AlarmStall a(&ias);
   EXPECT_TRUE(a.IsCreatable());
   EXPECT_FLOAT_EQ(a.GetThreshold(), 20.0f);
   EXPECT_TRUE(a.IsExternalSignal());
   EXPECT_FALSE(a.IsPopupStyle());
   EXPECT_EQ(a.GetHoldMs(), 0u);
   // Taxiing at 10 m/s never warns.
   for (int i = 0; i < 20; ++i) {
      Set(10);
      EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   }
   Set(30);
   Step(a, 1000);
   EXPECT_TRUE(a.IsArmed());
   // The first 19 starts the 1000 ms delay; the second update comes 1050 ms later, 50 from Set and
   // 1000 from Step, and raises.
   Set(19);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   Set(19);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::Raised);
   EXPECT_EQ(a.GetPanicMsg(), "STALL, STALL, STALL!");
   EXPECT_EQ(a.GetAudio(), "Alarm/Stall.mp3");
   // Slowing below 15 m/s (three quarters) ends it.
   Set(14);
   // This update disarms the alarm and starts the clear delay; the next, 1050 ms later, reports
   // Cleared. Without the lower limit the warning would go on after the landing.
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_FALSE(a.IsArmed());
   Set(14);
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::Cleared);
   // Stale airspeed: not high, not valid.
   clock.Advance(2500);
   EXPECT_FALSE(a.IsValid());
   EXPECT_FALSE(a.IsHigh(Ground));
}

TEST_F(Airspeed, GearRetractedAfterTakeOff)
{
   GearRetracted a(&ias);
   EXPECT_EQ(a.GetLevel(), Level::Caution);
   EXPECT_EQ(a.GetTriggerDelayMS(), 5000u);
   Set(30); // take-off run below 36 m/s arms it
   EXPECT_EQ(Step(a, 1000), AbstractAlarm::None);
   EXPECT_TRUE(a.IsArmed());
   int raisedAfter = -1;
   // Each round takes 1050 ms. The first one only starts the delay, the fifth stands at 4200 ms
   // and the sixth at 5250 ms, past the 5000 needed.
   for (int s = 1; s <= 10 && raisedAfter < 0; ++s) {
      Set(50);
      if (Step(a, 1000) == AbstractAlarm::Raised)
         raisedAfter = s;
   }
   EXPECT_EQ(raisedAfter, 6); // pending at the first second above, raised 5 s later
   EXPECT_EQ(a.GetPanicMsg(), "Check landing gear retracted!");
   a.Acknowledge(10000);
   EXPECT_FALSE(a.IsArmed());
   // The stale value turns it off but it stays valid (the parameter is valid).
   clock.Advance(3000);
   EXPECT_TRUE(a.IsValid());
   EXPECT_FALSE(a.IsHigh(Ground));
}

TEST_F(Airspeed, GearExtendedOnApproach)
{
   GearExtended a(&ias);
   // The mirror of the retracted check: it arms above 1.1 × 40 = 44 and is high once the speed has
   // come down again. The gap keeps a speed wavering around 40 from arming it.
   Set(41);
   EXPECT_FALSE(a.IsHigh(Ground)); // not clearly above 44 yet
   Set(45);
   EXPECT_FALSE(a.IsHigh(Ground));
   EXPECT_TRUE(a.IsArmed());
   Set(39);
   EXPECT_TRUE(a.IsHigh(Ground));
   EXPECT_EQ(a.GetTriggerDelayMS(), 10000u);
   EXPECT_EQ(a.GetAudio(), "Alarm/GearExtended.mp3");
}

TEST_F(Airspeed, VNEAndFlapOverspeed)
{
   AlarmVNE vne(&ias, &tas);
   EXPECT_FLOAT_EQ(vne.GetThreshold(), 50.0f);
   EXPECT_TRUE(vne.IsCreatable());
   EXPECT_TRUE(vne.GetAudio().empty());
   EXPECT_EQ(vne.GetPanicMsg(), "Airspeed high");
   // 45 is below the limit of 50, so only the true airspeed of 52 can make this high.
   Set(45);
   tasFeed.Set(52);
   EXPECT_TRUE(vne.IsHigh(Ground));
   // A true airspeed that stopped coming is left out.
   clock.Advance(3000);
   Set(45);
   EXPECT_FALSE(vne.IsHigh(Ground));

   AlarmFlapOverspeed flap(&ias, &flaps);
   EXPECT_FLOAT_EQ(flap.GetThreshold(), 35.0f);
   EXPECT_TRUE(flap.IsCreatable());
   // The speed alone is not enough: at 0.5 the alarm is high, while at 0.05 the nearly closed
   // flaps do not count at the same 36 m/s. The 100 ms after the second feed take the read past
   // the cached 0.5.
   flapsFeed.Set(0.5f);
   Set(36);
   EXPECT_TRUE(flap.IsValid());
   EXPECT_TRUE(flap.IsHigh(Ground));
   flapsFeed.Set(0.05f);
   clock.Advance(100);
   EXPECT_FALSE(flap.IsHigh(Ground));
   clock.Advance(3000);
   Set(36);
   EXPECT_FALSE(flap.IsValid()); // flaps position stale

   // Without the attributes there is nothing to watch.
   ias.ClearAttributes();
   // New alarms are built after the attributes are gone. AlarmVNE is not among them because its
   // limit comes from the bands, which remain.
   EXPECT_FALSE(AlarmStall(&ias).IsCreatable());
   EXPECT_FALSE(GearRetracted(&ias).IsCreatable());
   EXPECT_FALSE(AlarmFlapOverspeed(&ias, &flaps).IsCreatable());
}

// The special alarms' fixed settings: level, external signal, delays, hold
// time, message and voice, each read through the alarm.
TEST_F(Airspeed, SpecialAlarmTable)
{
   struct Row
   {
      int level;
      bool enabled;
      bool signal;
      unsigned delayMs;
      unsigned holdMs;
      std::string message;
      std::string audio;

      bool operator==(const Row&) const = default;
   };
   // The rows stand in the order in which the alarms are added below, since the vectors are
   // compared element by element.
   const std::vector<Row> expected = {
      {0, true, false, 1000, 10000, "Flap overspeed", "Alarm/FlapOverspeed.mp3"},
      {0, true, false, 1000, 10000, "Airspeed high", ""},
      {0, true, true, 1000, 0, "STALL, STALL, STALL!", "Alarm/Stall.mp3"},
      {1, true, false, 5000, 10000, "Check landing gear retracted!", "Alarm/GearRetracted.mp3"},
      {1, true, false, 10000, 10000, "Check landing gear extended!", "Alarm/GearExtended.mp3"},
   };
   std::vector<std::unique_ptr<AbstractAlarm>> alarms;
   alarms.push_back(std::make_unique<AlarmFlapOverspeed>(&ias, &flaps));
   alarms.push_back(std::make_unique<AlarmVNE>(&ias, &tas));
   alarms.push_back(std::make_unique<AlarmStall>(&ias));
   alarms.push_back(std::make_unique<GearRetracted>(&ias));
   alarms.push_back(std::make_unique<GearExtended>(&ias));
   std::vector<Row> rows;
   for (const auto& a : alarms) {
      EXPECT_FALSE(a->IsPopupStyle()) << a->GetPanicMsg();
      rows.push_back({static_cast<int>(a->GetLevel()), a->IsEnabled(), a->IsExternalSignal(), a->GetTriggerDelayMS(),
                      a->GetHoldMs(), a->GetPanicMsg(), a->GetAudio()});
   }
   EXPECT_EQ(rows, expected);
}

// The model as the engine ECU alarms see it.
class EngineSource : public vazu::engine::AbstractEngineSource
{
public:
   const vazu::engine::AbstractEngineStatus* GetEngineStatus() const noexcept override { return status; }
   bool IsEngineRunning() const noexcept override { return running; }

   // The pointer is not owned and starts as null, as before a status exists. The test changes both
   // fields after the alarms were built, and they ask the source again at each call.
   const vazu::engine::AbstractEngineStatus* status = nullptr;
   bool running = true;
};

TEST_F(Alarms, EngineECUAlarmsFollowTheStatusModeWhileTheEngineRunsAndTheStatusIsFresh)
{
   can::DirectNOD store;
   vazu::engine::EngineStatusWMFly ecu;
   EngineSource source;
   AlarmEngineStatus warning(source, Level::Warning, "Engine ECU WARNING", "Alarm/EngineECU.mp3");
   AlarmEngineStatus caution(source, Level::Caution, "Engine ECU CAUTION", "Alarm/EngineECU.mp3");
   EXPECT_EQ(warning.GetLevel(), Level::Warning);
   EXPECT_EQ(caution.GetLevel(), Level::Caution);
   for (const AlarmEngineStatus* a : {&warning, &caution}) {
      EXPECT_TRUE(a->IsCreatable());
      EXPECT_TRUE(a->IsEnabled());
      EXPECT_FALSE(a->IsExternalSignal());
      EXPECT_TRUE(a->IsPopupStyle());
      EXPECT_EQ(a->GetTriggerDelayMS(), 1000u);
      EXPECT_EQ(a->GetHoldMs(), 30000u);
      EXPECT_EQ(a->GetAudio(), "Alarm/EngineECU.mp3");
      EXPECT_EQ(a->GetParameter(), nullptr);
   }
   EXPECT_FALSE(AlarmEngineStatus(source, Level::Warning, "", "Alarm/EngineECU.mp3").IsCreatable());

   // No status object yet: not valid, not high.
   EXPECT_FALSE(warning.IsValid());
   EXPECT_FALSE(warning.IsHigh(ConditionBit::Always));
   source.status = &ecu;
   // Writes a word with the mode in its lowest bits and has ecu decode it; without the second step
   // the alarms would go on seeing the former mode.
   const auto read = [&](std::uint32_t mode) {
      testsupport::StoreWord(store, can::Id::EngineStatus1, (500u << 20) | mode);
      ecu.Read(store, true);
   };
   // Warning on mode 3 only, caution on mode 2 only, whatever the conditions.
   for (std::uint32_t mode = 0; mode < 4; ++mode) {
      read(mode);
      EXPECT_EQ(warning.IsHigh(ConditionBit::Always), mode == 3) << mode;
      EXPECT_EQ(caution.IsHigh(ConditionBit::Always | ConditionBit::Flying), mode == 2) << mode;
   }

   read(3);
   EXPECT_TRUE(warning.IsValid());
   // A stopped engine shows in IsValid, not in the condition bits: IsHigh was true above with
   // Always alone.
   source.running = false;
   EXPECT_FALSE(warning.IsValid());
   source.running = true;
   EXPECT_EQ(Step(warning, 0), AbstractAlarm::None);
   EXPECT_EQ(Step(warning, 1000), AbstractAlarm::Raised);
   // The status word stops coming: invalid, so the container leaves it active.
   clock.Advance(2500);
   EXPECT_FALSE(warning.IsValid());
}

} // namespace

} // namespace alarmtest
