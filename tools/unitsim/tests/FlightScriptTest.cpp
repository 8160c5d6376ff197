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
}

TEST(FlightScriptTest, LoopStartsOver)
{
   FlightScript script(true);
   script.Advance(static_cast<std::uint32_t>(FlightScript::CruiseEndS * 1000) + 1000);
   EXPECT_EQ(script.GetPhase(), FlightScript::Phase::Taxi);
   EXPECT_DOUBLE_EQ(script.GetState().altitude, FlightScript::FieldElevation);
}

TEST(SimulatorTest, UnitsStayWellUnderTheBusLimit)
{
   std::map<std::uint8_t, int> signsOfLife;
   std::uint64_t frames = 0;
   unitsim::Simulator sim([&](const can::Message& m) {
      ++frames;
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
}

} // namespace
