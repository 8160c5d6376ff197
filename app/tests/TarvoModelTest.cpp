// The product model on the display's CAN handler: values, alarms and the
// navigation state as they arrive in frames.

#include "app/TarvoModel.h"
#include "app/AlarmContainer.h"
#include "app/ConsolePopup.h"
#include "app/ConsoleStatus.h"
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/DirectNOD.h"
#include "can/port/LocalBus.h"
#include "can/port/VirtualCan.h"
#include "can/tests/support/TestFolder.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/units/Unit.h"
#include "navigation/core/NavigationCore.h"
#include "options/database/Database.h"
#include "state/parameter/ParamStorage.h"
#include "state/format/ValueFormat.h"
#include "tools/airgen/AirspaceGenerator.h"
#include "tools/unitsim/SimConstellation.h"
#include "tools/unitsim/Simulator.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const unit::FormatterUtf8 g_formatter;

// Standard output captured for the scope (the sounds and the warning light).
class CapturedStdout
{
public:
   CapturedStdout() { ::testing::internal::CaptureStdout(); }
   ~CapturedStdout()
   {
      if (!m_taken) {
         ::testing::internal::GetCapturedStdout();
      }
   }
   std::string Take()
   {
      m_taken = true;
      return ::testing::internal::GetCapturedStdout();
   }

private:
   bool m_taken = false;
};

// One display: its handler, the model on it and the pop-up's lines.
struct ModelDisplay
{
   explicit ModelDisplay(std::uint8_t node, const tarvo::Model::DataFolders& folders = {})
   {
      vazu::format::SetUnitFormatter(&g_formatter);
      unit.SetNodeId(node);
      ::testing::internal::CaptureStderr(); // the alarm list
      model.Initialize(&handler, folders);
      ::testing::internal::GetCapturedStderr();
      model.SetPopup(&popup);
   }
   ~ModelDisplay() { model.SetPopup(nullptr); }

   void Value(can::Id id, float value) { handler.Process(can::MakeFloatMessage(id, 230, value)); }
   // Ticks of the main window: the one-second update on ticks 1, 21, ...
   void Run(std::uint32_t ticks, common::FakeMonotonicClock* clock = nullptr)
   {
      for (std::uint32_t i = 0; i < ticks; ++i) {
         if (clock != nullptr) {
            clock->Advance(50);
         }
         model.Update50ms();
         if (++tick % 20 == 1) {
            model.Update1s();
         }
      }
   }
   bool WarnLight() const { return static_cast<tarvo::AlarmContainer&>(*model.GetAlarmContainer()).IsWarnLightOn(); }

   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   tarvo::Model model{4242, nod};
   std::uint32_t tick = 0;
};

class TarvoModelTest : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{5000000};
   ModelDisplay display{209};
};

TEST_F(TarvoModelTest, ValueFramesReachTheParametersAndTheStatusLine)
{
   display.Value(can::Id::IndicatedAirspeed, 30.0f);       // m/s
   display.Value(can::Id::BaroCorrectedAltitude, 1000.0f); // m
   display.Value(can::Id::EngineRPM, 4200.0f);
   display.Value(can::Id::OilTemperature, 98.0f);
   display.handler.Process(
      can::MakeValueMessage(can::Id::FlyingStatus, 210, can::oldservice::DataType::ULong, can::Register::FromU32(1)));
   display.Run(1, &clock);
   EXPECT_FLOAT_EQ(display.model.GetParameters().Find(can::Id::EngineRPM)->GetValueSystem(0), 4200.0f);
   EXPECT_EQ(tarvo::FormatInstruments(display.model),
             "flying | engine running | IAS 108 km/h | ALT 3280 feet | ENG 4200 RPM | OIL 98 \u00b0C");

   // A value that stops coming is crossed out, never kept.
   clock.Advance(2501 - 50);
   EXPECT_EQ(tarvo::FormatInstruments(display.model),
             "flight --- | engine --- | IAS --- | ALT --- | ENG --- | OIL ---");
}

TEST_F(TarvoModelTest, OilInTheRedBandRaisesItsAlarmOnThePopup)
{
   CapturedStdout output;
   ASSERT_TRUE(display.model.LoadPredefinedParameters(rilo::EngineType::Rotax912iS));
   const auto second = [&](float oil) {
      display.Value(can::Id::EngineRPM, 4200.0f);
      display.Value(can::Id::OilTemperature, oil);
      display.Run(20, &clock);
   };
   for (int i = 0; i < 10; ++i) {
      second(120.0f); // yellow: no alarm of its own
   }
   EXPECT_TRUE(display.lines.empty());
   for (int i = 0; i < 8; ++i) {
      second(135.0f); // in the red band within 2 s, raised 3 s later
   }
   ASSERT_EQ(display.lines, std::vector<std::string>{"[Warning] Oil temperature high"});
   EXPECT_TRUE(display.WarnLight());

   // Back in the yellow: the alarm clears and takes its message with it.
   for (int i = 0; i < 8; ++i) {
      second(125.0f);
   }
   const std::string out = output.Take();
   EXPECT_EQ(display.lines.back(), "[Warning] cleared: Oil temperature high");
   EXPECT_FALSE(display.WarnLight());
   EXPECT_NE(out.find("play Base/Warning.mp3\nplay Alarm/OilTemp.mp3\n"), std::string::npos) << out;
   EXPECT_NE(out.find("Warning light on\n"), std::string::npos);
}

TEST_F(TarvoModelTest, AnUnacknowledgedAlarmTimesOutAndComesBackAtOnce)
{
   CapturedStdout output;
   ASSERT_TRUE(display.model.LoadPredefinedParameters(rilo::EngineType::Rotax912iS));
   // 135 degC for one minute: shown, timed out after 24 s unseen, and shown
   // again while the oil stays hot; no time-out holds it off for minutes as a
   // pilot's dismissal would.
   for (int s = 0; s < 60; ++s) {
      display.Value(can::Id::EngineRPM, 4200.0f);
      display.Value(can::Id::OilTemperature, 135.0f);
      display.Run(20, &clock);
   }
   ASSERT_GE(display.lines.size(), 2u);
   for (const std::string& line : display.lines) {
      EXPECT_EQ(line, "[Warning] Oil temperature high");
   }
}

// The light is set on every update, not only on a change: a light left on
// before the display started (its file outlives the program) or by the test
// panel goes off at the next update, and the console tells changes only.
TEST_F(TarvoModelTest, TheWarningLightIsSetOnEveryUpdate)
{
   std::vector<bool> set;
   tarvo::AlarmContainer alarms([&set](bool on) { set.push_back(on); });
   alarms.SetExternalSignal(false);
   alarms.SetExternalSignal(false);
   alarms.SetExternalSignal(true);
   alarms.SetExternalSignal(true);
   EXPECT_EQ(set, (std::vector<bool>{false, false, true, true}));
   EXPECT_TRUE(alarms.IsWarnLightOn());

   CapturedStdout output;
   ASSERT_TRUE(display.model.LoadPredefinedParameters(rilo::EngineType::Rotax912iS));
   display.Run(20, &clock);
   EXPECT_EQ(output.Take().find("Warning light"), std::string::npos);
}

// The whole scripted flight on a frozen clock, frames straight into the
// handler: a Rotax 912 iS inside its ranges raises nothing until its oil
// overheats, and then the oil alarm reaches the pilot.
TEST_F(TarvoModelTest, TheScriptedFlightAlarmsOnlyOnTheOverheat)
{
   CapturedStdout output;
   ASSERT_TRUE(display.model.LoadPredefinedParameters(rilo::EngineType::Rotax912iS));
   unitsim::SimulatorOptions options;
   options.overheat = true;
   unitsim::Simulator sim(
      [this](const can::Message& m) {
         display.handler.Process(m);
         return true;
      },
      options);
   bool flown = false;
   while (display.lines.empty() && !sim.IsFinished()) {
      sim.Step(50);
      display.Run(1, &clock);
      flown = flown || display.model.IsFlying();
   }
   EXPECT_TRUE(flown);
   ASSERT_EQ(display.lines, std::vector<std::string>{"[Warning] Oil temperature high"});
   EXPECT_EQ(sim.GetPhase(), unitsim::FlightScript::Phase::Overheat);
   EXPECT_GE(sim.GetState().oilTemperature, 130.0);
   ASSERT_NE(display.model.GetEngineStatus(), nullptr);
   EXPECT_EQ(display.model.GetEngineStatus()->GetType(), rilo::EngineType::Rotax912iS);
   EXPECT_EQ(tarvo::FormatInstruments(display.model).substr(0, 38), "flying | engine running | ECU OK | IAS");
}

// Stored parameter settings that cannot be read survive every save of the
// untouched defaults (closing the parameter list, a tank or engine-unit
// dialog); the first save after the pilot changes something replaces them.
TEST(TarvoModelParametersTest, UnreadableStoredSettingsAreKeptUntilThePilotChangesSomething)
{
   cantest::TestFolder folder("model-parameters");
   const std::filesystem::path file = std::filesystem::path(folder.Path()) / "Tarvo.sqlite";
   const std::vector<std::uint8_t> damaged{0xF0, 0xFF, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
   can::DirectNOD nod;
   {
      tarvo::Model writer(4242, nod, file);
      ASSERT_TRUE(writer.GetDatabase()->ImplSetBLOB(tarvo::Model::ParametersBlob, damaged));
   }
   tarvo::Model model(4242, nod, file);
   ::testing::internal::CaptureStderr();
   ::testing::internal::CaptureStdout();
   model.Initialize(nullptr);
   ::testing::internal::GetCapturedStdout();
   ::testing::internal::GetCapturedStderr();
   parameter::ParameterContainer& parameters = model.GetParameters();
   ASSERT_TRUE(parameters.IsStoredSettingsRejected());

   EXPECT_FALSE(model.SaveParameters());
   EXPECT_EQ(model.GetDatabase()->ImplGetBLOB(tarvo::Model::ParametersBlob), damaged);

   parameters.SetChanged(true);
   EXPECT_TRUE(model.SaveParameters());
   const std::vector<std::uint8_t> saved = model.GetDatabase()->ImplGetBLOB(tarvo::Model::ParametersBlob);
   parameter::ParamStorage readBack;
   EXPECT_TRUE(readBack.Load(saved));
   EXPECT_TRUE(readBack.HasRoot());
   EXPECT_FALSE(parameters.IsChanged());
   // The block in the database is the pilot's now: later saves go through.
   EXPECT_TRUE(model.SaveParameters());
}

// The zones along the scripted flight: once airborne the display tells
// the pilot, as a caution, of the control zone it climbs out of, saying
// that its ground floor lacks the terrain; nothing is told on the ground.
TEST(TarvoModelAirspaceTest, TheScriptedFlightIsToldOfItsZones)
{
   cantest::TestFolder folder("model-airspace");
   std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "airspace");
   vazu::airspace::Airspace zones;
   for (vazu::airspace::Zone& zone : airgen::MakeUnitSimZones()) {
      zones.Add(std::move(zone));
   }
   ASSERT_TRUE(zones.Save(std::filesystem::path(folder.Path()) / "airspace" / "All-V3.asp", 2));
   tarvo::Model::DataFolders folders;
   folders.airspace = std::filesystem::path(folder.Path()) / "airspace";
   common::FakeMonotonicClock clock{5000000};
   CapturedStdout output;
   ModelDisplay display{209, folders};
   EXPECT_EQ(display.model.GetAirspace().GetCount(), 4u);
   unitsim::Simulator sim(
      [&display](const can::Message& m) {
         display.handler.Process(m);
         return true;
      },
      unitsim::SimulatorOptions{});
   const auto airspaceLines = [&display] {
      std::vector<std::string> told;
      for (const std::string& line : display.lines) {
         if (line.find("airspace") != std::string::npos) {
            told.push_back(line);
         }
      }
      return told;
   };
   bool toldOnGround = false;
   while (!sim.IsFinished() && sim.GetPhase() != unitsim::FlightScript::Phase::Descent) {
      sim.Step(50);
      display.Run(1, &clock);
      toldOnGround = toldOnGround || (!display.model.IsFlying() && !airspaceLines().empty());
   }
   EXPECT_FALSE(toldOnGround);
   const std::vector<std::string> told = airspaceLines();
   ASSERT_FALSE(told.empty());
   EXPECT_EQ(
      told.front(),
      "[Caution] Inside airspace: SIM CTR (CTR D), GND\u00a0-\u00a02000\u00a0ft; terrain unknown, AGL limits taken "
      "from sea level");
}

// Two displays on the virtual bus: a route set on one is flown by the other
// with the same core CRC, and is not sent back; a damaged or foreign core
// leaves the receiver's core as it was, with a log line.
TEST(TarvoModelSyncTest, ARouteSetOnOneDisplayIsFlownByTheOther)
{
   cantest::TestFolder folder("model-navsync");
   ModelDisplay a{200};
   ModelDisplay b{201};
   can::VirtualCan portA([&a](const can::Message& m) { a.handler.Process(m); }, folder.Path());
   can::VirtualCan portB([&b](const can::Message& m) { b.handler.Process(m); }, folder.Path());
   a.unit.SetPort(&portA);
   b.unit.SetPort(&portB);
   for (ModelDisplay* d : {&a, &b}) {
      d->handler.StartUpdateLoop();
   }
   portA.StartLoopProcess();
   portB.StartLoopProcess();
   const auto until = [&](const std::function<bool()>& done) {
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         std::this_thread::sleep_for(10ms);
         b.model.Update50ms();
         a.model.Update50ms();
      }
      return done();
   };

   vazu::navigation::Route route("Trip", {vazu::navigation::Waypoint("A", {0.25f, 0.8f, 300.0f}),
                                          vazu::navigation::Waypoint("B", {0.26f, 0.81f, 900.0f})});
   a.model.SetNavigationRoute(std::move(route), vazu::navigation::Action::Local, vazu::ActivateAP::No);
   const vazu::navigation::CoreGuard& core = a.model.GetNavigation().GetCoreGuard();
   const vazu::navigation::CoreGuard& other = b.model.GetNavigation().GetCoreGuard();
   ::testing::internal::CaptureStderr();
   const bool synced = until([&] { return other.GetCRC() == core.GetCRC(); });
   std::string log = ::testing::internal::GetCapturedStderr();
   EXPECT_TRUE(synced) << log;
   EXPECT_EQ(other.GetBytes(), core.GetBytes());
   EXPECT_EQ(other.GetCore().route.name, "Trip");
   EXPECT_NE(log.find("NavSync received"), std::string::npos);
   EXPECT_EQ(b.handler.GetSync().GetState(), can::service::sync::State::Passive);
   EXPECT_EQ(a.handler.GetSync().GetState(), can::service::sync::State::Active);

   // The other display flies it: leg, course and distance on its status line.
   b.model.GetNavigation().Update(map::Coordinate2D(0.25f, 0.8f + 1e-4f), 50.0f);
   const std::string line = tarvo::FormatInstruments(b.model);
   EXPECT_NE(line.find(" | LEG 1 TO B | CRS "), std::string::npos) << line;
   EXPECT_NE(line.find(" | DIST "), std::string::npos) << line;

   // A damaged and then a foreign core from A: B keeps its own.
   const vazu::navigation::Core own = other.GetCore();
   const std::vector<std::uint8_t> good = core.GetBytes();
   for (const std::uint8_t info : {std::uint8_t{0x11}, std::uint8_t{0x12}}) {
      std::vector<std::uint8_t> bad = good;
      bad.resize(bad.size() / 2);
      bad.back() = info;
      const std::uint32_t crc = 0x5A5A0000u + info;
      a.handler.SetNavigationSource([crc] { return crc; }, [bad] { return bad; });
      std::string said;
      ::testing::internal::CaptureStderr();
      a.handler.RequestNavigationTakeOver();
      const bool refused = until([&] {
         said += ::testing::internal::GetCapturedStderr();
         ::testing::internal::CaptureStderr();
         return said.find("NavSync rejected") != std::string::npos;
      });
      said += ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(refused) << said;
      EXPECT_EQ(other.GetCore().route, own.route);
      EXPECT_EQ(other.GetCore().lMode, own.lMode);
   }

   portA.StopLoopProcess();
   portB.StopLoopProcess();
   for (ModelDisplay* d : {&a, &b}) {
      d->handler.StopUpdateLoop();
      d->unit.SetPort(nullptr);
   }
}

// A display (node 200) and the simulated air-data unit on a local bus, each
// with its receive loop, the display's update loop running.
struct AirDataRig
{
   AirDataRig()
   {
      unitPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { airData.Process(m); });
      d.unit.SetPort(&port);
      port.StartLoopProcess();
      unitPort->StartLoopProcess();
      d.handler.StartUpdateLoop();
   }
   ~AirDataRig() { Stop(); }
   AirDataRig(const AirDataRig&) = delete;
   AirDataRig& operator=(const AirDataRig&) = delete;

   // Stopped before the checks, so that nothing changes under them.
   void Stop()
   {
      if (m_stopped) {
         return;
      }
      m_stopped = true;
      d.handler.StopUpdateLoop();
      port.StopLoopProcess();
      unitPort->StopLoopProcess();
      d.unit.SetPort(nullptr);
      d.unit.SetOldServices(nullptr);
   }

   // Lets the unit answer what reached it (after step, the test's own part
   // of a round) until done holds. The limit only bounds a failure on a
   // loaded machine.
   bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step = {})
   {
      const auto deadline = std::chrono::steady_clock::now() + 30s;
      while (!done()) {
         if (std::chrono::steady_clock::now() > deadline) {
            return done();
         }
         if (step) {
            step();
         }
         airData.Update();
         std::this_thread::sleep_for(1ms);
      }
      return true;
   }

   const std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   ModelDisplay d{200};
   std::unique_ptr<can::LocalBusPort> unitPort;
   unitsim::UnitResponders airData{unitsim::UnitIdentity{},
                                   [this](const can::Message& m) { return unitPort && unitPort->Send(m); }};
   can::LocalBusPort port{bus, [this](const can::Message& m) { d.handler.Process(m); }};

private:
   bool m_stopped = false;
};

// A navigation change that asks for the autopilot re-arms it on the air-data
// unit: execute 101 with the navigation core's CRC and the axes.
TEST(TarvoModelAutopilotTest, ANavigationChangeReArmsTheAutopilotOnTheAirDataUnit)
{
   AirDataRig rig;
   ModelDisplay& d = rig.d;
   // The air-data unit (hardware 3) is known by its sign of life, as the
   // handler passes it on once the display's own node id is settled.
   d.unit.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 30001));
   // Taken only with its identity complete (the module information).
   TarvoUnitInfoContainer& list = d.unit.GetUnitList();
   d.unit.SetOldServices(&d.handler.GetServiceHandler().GetOldServices());
   list.ProcessSignOfLife(can::MakeSignOfLife(210, 3, 30001));
   list.OnTick();
   ASSERT_NE(list.Find(210), nullptr);
   list.Find(210)->SetBuild(1);
   list.Find(210)->SetVersion(0x1111);
   list.Find(210)->SetDate(common::JulianDay(2460100));
   ASSERT_NE(list.GetPemo(), nullptr);

   d.model.SetNavigationBugAltitude(1500.0f, vazu::navigation::Action::Local, vazu::ActivateAP::Yes);
   // Axes beyond the fifth bit are dropped.
   d.model.ActivateAutopilot(0x23, vazu::autopilot::Operation::Activate);
   rig.WaitUntil([&rig] { return rig.airData.GetCommands().size() >= 2; });
   rig.Stop();
   const std::vector<unitsim::ReceivedCommand> got = rig.airData.GetCommands();
   ASSERT_EQ(got.size(), 2u);
   const std::uint32_t crc = d.model.GetNavigation().GetCoreGuard().GetCRC();
   for (const unitsim::ReceivedCommand& c : got) {
      EXPECT_EQ(c.source, 200);
      EXPECT_EQ(c.dii.GetId(), can::service::execute::DId::AutopilotActivate);
      EXPECT_EQ(c.argument.AsU32(), crc);
      EXPECT_FALSE(c.replyWanted);
   }
   EXPECT_EQ(got[0].parameter, (vazu::axis::Vertical << 4) | 1u);
   EXPECT_EQ(got[1].parameter, 0x31u);
   EXPECT_TRUE(d.lines.empty());
}

// The simulator's air-data unit sends its GNSS sky as the displays pass
// theirs on; the display's constellations (what its sky plot draws) take
// every satellite of both systems, with the ones in the fix marked.
TEST(TarvoModelConstellationTest, TheSimulatedUnitsSatellitesReachTheDisplaysConstellations)
{
   AirDataRig rig;
   ModelDisplay& d = rig.d;

   const auto count = [&d](nmea::IdGNSS system) { return d.model.GetConstellations().Get(system).constellation.count; };
   unitsim::ConstellationBroadcaster broadcaster;
   const auto start = std::chrono::steady_clock::now();
   rig.WaitUntil([&count] { return count(nmea::IdGNSS::GPS) == 8 && count(nmea::IdGNSS::Galileo) == 4; },
                 [&] {
                    broadcaster.Tick(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                   std::chrono::steady_clock::now() - start)
                                                                   .count()),
                                     rig.airData);
                    d.Run(1);
                 });
   rig.Stop();

   EXPECT_EQ(count(nmea::IdGNSS::GPS), 8);
   EXPECT_EQ(count(nmea::IdGNSS::Galileo), 4);
   EXPECT_EQ(count(nmea::IdGNSS::GLONASS), 0);
   for (const nmea::IdGNSS system : {nmea::IdGNSS::GPS, nmea::IdGNSS::Galileo}) {
      const nmea::ConstellationData got = d.model.GetConstellations().Get(system).constellation;
      EXPECT_EQ(got, unitsim::MakeSimConstellation(system)) << static_cast<int>(system);
   }
   const nmea::ConstellationData galileo = d.model.GetConstellations().Get(nmea::IdGNSS::Galileo).constellation;
   // Galileo 3 (talker "GA" numbers from 1): in the fix, 62 degrees up at 135 degrees.
   EXPECT_EQ(galileo.satellites[0].GetId(), 3);
   EXPECT_EQ(galileo.satellites[0].GetElevation(), 62u);
   EXPECT_EQ(galileo.satellites[0].GetAzimuth(), 135u);
   EXPECT_TRUE(galileo.satellites[0].IsUsed());
   EXPECT_FALSE(galileo.satellites[3].IsUsed());
   // Nine in the fix over both systems, as the unit's GNSS status says.
   std::size_t used = 0;
   for (const nmea::IdGNSS system : {nmea::IdGNSS::GPS, nmea::IdGNSS::Galileo}) {
      for (const std::uint8_t id : d.model.GetConstellations().Get(system).constellation.used) {
         used += id != 0 ? 1 : 0;
      }
   }
   EXPECT_EQ(used, 9u);
}

} // namespace
