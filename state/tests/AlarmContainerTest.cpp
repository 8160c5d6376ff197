/*
 * Checks the alarms from the inside out: first the default alarms written onto the bands of one
 * parameter, then a container that builds alarm objects from those bands, then a test model in
 * which a raised alarm becomes a message, a sound and a popup. Most cases advance a fake clock by
 * hand and feed values themselves. The bus test instead runs in real time against a separate
 * simulator process. The last test compares the default alarm tables row by row, so a change to a
 * table has to be repeated there.
 */
#include "state/alarms/AbstractAlarmContainer.h"
#include "state/alarms/AirspeedGearAlarms.h"
#include "state/alarms/AlarmEngineStatus.h"
#include "state/alarms/AlarmParamBand.h"
#include "state/alarms/DefaultAlarms.h"
#include "state/parameter/DefaultBands.h"
#include "state/parameter/ParamStorage.h"
#include "state/parameter/ParameterLoaderBase.h"

#include "can/port/VirtualCan.h"
#include "support/ParameterFeed.h"
#include "support/TestModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace alarmcontainertest {

namespace {

using namespace vazu::alarms;
using parameter::Color;
using parameter::Function;
using testsupport::Feed;
using testsupport::MakeParameter;
using testsupport::SetBands;

// Ids that CreateDefault leaves out because they have rules of their own. CreateAirspeed wants
// both airspeeds in this list and CreateRotor wants the rotor RPM.
constexpr std::array<can::Id, 5> Special = {can::Id::IndicatedAirspeed, can::Id::TrueAirspeed, can::Id::FlapsPosition,
                                            can::Id::RotorRPM, static_cast<can::Id>(1763)};

// The product's container: every kind of alarm, the signal recorded.
class TestContainer : public AbstractAlarmContainer
{
public:
   // RemoveAll comes first so that a second call does not double the alarms. The order of the
   // calls below is the order of GetAlarms(), which BuildsFromBandsAndSpecialRules compares.
   void CreateAlarms(const vazu::ModelVisible& model) override
   {
      RemoveAll();
      CreateEngineStatus(model);
      CreateDefault(model.GetParameters(), Special);
      CreateAirspeed(model.GetParameters(), Special);
      CreateRotor(model.GetParameters(), Special);
      DumpList();
   }
   // Records the last state and the number of calls instead of switching an output.
   void SetExternalSignal(bool on) override
   {
      signal = on;
      ++signalCalls;
   }
   // Starts as true, so a test that finds false knows that Update really switched it off.
   bool signal = true;
   int signalCalls = 0;
};

// Takes condition and signal bits as plain numbers, so expectations can be written like the rows
// of the alarm tables; 1 | 32, for example, asks for two conditions.
parameter::Alarm Expected(const char* message, const char* audio, std::uint16_t conditions, std::uint16_t signals,
                          std::uint16_t delay)
{
   return parameter::Alarm(message, audio, static_cast<ConditionBit>(conditions), static_cast<SignalBit>(signals),
                           delay);
}

// The clock is declared before the feed, so it is in place when the feed is constructed and is
// destroyed after it.
class DefaultAlarmsTest : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{1000000};
   Feed feed;
};

// The default bands of this engine have red at both ends, index 0 and index 4. The two ends get
// different rows: conditions 3 without a signal for low, conditions 5 with signal 1 for high.
TEST_F(DefaultAlarmsTest, OilTemperatureRedEnds)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   oil.GetBands() = parameter::DefaultBands::Get(rilo::EngineType::Rotax912iS, can::Id::OilTemperature);
   EXPECT_TRUE(DefaultAlarms::Apply(oil, rilo::EngineType::Rotax912iS));
   const parameter::Bands& b = oil.GetBands();
   EXPECT_EQ(b.GetAlarm(0), Expected("Oil temperature low", "Alarm/OilTemp.mp3", 3, 0, 3));
   EXPECT_EQ(b.GetAlarm(4), Expected("Oil temperature high", "Alarm/OilTemp.mp3", 5, 1, 3));
   // No caution row for oil temperature: the yellow bands keep the default.
   EXPECT_EQ(b.GetAlarm(1), parameter::Alarm());
   EXPECT_EQ(b.GetAlarm(3), parameter::Alarm());
}

// The caution row goes to the lower of two neighbouring yellow bands. With a single yellow band
// from 5 to 10 nothing is set.
TEST_F(DefaultAlarmsTest, FuelLevelCautionNeedsTwoYellowBands)
{
   parameter::Parameter fuel = MakeParameter(can::Id::FuelLevel1, Function::FuelQuantity, feed);
   SetBands(fuel, 0, {{5, Color::Red}, {10, Color::Yellow}, {60, Color::Green}});
   DefaultAlarms::Apply(fuel, rilo::EngineType::None);
   EXPECT_EQ(fuel.GetBands().GetAlarm(0), Expected("Fuel level 1 low", "Alarm/FuelLevel.mp3", 1, 1, 60));
   EXPECT_EQ(fuel.GetBands().GetAlarm(1), parameter::Alarm());

   // Now yellow runs from 5 to 10 and from 10 to 15. Band 1 takes the caution alarm and band 2
   // keeps the default one.
   SetBands(fuel, 0, {{5, Color::Red}, {10, Color::Yellow}, {15, Color::Yellow}, {60, Color::Green}});
   DefaultAlarms::Apply(fuel, rilo::EngineType::None);
   EXPECT_EQ(fuel.GetBands().GetAlarm(1), Expected("Fuel level 1", "Alarm/FuelLevel.mp3", 1, 0, 60));
   EXPECT_EQ(fuel.GetBands().GetAlarm(2), parameter::Alarm());
}

TEST_F(DefaultAlarmsTest, ContinuousRpmOnlyForRotaxFourStrokes)
{
   // The Rotax carburettor and iS types take it; 103 and every other type do not.
   const std::array<int, 8> rotax = {100, 101, 102, 104, 105, 300, 301, 302};
   // The list includes the neighbours of both runs, 99 and 106 as well as 299 and 303, so a range
   // check that is off by one fails here.
   for (int type : {0, 1, 99, 100, 101, 102, 103, 104, 105, 106, 200, 299, 300, 301, 302, 303, 500, 600, 1000}) {
      const auto engine = static_cast<rilo::EngineType>(type);
      parameter::Parameter rpm = MakeParameter(can::Id::EngineRPM, Function::EngineRPM, feed);
      SetBands(rpm, 1000, {{1400, Color::Red}, {5500, Color::Green}, {5800, Color::Yellow}, {6500, Color::Red}});
      DefaultAlarms::Apply(rpm, engine);
      // Band 2 is the yellow one from 5500 to 5800. Its delay is 300, against 5 for the red band
      // above it.
      const parameter::Alarm& caution = rpm.GetBands().GetAlarm(2);
      if (std::find(rotax.begin(), rotax.end(), type) == rotax.end())
         EXPECT_EQ(caution, parameter::Alarm()) << type;
      else
         EXPECT_EQ(caution, Expected("Continous engine RPM", "Alarm/EngineRPM.mp3", 5, 0, 300)) << type;
      // The red ends get their alarms for each type in the list, so those do not depend on the
      // Rotax rule.
      EXPECT_EQ(rpm.GetBands().GetAlarm(0).message, "Engine RPM low");
      EXPECT_EQ(rpm.GetBands().GetAlarm(3), Expected("Engine RPM high", "Alarm/EngineRPM.mp3", 5, 1, 5));
   }
}

// The caution row of this parameter applies to a yellow band wherever it lies, not just next to a
// red end. Its conditions value is 2, and an alarm object made from it reports itself as not
// enabled.
TEST_F(DefaultAlarmsTest, CarburettorOnEveryYellowBandStartsDisabled)
{
   parameter::Parameter carb = MakeParameter(static_cast<can::Id>(1516), Function::CarburettorTemperature, feed);
   carb.GetBands() = parameter::DefaultBands::Get(rilo::EngineType::None, Function::CarburettorTemperature);
   DefaultAlarms::Apply(carb, rilo::EngineType::None);
   const parameter::Alarm carbAlarm = Expected("Carburetor temp", "Alarm/CarbTemp.mp3", 2, 0, 15);
   EXPECT_EQ(carb.GetBands().GetAlarm(1), carbAlarm);
   EXPECT_EQ(carb.GetBands().GetAlarm(0), parameter::Alarm()); // green

   const AlarmParamBand a(&carb, 1);
   EXPECT_FALSE(a.IsEnabled());
   EXPECT_EQ(a.GetLevel(), Level::Caution);
   // The value stays at 0, inside the yellow band, for both calls below. Just the conditions
   // differ, so it is Flying that lets the alarm go high.
   feed.Set(0);
   EXPECT_FALSE(a.IsHigh(ConditionBit::Always));
   EXPECT_TRUE(a.IsHigh(ConditionBit::Always | ConditionBit::Flying));
}

TEST_F(DefaultAlarmsTest, InvalidParameterIsLeftAlone)
{
   parameter::Parameter oil = MakeParameter(can::Id::OilTemperature, Function::OilTemperature, feed);
   // The second upper limit, 40, lies below the first, 50, which makes the bands invalid. Apply
   // then returns false and writes no alarm.
   SetBands(oil, 20, {{50, Color::Red}, {40, Color::Red}}); // not increasing
   EXPECT_FALSE(DefaultAlarms::Apply(oil, rilo::EngineType::Rotax912iS));
   EXPECT_EQ(oil.GetBands().GetAlarm(0), parameter::Alarm());
   // The warning table has oil temperature rows for other checks, so the null shows that a lookup
   // has to match the check as well as the id.
   EXPECT_EQ(detail::FindItem(detail::GetWarningTable(), can::Id::OilTemperature, detail::Check::Every), nullptr);
   // Has to follow when a warning row is added or removed; DefaultAlarmTables.Whole compares the
   // contents.
   EXPECT_EQ(detail::GetWarningTable().size(), 23u);
}

// Gives each test a model with the CAN parameters already created from a storage without settings.
// The tests then set the bands and attributes they need before they build alarms.
class Container : public ::testing::Test
{
protected:
   Container()
   {
      parameter::ParamStorage storage;
      parameter::ParameterLoaderBase::CreateNODs(model.GetParameters(), storage, model.options.units, bench.store);
   }
   // Dereferences the result of Find without a test, so use it with ids that CreateNODs creates,
   // that is, table rows below 1760.
   parameter::Parameter& P(can::Id id) { return *model.GetParameters().Find(id); }

   // The bench has to stand before the model: the model is constructed from its store and feed,
   // and the parameter getters refer to that store, which must therefore be destroyed later.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
   testmodel::FakePopup popup;
   TestContainer container;
};

TEST_F(Container, NothingValidMeansNoEventsAndNoSignal)
{
   ::testing::internal::CaptureStderr();
   container.CreateAlarms(model);
   ::testing::internal::GetCapturedStderr();
   for (int i = 0; i < 5; ++i) {
      bench.clock.Advance(1000);
      EXPECT_TRUE(container.Update(true, true, false, false).empty());
   }
   // The signal started as true, so Update has reported the quiet state.
   EXPECT_FALSE(container.signal);
   // One call per Update, even when the state has not changed, and none from CreateAlarms.
   EXPECT_EQ(container.signalCalls, 5);
}

// Sets up one case for each way a band can end: an alarm from a default message, a special id that
// CreateDefault skips, and a red band without a message.
TEST_F(Container, BuildsFromBandsAndSpecialRules)
{
   parameter::Parameter& oil = P(can::Id::OilTemperature);
   oil.GetBands() = parameter::DefaultBands::Get(rilo::EngineType::Rotax912_100, can::Id::OilTemperature);
   DefaultAlarms::Apply(oil, rilo::EngineType::Rotax912_100);
   // Special ids are left to their own rules even with band messages.
   parameter::Parameter& ias = P(can::Id::IndicatedAirspeed);
   SetBands(ias, 10, {{40, Color::Green}, {50, Color::Yellow}, {70, Color::Red}});
   // This message must not show up in the list below. The red band from 50 to 70 still matters,
   // because the airspeed rule makes "Airspeed high" from it.
   ias.GetBands().SetAlarm(2, Expected("IAS band", "", 1, 0, 1));
   // The stall alarm is made from this attribute, not from a band.
   ias.SetAttribute(parameter::Attribute::Vsw, 20.0f);
   // A red band whose message is empty gets no alarm.
   parameter::Parameter& volt = P(can::Id::Voltage);
   SetBands(volt, 10, {{11, Color::Red}, {15, Color::Green}});

   ::testing::internal::CaptureStderr();
   container.CreateAlarms(model);
   const std::string log = ::testing::internal::GetCapturedStderr();

   std::vector<std::string> messages;
   // The messages are collected in creation order, so the comparison also fixes the sequence
   // engine status, default bands, airspeed.
   for (const auto& a : container.GetAlarms())
      messages.push_back(a->GetPanicMsg());
   // The gear alarms have no Vle: dropped with their message. No TAS bands:
   // VNE is still made from the IAS red band.
   EXPECT_EQ(messages, (std::vector<std::string>{"Engine ECU WARNING", "Engine ECU CAUTION", "Oil temperature low",
                                                 "Oil temperature high", "Airspeed high", "STALL, STALL, STALL!"}));
   // An alarm that cannot be created is reported by its message and left out of the list. The log
   // lines further down mark band alarms with "AL" and special ones with "SP".
   EXPECT_NE(log.find("Alarm is not creatable: 'Check landing gear retracted!'.\n"), std::string::npos);
   EXPECT_NE(log.find("Alarm is not creatable: 'Flap overspeed'.\n"), std::string::npos);
   EXPECT_NE(log.find("AL: Oil temperature, Oil temperature high\n"), std::string::npos) << log;
   EXPECT_NE(log.find("SP: STALL, STALL, STALL!\n"), std::string::npos);
}

TEST_F(Container, AirspeedNeedsIASAndTASInTheSpecialList)
{
   // With Vsw set, a stall alarm would be possible, so the empty list at the end is due to the
   // missing true airspeed.
   P(can::Id::IndicatedAirspeed).SetAttribute(parameter::Attribute::Vsw, 20.0f);
   const std::array<can::Id, 1> onlyIAS = {can::Id::IndicatedAirspeed};
   ::testing::internal::CaptureStderr();
   container.CreateAirspeed(model.GetParameters(), onlyIAS);
   // Compares the whole output, so one extra line on stderr makes the test fail.
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: IAS, TAS shall be in the 'special' list.\n");
   EXPECT_TRUE(container.GetAlarms().empty());
}

TEST_F(Container, RotorLowBandKind)
{
   parameter::Parameter& rotor = P(can::Id::RotorRPM);
   // Red from 0 to 300 at the low end and from 500 to 600 at the high end, with green between
   // them. Both red bands get a message, as a band without one yields no alarm.
   SetBands(rotor, 0, {{300, Color::Red}, {500, Color::Green}, {600, Color::Red}});
   rotor.GetBands().SetAlarm(0, Expected("Rotor RPM low", "", 1, 0, 1));
   rotor.GetBands().SetAlarm(2, Expected("Rotor RPM high", "", 1, 0, 1));
   container.CreateRotor(model.GetParameters(), Special);
   ASSERT_EQ(container.GetAlarms().size(), 2u);
   // A low rotor band without the collective condition becomes the special from-above kind.
   EXPECT_NE(dynamic_cast<const AlarmParamBandFromAbove*>(container.GetAlarms()[0].get()), nullptr);

   // Requiring the collective: a plain band alarm on band 0.
   container.RemoveAll();
   rotor.GetBands().SetAlarm(0, Expected("Rotor RPM low", "", 1 | 32, 0, 1));
   container.CreateRotor(model.GetParameters(), Special);
   ASSERT_EQ(container.GetAlarms().size(), 2u);
   // The cast has to fail here: the bit 32 in the conditions alone changes the class of the alarm,
   // while the band stays 0.
   EXPECT_EQ(dynamic_cast<const AlarmParamBandFromAbove*>(container.GetAlarms()[0].get()), nullptr);
   EXPECT_EQ(static_cast<const AlarmParamBand&>(*container.GetAlarms()[0]).GetBand(), 0);

   // Not in the special list: nothing.
   container.RemoveAll();
   // Bands and messages are still set, so the empty list of ids is the one reason that nothing is
   // made.
   container.CreateRotor(model.GetParameters(), std::span<const can::Id>());
   EXPECT_TRUE(container.GetAlarms().empty());
}

TEST_F(Container, StallDrivesTheExternalSignal)
{
   parameter::Parameter& ias = P(can::Id::IndicatedAirspeed);
   // A single green band leaves no red one, so no "Airspeed high" alarm can mix with the stall
   // alarm.
   SetBands(ias, 10, {{70, Color::Green}});
   ias.SetAttribute(parameter::Attribute::Vsw, 20.0f);
   // Switches the filter off, so that a speed of 19 counts at once instead of being approached
   // slowly from 30.
   ias.SetTimeConstant(0.0f);
   container.CreateAirspeed(model.GetParameters(), Special);
   // Advances the clock before the value is put in, so the reading is fresh when Update looks at
   // it.
   const auto fly = [&](float speed) {
      bench.clock.Advance(1000);
      bench.Put(can::Id::IndicatedAirspeed, speed);
      return container.Update(true, true, false, false);
   };
   // 30 is above the Vsw of 20 and 19 is below it. The event is expected from the second update at
   // 19, not from the first.
   fly(30);
   fly(19);
   const AbstractAlarmContainer::Result r = fly(19);
   ASSERT_EQ(r.size(), 1u);
   EXPECT_EQ(r[0].first->GetPanicMsg(), "STALL, STALL, STALL!");
   EXPECT_EQ(r[0].second, AbstractAlarm::Raised);
   EXPECT_TRUE(container.signal);
   // The speed stays at 19 after the acknowledgement, so the signal goes off because of the
   // acknowledgement and not because the stall has ended.
   container.Acknowledge(r[0].first, 60000);
   fly(19);
   EXPECT_FALSE(container.signal);
   // An alarm that is not in the list is left alone.
   AlarmStall other(&ias);
   container.Acknowledge(&other, 1000);
   EXPECT_EQ(other.GetState(), AbstractAlarm::State::Idle);
}

TEST_F(Container, EngineWarningReachesThePilot)
{
   model.SetPopup(&popup);
   // The model owns a container of its own here; the fixture's container member takes no part in
   // this test.
   model.SetAlarmContainer(std::make_unique<TestContainer>());
   model.GetAlarmContainer()->CreateAlarms(model);
   // Plays one second: fresh values first, then the 50 ms step, then the 1 s step. The order
   // decides when a new status word becomes visible to the alarms.
   const auto second = [&](std::uint32_t status1) {
      bench.clock.Advance(1000);
      bench.Put(can::Id::EngineRPM, 2500.0f);
      bench.PutWord(can::Id::EngineStatus1, status1);
      model.Update50ms();
      model.Update1s();
   };
   // Puts the engine type 300 into the upper bits and leaves the low bits free for the state flags
   // that the calls below add with 1 and 3.
   const std::uint32_t rotax = 300u << 20;
   second(rotax | 1); // creates the status object, engine running at once
   ASSERT_NE(model.GetEngineStatus(), nullptr);
   // Five more seconds without the warning bit have to pass without a message, so the one logged
   // later comes from the changed word.
   for (int i = 0; i < 5; ++i)
      second(rotax | 1);
   EXPECT_TRUE(model.logged.empty());
   // The alarms run before the status object reads the new word: the first
   // update sees the warning a second late, the next raises after 1 s.
   second(rotax | 3);
   second(rotax | 3);
   EXPECT_TRUE(model.logged.empty());
   second(rotax | 3);
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].text, "Engine ECU WARNING");
   EXPECT_EQ(model.logged[0].category, vazu::message::Category::Warning);
   // The general warning sound is queued before the voice file of the alarm.
   EXPECT_EQ(model.sounds, (std::vector<std::string>{"Base/Warning.mp3", "Alarm/EngineECU.mp3"}));
   // The message was raised in the last 1 s step, so another 50 ms step is needed before the popup
   // count is checked.
   model.Update50ms();
   EXPECT_EQ(popup.shows, 1);
}

TEST_F(Container, OilTemperatureAlarmPostedAndRevoked)
{
   model.SetPopup(&popup);
   parameter::Parameter& oil = P(can::Id::OilTemperature);
   oil.GetBands() = parameter::DefaultBands::Get(rilo::EngineType::Rotax912iS, can::Id::OilTemperature);
   DefaultAlarms::Apply(oil, rilo::EngineType::Rotax912iS);
   model.SetAlarmContainer(std::make_unique<TestContainer>());
   ::testing::internal::CaptureStderr();
   model.GetAlarmContainer()->CreateAlarms(model);
   ::testing::internal::GetCapturedStderr();

   // The engine speed is sent along with the temperature in each step, because the high alarm has
   // the engine among its conditions and a value that is not renewed grows old.
   const auto second = [&](float temperature) {
      bench.clock.Advance(1000);
      bench.Put(can::Id::EngineRPM, 5000.0f);
      bench.Put(can::Id::OilTemperature, temperature);
      model.Update50ms();
      model.Update1s();
   };
   for (int i = 0; i < 5; ++i)
      second(135.0f + static_cast<float>(i));
   // The oil stays hot for five seconds, from 135 to 139, and yet there is one message: the alarm
   // is posted when it is raised, not on each update.
   ASSERT_EQ(model.logged.size(), 1u);
   EXPECT_EQ(model.logged[0].text, "Oil temperature high");
   EXPECT_EQ(model.sounds, (std::vector<std::string>{"Base/Warning.mp3", "Alarm/OilTemp.mp3"}));
   EXPECT_EQ(popup.shows, 1);
   // The cast is valid because this test put a TestContainer into the model above.
   auto& tc = static_cast<TestContainer&>(*model.GetAlarmContainer());
   EXPECT_TRUE(tc.signal);
   // Suppression goes by this hash, so text, category and behaviour have to be the ones the alarm
   // posts with.
   const unsigned int hash = vazu::message::Message::MakeHash("Oil temperature high", vazu::message::Category::Warning,
                                                              static_cast<vazu::message::Behavior>(7));
   EXPECT_TRUE(model.GetShowSuppression().Contains(hash));
   // Cooling down: cleared, its suppression freed at once, the signal off.
   for (int i = 0; i < 5; ++i)
      second(100.0f);
   EXPECT_FALSE(tc.signal);
   // Both lists are checked, since an entry left in one of them would still hold back the same
   // message the next time.
   EXPECT_FALSE(model.GetShowSuppression().Contains(hash));
   EXPECT_FALSE(model.GetLogSuppression().Contains(hash));
}

// The alarm chain against the unit simulator on the virtual bus: the
// engine unit's oil temperature lies in a red band the pilot set, and the
// alarm reaches the message queue with its text.
TEST(AlarmsOnTheBus, UnitSimulatorOilTemperatureRaisesItsAlarm)
{
   // The simulator is a separate program from the build tree; without it the test is skipped
   // rather than failed.
   const std::filesystem::path sim = std::filesystem::path(TARVO_BINARY_DIR) / "tools" / "unitsim" / "unitsim";
   if (!std::filesystem::exists(sim))
      GTEST_SKIP() << "unitsim not built";
   const std::filesystem::path bus = std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp" / "state" / "vcan-alarm";
   // Clears what an earlier run left in the bus directory before the port opens it.
   std::filesystem::remove_all(bus);
   std::filesystem::create_directories(bus);

   // Declared before the port, whose receive callback refers to it, so the store is still there
   // while the port is being destroyed.
   can::DirectNOD store;
   can::VirtualCan port(
      [&store](const can::Message& m) {
         // Other messages and those shorter than 8 bytes are dropped before their register is
         // read. Accepted values are stamped with the time of reception.
         if (can::IsValueId(m.GetId()) && m.GetLength() >= 8)
            store.Store(m.GetValueKey(), can::StampedRegister(m.GetRegister(), common::GetTime()));
      },
      bus.string());
   ASSERT_TRUE(port.IsOpen());
   port.StartLoopProcess();

   testmodel::AutopilotFeed feed;
   testmodel::TestModel model(store, feed);
   testmodel::FakePopup popup;
   model.SetPopup(&popup);
   parameter::ParamStorage storage;
   parameter::ParameterLoaderBase::CreateNODs(model.GetParameters(), storage, model.options.units, store);
   // The simulated engine starts with its oil at 45 degC, above a red band
   // that begins at 40.
   parameter::Parameter& oil = *model.GetParameters().Find(can::Id::OilTemperature);
   // 45 degrees falls into band 2, the red one from 40 to 140, so the "Oil temperature high" row
   // is the one that has to fire.
   SetBands(oil, 20, {{30, Color::Red}, {40, Color::Green}, {140, Color::Red}});
   ASSERT_TRUE(DefaultAlarms::Apply(oil, rilo::EngineType::Rotax912_100));
   model.SetAlarmContainer(std::make_unique<TestContainer>());
   ::testing::internal::CaptureStderr();
   model.GetAlarmContainer()->CreateAlarms(model);
   ::testing::internal::GetCapturedStderr();

   // Started after the alarms are built, so the model is ready when the first message arrives.
   const pid_t child = fork();
   ASSERT_GE(child, 0);
   // The child replaces itself with the simulator at once. If that fails it leaves through _exit,
   // which runs neither destructors nor the remaining tests a second time.
   if (child == 0) {
      const std::string busArg = bus.string();
      ::execl(sim.c_str(), sim.c_str(), "--bus", busArg.c_str(), "--seconds", "30", static_cast<char*>(nullptr));
      ::_exit(127);
   }
   const auto raised = [&model] {
      return std::any_of(model.logged.begin(), model.logged.end(),
                         [](const testmodel::Logged& l) { return l.text == "Oil temperature high"; });
   };
   // Shorter than the 30 seconds the simulator is told to run, so it is still sending if the wait
   // gives up.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
   for (unsigned tick = 1; !raised() && std::chrono::steady_clock::now() < deadline; ++tick) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      model.Update50ms();
      // Twenty steps of 50 ms make a second, so the slow update runs at tick 1, 21, 41 and so on.
      if (tick % 20 == 1)
         model.Update1s();
   }
   ::kill(child, SIGTERM);
   // The child is stopped and waited for before the assertions below, so a failed test leaves no
   // process behind.
   int status = 0;
   ::waitpid(child, &status, 0);
   // Also ahead of the assertions, as ASSERT_TRUE returns from the test at once.
   port.StopLoopProcess();

   // Has to be an ASSERT: without the message the search below would give the end iterator, which
   // the next line dereferences.
   ASSERT_TRUE(raised());
   const auto it = std::find_if(model.logged.begin(), model.logged.end(),
                                [](const testmodel::Logged& l) { return l.text == "Oil temperature high"; });
   EXPECT_EQ(it->category, vazu::message::Category::Warning);
   EXPECT_NE(std::find(model.sounds.begin(), model.sounds.end(), "Alarm/OilTemp.mp3"), model.sounds.end());
   EXPECT_TRUE(static_cast<TestContainer&>(*model.GetAlarmContainer()).signal);
   EXPECT_TRUE(model.IsEngineRunning());
}

} // namespace

} // namespace alarmcontainertest

namespace alarmcontainertest {
namespace {

using namespace vazu::alarms;

// The factory alarm tables whole: which band, when, how loud, after how
// long, the message and the voice file played.
TEST(DefaultAlarmTables, Whole)
{
   // Holds the texts as std::string, so the defaulted comparison is by content and not by address.
   struct Row
   {
      int id;
      int check;
      int conditions;
      int signals;
      unsigned delay;
      std::string message;
      std::string audio;

      bool operator==(const Row&) const = default;
   };
   // Copies the table entries into plain numbers and strings, in table order, so they can be
   // compared with the literal rows below.
   const auto rows = [](detail::Table table) {
      std::vector<Row> out;
      for (const detail::IdItem& i : table)
         out.push_back({i.id, static_cast<int>(i.check), i.conditions, i.signals, i.delay, i.message, i.audio});
      return out;
   };
   // Order counts, as the vectors are compared element by element. In this table check 1 stands
   // for the low end and 2 for the high end: {536, 2, 5, 1, 3} is the alarm that
   // OilTemperatureRedEnds finds on band 4.
   const std::vector<Row> warning = {
      {500, 1, 5, 0, 5, "Engine RPM low", "Alarm/EngineRPM.mp3"},
      {500, 2, 5, 1, 5, "Engine RPM high", "Alarm/EngineRPM.mp3"},
      {536, 1, 3, 0, 3, "Oil temperature low", "Alarm/OilTemp.mp3"},
      {536, 2, 5, 1, 3, "Oil temperature high", "Alarm/OilTemp.mp3"},
      {532, 1, 5, 1, 3, "Oil pressure low", "Alarm/OilPress.mp3"},
      {532, 2, 5, 1, 3, "Oil pressure high", "Alarm/OilPress.mp3"},
      {684, 1, 5, 1, 3, "Fuel pressure low", "Alarm/FuelPress.mp3"},
      {684, 2, 5, 1, 3, "Fuel pressure high", "Alarm/FuelPress.mp3"},
      {548, 1, 3, 0, 3, "Coolant temperature low", "Alarm/CoolantTemp.mp3"},
      {548, 2, 5, 1, 3, "Coolant temperature high", "Alarm/CoolantTemp.mp3"},
      {1501, 2, 5, 1, 3, "EGT high", "Alarm/EGT.mp3"},
      {1500, 2, 5, 1, 3, "CHT high", "Alarm/CHT.mp3"},
      {1521, 1, 5, 0, 5, "Airbox temperature low", "Alarm/AirboxTemp.mp3"},
      {1521, 2, 5, 0, 5, "Airbox temperature high", "Alarm/AirboxTemp.mp3"},
      {920, 1, 1, 0, 10, "Voltage low", "Alarm/Voltage.mp3"},
      {920, 2, 1, 0, 10, "Voltage high", "Alarm/Voltage.mp3"},
      {930, 2, 1, 0, 5, "Current high", "Alarm/Current.mp3"},
      {931, 2, 1, 0, 5, "Current 2 high", "Alarm/Current.mp3"},
      {940, 1, 1, 0, 10, "Cell voltage low", "Alarm/CellVoltage.mp3"},
      {940, 2, 1, 0, 10, "Cell voltage high", "Alarm/CellVoltage.mp3"},
      {944, 2, 1, 0, 5, "Cell temperature high", "Alarm/CellTemp.mp3"},
      {668, 1, 1, 1, 60, "Fuel level 1 low", "Alarm/FuelLevel.mp3"},
      {669, 1, 1, 1, 60, "Fuel level 2 low", "Alarm/FuelLevel.mp3"},
   };
   // The fuel rows repeat the warning rows with signal 0 and without "low" in the text.
   const std::vector<Row> caution = {
      {668, 1, 1, 0, 60, "Fuel level 1", "Alarm/FuelLevel.mp3"},
      {669, 1, 1, 0, 60, "Fuel level 2", "Alarm/FuelLevel.mp3"},
      {1516, 0, 2, 0, 15, "Carburetor temp", "Alarm/CarbTemp.mp3"},
   };
   // Kept apart from the caution rows because it applies to certain engine types, as
   // ContinuousRpmOnlyForRotaxFourStrokes checks.
   const std::vector<Row> rotax = {
      {500, 2, 5, 0, 300, "Continous engine RPM", "Alarm/EngineRPM.mp3"},
   };
   // EXPECT rather than ASSERT, so a difference in one table does not hide differences in the
   // others.
   EXPECT_EQ(rows(detail::GetWarningTable()), warning);
   EXPECT_EQ(rows(detail::GetCautionTable()), caution);
   EXPECT_EQ(rows(detail::GetRotaxTable()), rotax);
}

} // namespace
} // namespace alarmcontainertest
