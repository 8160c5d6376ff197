/*
 * Tests three layers of engine status: decoding a status word and a lane's light, creating the
 * status object inside a model, and the cool-down state machine before shut-off. The model creates
 * its object from a fresh word of a known type, then reads the store into it on a later update.
 * EngineShutOff advances by one step per Update call, so its times are counted in calls and the
 * tests drive it with plain loops.
 */
#include "state/engine/AbstractEngineStatus.h"
#include "state/engine/EngineShutOff.h"
#include "state/engine/EngineStatusRotaxiS.h"

#include "support/TestModel.h"

#include <gtest/gtest.h>

namespace enginestatustest {

namespace {

using namespace vazu::engine;

// A family that reports a fixed light per lane, to check the base lane mode.
class FixedLights : public EngineStatusRotaxiS
{
public:
   FixedLights() : EngineStatusRotaxiS(rilo::EngineType::Rotax912iS) {}
   // The lane's enum value is the array index, so it must lie between 0 and 2; Lane::A is 1, as
   // the test below relies on.
   Light GetWarningLight(Lane lane) const override { return lights[static_cast<int>(lane)]; }
   bool IsFresh(Lane lane) const override { return fresh[static_cast<int>(lane)]; }
   // Fixed at true so that only the per-lane flag can make a lane stale.
   bool IsFresh() const override { return true; }
   Light lights[3] = {};
   bool fresh[3] = {};
};

TEST(EngineStatus, BaseLaneModeFromLight)
{
   FixedLights s;
   const AbstractEngineStatus& base = s;
   const std::pair<Light, Mode> cases[] = {{Light::None, Mode::OK},
                                           {Light::Caution, Mode::Caution},
                                           {Light::Warning, Mode::Warning},
                                           {Light::Invalid, Mode::Inactive}};
   for (const auto& [light, mode] : cases) {
      s.lights[1] = light;
      s.fresh[1] = true;
      EXPECT_EQ(base.GetLaneMode(Lane::A), mode);
      // Same light, stale lane: the mode must be Inactive whatever the light says, so even a
      // Warning is not reported from old data.
      s.fresh[1] = false;
      EXPECT_EQ(base.GetLaneMode(Lane::A), Mode::Inactive);
   }
}

TEST(EngineStatus, TypeAndModeOfStatusWord)
{
   // The type number sits above bit 20 and the mode in the low bits: 0x12C is 300 and 0x3E8 is
   // 1000, while the trailing 3 reads as Warning.
   EXPECT_EQ(EngineTypeOfWord(0x12C00000u), rilo::EngineType::Rotax912iS);
   EXPECT_EQ(EngineTypeOfWord(0x3E800003u), rilo::EngineType::EPAPower);
   EXPECT_EQ(ModeOfWord(0x3E800003u), Mode::Warning);
}

class ModelEngine : public ::testing::Test
{
protected:
   // The bench must stay declared before the model, whose initialiser uses its store and feed.
   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
};

TEST_F(ModelEngine, CreatedForTheTypeInAFreshStatusWord)
{
   bench.PutWord(can::Id::EngineStatus1, 0x12C00000u);
   bench.clock.Advance(1000);
   model.UpdateEngineStatus();
   ASSERT_NE(model.GetEngineStatus(), nullptr);
   EXPECT_EQ(model.GetEngineStatus()->GetType(), rilo::EngineType::Rotax912iS);
   EXPECT_EQ(model.GetEngineStatus()->GetStatusLabel(), "Status");
}

TEST_F(ModelEngine, UnknownOrStaleTypeCreatesNothing)
{
   // 400 is not a known type. The first passes run while the word is still fresh, so it is the
   // type that prevents creation.
   bench.PutWord(can::Id::EngineStatus1, 400u << 20);
   for (int i = 0; i < 3; ++i) {
      model.UpdateEngineStatus();
      EXPECT_EQ(model.GetEngineStatus(), nullptr);
      bench.clock.Advance(1000);
   }
   bench.PutWord(can::Id::EngineStatus1, 1000u << 20);
   // Now the type is known but the word is too old. An age of 1000 was accepted in the test above;
   // 2501 is not.
   bench.clock.Advance(2501);
   model.UpdateEngineStatus();
   EXPECT_EQ(model.GetEngineStatus(), nullptr);
   bench.PutWord(can::Id::EngineStatus1, (1000u << 20) | 1);
   model.UpdateEngineStatus();
   ASSERT_NE(model.GetEngineStatus(), nullptr);
   EXPECT_EQ(model.GetEngineStatus()->GetType(), rilo::EngineType::EPAPower);
   // Updated from the model's store on the next call.
   model.UpdateEngineStatus();
   // The low bits hold 1, which reads as OK.
   EXPECT_EQ(model.GetEngineStatus()->GetStatusMode(), Mode::OK);
   EXPECT_TRUE(model.GetEngineStatus()->IsFresh());
}

// Cooling needs RPM below 2000 and speed below 10; both arguments count Update calls.
option::EngineCoolDown CoolDown(std::int16_t exceed = 5, std::int16_t countdown = 60)
{
   option::EngineCoolDown o;
   o.enable = 1;
   o.rpmThreshold = 2000.0f;
   o.speedThreshold = 10.0f;
   o.exceedTime = exceed;
   o.countdown = countdown;
   return o;
}

TEST(EngineShutOff, ArmCoolAndCountDown)
{
   EngineShutOff e;
   const option::EngineCoolDown o = CoolDown();
   for (int i = 0; i < 5; ++i)
      EXPECT_EQ(e.Update(2500.0f, 0.0f, o), EngineShutOff::Idle) << i;
   EXPECT_EQ(e.Update(2500.0f, 0.0f, o), EngineShutOff::Hot); // counter 6 > 5
   // Exactly at the RPM threshold is not below; speed at its threshold neither.
   EXPECT_EQ(e.Update(2000.0f, 0.0f, o), EngineShutOff::Hot);
   EXPECT_EQ(e.Update(1000.0f, 10.0f, o), EngineShutOff::Hot);
   EXPECT_EQ(e.GetCoolCounter(), 0);
   // The cool counter has to exceed 5 as well, so five calls stay Hot and the sixth starts the
   // countdown.
   for (int i = 0; i < 5; ++i)
      EXPECT_EQ(e.Update(1000.0f, 0.0f, o), EngineShutOff::Hot) << i;
   EXPECT_EQ(e.Update(1000.0f, 0.0f, o), EngineShutOff::CoolingDown);
   EXPECT_EQ(e.GetRemaining(), 60);

   // Starts at 1 for the call that entered CoolingDown with 60 left. The second such call leaves
   // 59, hence 61 - twos; after the sixtieth leaves 1, the next call ends in Idle. The limit of
   // 100 stops the loop if the countdown never finishes.
   int twos = 1;
   while (e.Update(1000.0f, 0.0f, o) == EngineShutOff::CoolingDown) {
      ++twos;
      ASSERT_LT(twos, 100);
      EXPECT_EQ(e.GetRemaining(), 61 - twos);
   }
   EXPECT_EQ(twos, 60);
   EXPECT_EQ(e.GetState(), EngineShutOff::Idle);
   EXPECT_EQ(e.GetRemaining(), 0);
}

TEST(EngineShutOff, RevvingUpWhileCoolingReturnsToHot)
{
   EngineShutOff e;
   const option::EngineCoolDown o = CoolDown(5, 120);
   for (int i = 0; i < 6; ++i)
      e.Update(2500.0f, 0.0f, o);
   for (int i = 0; i < 6; ++i)
      e.Update(1000.0f, 0.0f, o);
   ASSERT_EQ(e.GetState(), EngineShutOff::CoolingDown);
   // Speed alone, at 20 against a threshold of 10, counts as exceeding although RPM stays low. It
   // takes six calls again, so a short burst does not cancel the countdown.
   for (int i = 0; i < 5; ++i)
      EXPECT_EQ(e.Update(1000.0f, 20.0f, o), EngineShutOff::CoolingDown) << i;
   EXPECT_EQ(e.Update(1000.0f, 20.0f, o), EngineShutOff::Hot);
   EXPECT_EQ(e.GetRemaining(), 0);
   EXPECT_EQ(e.GetCoolCounter(), 0);
}

TEST(EngineShutOff, DisabledChangesNothingAndDismiss)
{
   EngineShutOff e;
   option::EngineCoolDown o = CoolDown();
   for (int i = 0; i < 6; ++i)
      e.Update(2500.0f, 0.0f, o);
   for (int i = 0; i < 6; ++i)
      e.Update(1000.0f, 0.0f, o);
   ASSERT_EQ(e.GetState(), EngineShutOff::CoolingDown);
   o.enable = 0;
   // When disabled, Update returns Idle but leaves the stored state and countdown frozen, so the
   // return value and GetState differ until Dismiss resets them.
   EXPECT_EQ(e.Update(1000.0f, 0.0f, o), EngineShutOff::Idle);
   EXPECT_EQ(e.GetState(), EngineShutOff::CoolingDown);
   EXPECT_EQ(e.GetRemaining(), 60);
   e.Dismiss();
   EXPECT_EQ(e.GetState(), EngineShutOff::Idle);
   EXPECT_EQ(e.GetHotCounter(), 0);

   // Idle: the hot counter falls back while the engine is not above.
   EngineShutOff f;
   o.enable = 1;
   for (int i = 0; i < 3; ++i)
      f.Update(2500.0f, 0.0f, o);
   // One call below the limits takes one off the count, 3 to 2, and does not reset it to zero.
   f.Update(1000.0f, 0.0f, o);
   EXPECT_EQ(f.GetHotCounter(), 2);
}

} // namespace

} // namespace enginestatustest
