#include "tools/unitsim/Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

using unitsim::FlightScript;

TEST(FlightScriptTest, FliesTheScriptedPhases)
{
   FlightScript script;
   std::map<FlightScript::Phase, unitsim::FlightState> at;
   double maxBank = 0;
   double headingBeforeTurn = 0;
   while (!script.IsFinished()) {
      const auto phase = script.GetPhase();
      if (phase == FlightScript::Phase::Turn && !at.contains(phase)) {
         headingBeforeTurn = script.GetState().heading;
      }
      at[phase] = script.GetState();
      maxBank = std::max(maxBank, std::abs(script.GetState().roll));
      script.Advance(100);
   }
   const auto& taxi = at[FlightScript::Phase::Taxi];
   const auto& climb = at[FlightScript::Phase::Climb];
   const auto& turn = at[FlightScript::Phase::Turn];
   const auto& cruise = at[FlightScript::Phase::Cruise];
   EXPECT_FALSE(taxi.flying);
   EXPECT_DOUBLE_EQ(taxi.altitude, FlightScript::FieldElevation);
   EXPECT_TRUE(climb.flying);
   EXPECT_GT(climb.altitude, FlightScript::FieldElevation + 300); // about 3.5 m/s for two minutes
   EXPECT_NEAR(cruise.ias, 50, 1);
   EXPECT_NEAR(cruise.verticalSpeed, 0, 0.1);
   EXPECT_NEAR(maxBank, 15 * std::numbers::pi / 180, 1e-6);
   // The turn reverses the course (near enough).
   double turned = std::remainder(turn.heading - headingBeforeTurn, 2 * std::numbers::pi);
   EXPECT_GT(std::abs(turned), 2.5);
   EXPECT_GT(cruise.rpm, 4000);
   EXPECT_GT(cruise.oilTemperature, taxi.oilTemperature + 15);
   EXPECT_LT(cruise.fuelLeft, taxi.fuelLeft);
   // Flaps up in the cruise, trimmed for it; full flaps at the end of the
   // final, nose-up trim for the approach.
   const auto& final = at[FlightScript::Phase::Final];
   EXPECT_DOUBLE_EQ(cruise.flaps, 0.0);
   EXPECT_NEAR(cruise.pitchTrim, 0.1, 1e-9);
   EXPECT_DOUBLE_EQ(final.flaps, 1.0);
   EXPECT_NEAR(final.pitchTrim, -0.4, 1e-9);
   EXPECT_LT(cruise.yawTrim, -0.15) << "rudder trim against the power";
   EXPECT_DOUBLE_EQ(cruise.rollTrim, 0.05);
}

// The engine of the plain flight stays out of its red ranges (oil 50 to
// 130 degC from the take-off on); the overheat takes the oil past 130 degC
// after the cruise and keeps it below 140.
TEST(FlightScriptTest, OilStaysInRangeUnlessItOverheats)
{
   for (const bool overheat : {false, true}) {
      FlightScript script(false, overheat);
      double maxOil = 0;
      double minOilFlying = 1000;
      while (script.GetPhase() != FlightScript::Phase::Overheat && !script.IsFinished()) {
         const unitsim::FlightState& s = script.GetState();
         maxOil = std::max(maxOil, s.oilTemperature);
         if (s.flying) {
            minOilFlying = std::min(minOilFlying, s.oilTemperature);
         }
         script.Advance(100);
      }
      EXPECT_GT(minOilFlying, 52);
      EXPECT_LT(maxOil, 110);
      EXPECT_GE(script.GetState().timeS, FlightScript::CruiseEndS);
      if (!overheat) {
         EXPECT_TRUE(script.IsFinished());
         continue;
      }
      EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Overheat);
      script.Advance(static_cast<std::uint32_t>((FlightScript::OverheatEndS - FlightScript::CruiseEndS) * 1000) - 100);
      EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Overheat);
      EXPECT_GT(script.GetState().oilTemperature, 130);
      EXPECT_LT(script.GetState().oilTemperature, 140);
      EXPECT_TRUE(script.GetState().flying);
      script.Advance(200);
      EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Descent);
   }
}

// After the cruise the circuit ends on the runway: one landing, the engine
// stopped, standing still at the field.
TEST(FlightScriptTest, TheCircuitLandsAndStopsTheEngine)
{
   FlightScript script;
   bool landedInFinal = false;
   int takeoffs = 0;
   bool wasFlying = false;
   while (!script.IsFinished()) {
      script.Advance(100);
      const unitsim::FlightState& s = script.GetState();
      if (s.flying && !wasFlying) {
         ++takeoffs;
      }
      if (!s.flying && wasFlying) {
         landedInFinal = script.GetPhase() == FlightScript::Phase::Final;
      }
      wasFlying = s.flying;
   }
   const unitsim::FlightState& end = script.GetState();
   EXPECT_EQ(takeoffs, 1);
   EXPECT_TRUE(landedInFinal);
   EXPECT_FALSE(end.flying);
   EXPECT_DOUBLE_EQ(end.altitude, FlightScript::FieldElevation);
   EXPECT_LT(end.rpm, 100);
   EXPECT_LT(end.groundSpeed, 0.5);
   EXPECT_NEAR(end.timeS, FlightScript::CruiseEndS + FlightScript::CircuitS, 0.2);
}

TEST(FlightScriptTest, LoopStartsOver)
{
   FlightScript script(true);
   script.Advance(static_cast<std::uint32_t>((FlightScript::CruiseEndS + FlightScript::CircuitS) * 1000) + 1000);
   EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Taxi);
   EXPECT_DOUBLE_EQ(script.GetState().altitude, FlightScript::FieldElevation);
}

TEST(SimulatorTest, UnitsStayWellUnderTheBusLimit)
{
   std::map<std::uint8_t, int> signsOfLife;
   std::uint64_t frames = 0;
   std::uint32_t engineStatus = 0;
   std::uint32_t gnssStatus = 0;
   std::map<can::Id, int> controls;
   unitsim::Simulator sim([&](const can::Message& m) {
      ++frames;
      for (const can::Id id : {can::Id::AileronsTrimPosition, can::Id::ElevatorTrimPosition,
                               can::Id::RudderTrimPosition, can::Id::FlapsPosition, can::Id::OutsideAirTemperature}) {
         controls[id] += m.GetId() == id ? 1 : 0;
      }
      if (m.GetId() == can::Id::EngineStatus1) {
         engineStatus = m.GetRegister().AsU32();
      }
      if (m.GetId() == can::Id::GnssStatus) {
         gnssStatus = m.GetRegister().AsU32();
      }
      if (can::IsSignOfLife(m)) {
         ++signsOfLife[m.GetSource()];
         EXPECT_EQ(m.GetMessageCode(), m.GetSource() == 210 ? 3 : 2); // hardware ids
      } else {
         EXPECT_GE(can::ToU16(m.GetId()), 300);
         EXPECT_LE(can::ToU16(m.GetId()), 1799);
         EXPECT_EQ(m.GetDestination(), 0);
      }
      return true;
   });
   for (int i = 0; i < 1000; ++i) {
      sim.Step(10);
   }
   EXPECT_EQ(signsOfLife[210], 10);
   EXPECT_EQ(signsOfLife[230], 10);
   // 10 s of traffic; the bus carries about 3800 frames a second.
   EXPECT_LT(frames, 10u * 3800u / 4u);
   EXPECT_GT(frames, 10u * 300u);
   EXPECT_EQ(frames, sim.GetFramesSent());
   // A Rotax 912 iS (type 300) whose ECU reports OK (mode 1) on both lanes.
   EXPECT_EQ(engineStatus, (300u << 20) | 0xDu);
   // A 3-D fix (bits 16-18) from nine satellites (the low half).
   EXPECT_EQ(gnssStatus, (3u << 16) | 9u);
   // Trims and flaps at 5 Hz, the outside air temperature once a second.
   EXPECT_EQ(controls[can::Id::AileronsTrimPosition], 50);
   EXPECT_EQ(controls[can::Id::ElevatorTrimPosition], 50);
   EXPECT_EQ(controls[can::Id::RudderTrimPosition], 50);
   EXPECT_EQ(controls[can::Id::FlapsPosition], 50);
   EXPECT_EQ(controls[can::Id::OutsideAirTemperature], 10);
}

} // namespace

namespace {

// The display's hour report: "Engine total time" from node 10 to all.
can::Message DisplayHours(float hours)
{
   return can::MakeValueMessage(can::Id::EngineTotalTime, 10, can::oldservice::DataType::Float,
                                can::Register::FromFloat(hours), 0);
}

} // namespace

// The engine's hours are the unit's: it never reports them itself, and it
// sets the display's counter (module configuration 64 to the display's
// node) whenever the display's report strays from them.
TEST(SimulatorTest, TheEngineSetsTheDisplaysHours)
{
   struct Case
   {
      float reported;
      bool set;
   };
   for (const Case c : {Case{0.59f, true}, Case{0.0f, true}, Case{200.0f, true}, Case{123.4f, false},
                        Case{123.405f, false}, Case{123.42f, true}}) {
      SCOPED_TRACE(c.reported);
      std::vector<can::Message> configs;
      bool reportsHours = false;
      unitsim::Simulator sim([&](const can::Message& m) {
         reportsHours = reportsHours || m.GetId() == can::Id::EngineTotalTime;
         if (m.GetId() == can::Id::ServiceRequest && m.GetServiceCode() == 13) {
            configs.push_back(m);
         }
         return true;
      });
      sim.Step(10);
      const double hours = sim.GetState().engineHours;
      EXPECT_NEAR(hours, 123.4, 1e-4);
      sim.Receive(DisplayHours(c.reported));
      ASSERT_EQ(configs.size(), c.set ? 1u : 0u);
      if (c.set) {
         EXPECT_EQ(configs[0].GetSource(), 230);
         EXPECT_EQ(configs[0].GetDestination(), 10);
         EXPECT_EQ(configs[0].GetMessageCode(), 64);
         EXPECT_EQ(configs[0].data[1], 2); // float
         EXPECT_FLOAT_EQ(configs[0].GetRegister().AsFloat(), static_cast<float>(hours));
      }
      for (int i = 0; i < 300; ++i) {
         sim.Step(10);
      }
      EXPECT_FALSE(reportsHours);
   }
}

// The hours run with the engine only and carry over into the next circuit.
TEST(FlightScriptTest, EngineHoursRunWithTheEngine)
{
   FlightScript script(true);
   const auto toMs = [](double s) { return static_cast<std::uint32_t>(s * 1000); };
   script.Advance(toMs(FlightScript::CruiseEndS + FlightScript::CircuitS) - 1000);
   const double atStop = script.GetState().engineHours;
   const double running = FlightScript::CruiseEndS + FlightScript::CircuitS - FlightScript::ShutdownS;
   EXPECT_NEAR(atStop, FlightScript::StartEngineHours + running / 3600.0, 2.0 / 3600.0);
   script.Advance(2000); // over the end into the next circuit
   EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Taxi);
   EXPECT_NEAR(script.GetState().engineHours, atStop, 2.0 / 3600.0);
}

// A start further into the flight is the state a flight from the start has
// there: airborne in the climb at 90 s, before anything was sent.
TEST(SimulatorTest, AStartIntoTheFlightIsTheStateFlownToThere)
{
   unitsim::FlightScript flown;
   for (int ms = 0; ms < 90000; ms += 50) {
      flown.Advance(50);
   }
   std::uint64_t sent = 0;
   unitsim::SimulatorOptions options;
   options.startS = 90;
   const unitsim::Simulator sim(
      [&](const can::Message&) {
         ++sent;
         return true;
      },
      options);
   EXPECT_EQ(sim.GetPhase(), unitsim::FlightScript::Phase::Climb);
   EXPECT_DOUBLE_EQ(sim.GetState().timeS, flown.GetState().timeS);
   EXPECT_DOUBLE_EQ(sim.GetState().altitude, flown.GetState().altitude);
   EXPECT_GT(sim.GetState().altitude, unitsim::FlightScript::FieldElevation + 100.0);
   EXPECT_EQ(sent, 0u);
}
