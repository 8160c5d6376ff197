// The autopilot's transfers without a dialog: the servos' transition query
// and the move of their old settings into the air-data unit, against
// simulated units on the in-process bus.

#include "can/port/LocalBus.h"
#include "can/tests/support/TransferRig.h"
#include "can/tests/support/UnitRig.h"
#include "can/unit/AutopilotTransfers.h"
#include "tools/unitsim/responders/FlashBlockUnits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ExecuteId = can::service::execute::DId;
using PushId = can::service::push::DId;
using PullId = can::service::pull::DId;
using vazu::autopilot::can::TaviTransitionError;

// An old servo block written at the offsets of its layout.
std::vector<std::uint8_t> V1Block(std::uint8_t marker, float base, std::size_t size = 252)
{
   // Bytes that nothing below writes stay 0, so a value read from an unused offset shows up as 0
   // in a comparison.
   std::vector<std::uint8_t> b(size, 0);
   const auto put = [&b](std::size_t at, float v) {
      // A float that would run past the end is left out, so a block cut to any size can be built
      // without writing outside the vector.
      if (at + 4 <= b.size()) {
         std::memcpy(b.data() + at, &v, 4);
      }
   };
   if (b.size() > 31) {
      b[4] = marker;
      b[31] = 12; // roll backlash 0.012 rad
   }
   // Each value tells where it came from: the whole part is the servo's base, the fraction is the
   // offset. At offset 144, base 2 gives 2.144 and base 1 gives 1.144, so a mix-up of servos or
   // fields fails the comparison.
   for (const std::size_t at : {88, 92, 96, 108, 120, 128, 132, 136, 144, 148, 160, 208, 212, 216, 220, 224}) {
      put(at, base + static_cast<float>(at) / 1000.0f);
   }
   return b;
}

// The value V1Block wrote at an offset.
float V(float base, int at)
{
   // Uses the same float arithmetic as V1Block, so the tests can compare for exact equality
   // without a tolerance.
   return base + static_cast<float>(at) / 1000.0f;
}

// One air-data unit at 210 and two servos at 150 and 151 share a bus with the display, which runs
// the transfer. The tests call the transfer functions directly, then look at which pushes and
// commands the simulated units received.
class AutopilotTransfers : public ::testing::Test
{
protected:
   AutopilotTransfers()
      : bus(can::LocalBus::Create()),
        display(cantest::LocalBusPorts(bus), cantest::Display, 50, clock.Waiting()),
        airData(cantest::LocalBusPorts(bus), cantest::MakeIdentity(210, 3, 30001)),
        servo1(cantest::LocalBusPorts(bus), cantest::MakeIdentity(150, 6, 6001)),
        servo2(cantest::LocalBusPorts(bus), cantest::MakeIdentity(151, 6, 6002))
   {
      cantest::App();
      unitsim::flashblocks::AddAutopilot(airData.responders);
      // Marker 102 goes with base 2 and marker 101 with base 1. A transfer that took the first
      // listed servo for the pitch servo would put 2.x values into the pitch fields.
      unitsim::flashblocks::AddServo(servo1.responders, 102); // the roll servo listed first
      unitsim::flashblocks::AddServo(servo2.responders, 101);
      servo1.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(102, 2.0f));
      servo2.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(101, 1.0f));
      clock.Follow(bus, {&display.GetLoop(), &airData.GetLoop(), &servo1.GetLoop(), &servo2.GetLoop()});
   }

   auto& Handler() { return display.GetHandler().GetServiceHandler(); }
   TaviTransitionError Transition() { return vazu::autopilot::can::HandleTaviTransition(Handler(), 210, 150, 151); }
   template <typename Record>
   Record Pushed(PushId id)
   {
      // If the unit holds no push under this id, the failure is recorded and the default record is
      // returned, so the caller's remaining checks still run.
      Record r{};
      const auto bytes = airData.responders.GetPushed(can::service::push::Dii{id});
      EXPECT_TRUE(bytes) << static_cast<int>(id);
      if (bytes) {
         EXPECT_TRUE(flash::autopilot::Parser::Parse(*bytes, r));
      }
      return r;
   }

   cantest::WaitClock clock; // first: every side's timers run on it
   // Members are destroyed in reverse order: the nodes first, then this reference to the bus, then
   // the clock. A further node belongs below these two.
   std::shared_ptr<can::LocalBus> bus;
   cantest::DisplayNode display;
   cantest::UnitSide airData;
   cantest::UnitSide servo1;
   cantest::UnitSide servo2;
};

TEST_F(AutopilotTransfers, TheOldSettingsMoveIntoTheAirDataUnitWhicheverServoIsListedFirst)
{
   // Asking before the transfer gives the last check its meaning: the false at the end then comes
   // from the marking, not from servos that never asked.
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, true));
   ASSERT_EQ(Transition(), TaviTransitionError::Done);

   // The pitch values come from the servo with marker 101 (the second).
   const auto p = Pushed<flash::autopilot::Parameters>(PushId::APParameters);
   // The same offset feeds different fields depending on the servo: 120 is turnCompensation from
   // the pitch block (1.120) and rollRateGain from the roll block (2.120).
   flash::autopilot::Parameters expected;
   expected.pitchTarget = V(1.0f, 144);
   expected.maxPitchRate = V(1.0f, 108);
   expected.vsTarget = V(1.0f, 160);
   expected.maxVSRate = V(1.0f, 148);
   expected.turnCompensation = V(1.0f, 120);
   // Byte 31 counts thousandths of a radian, so 12 becomes 0.012. Both blocks hold the same 12, so
   // this value does not show which servo it was read from.
   expected.rollBacklash = 0.012f;
   expected.rollTarget = V(2.0f, 144);
   expected.rollRate = V(2.0f, 108);
   expected.rollRateGain = V(2.0f, 120);
   EXPECT_EQ(p, expected);
   // The limits do not follow the order of the offsets: after 208 and 212 come 224, 220 and 216.
   EXPECT_EQ(Pushed<flash::autopilot::Limits>(PushId::APLimits),
             (flash::autopilot::Limits{V(2.0f, 208), V(2.0f, 212), V(2.0f, 224), V(2.0f, 220), V(2.0f, 216)}));
   const auto loops = Pushed<flash::autopilot::Loops>(PushId::APLoops);
   EXPECT_EQ(loops[vazu::autopilot::Loop::Pitch], (flash::autopilot::PID{V(1.0f, 88), V(1.0f, 92), V(1.0f, 96)}));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Roll], (flash::autopilot::PID{V(2.0f, 88), V(2.0f, 92), V(2.0f, 96)}));
   // The track loop comes from the roll servo. The pitch block is filled at these offsets too,
   // with 1.128 and so on, so a wrong source would be noticed.
   EXPECT_EQ(loops[vazu::autopilot::Loop::Track], (flash::autopilot::PID{V(2.0f, 128), V(2.0f, 132), V(2.0f, 136)}));
   // The store command has no reply: the unit may take it after the
   // transition has ended.
   EXPECT_TRUE(clock.WaitUntil([this] { return !cantest::CommandIds(airData.responders).empty(); }));
   EXPECT_EQ(cantest::CommandIds(airData.responders), std::vector<ExecuteId>{ExecuteId::SaveToFlash});
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, false));
}

TEST_F(AutopilotTransfers, TheQueryNeedsBothServosToAskAndBothToAnswer)
{
   // A reply of 0 means nothing to move. Servo 150 still asks for the transition, but one servo's
   // yes is not enough.
   servo2.responders.ReplyTo(ExecuteId::TaviIsTransitionRequired, [](can::Register, std::uint32_t p) {
      return can::service::execute::Reply{can::Register::FromU32(0), p};
   });
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, false));
   // An empty optional leaves the command unanswered. The flag is false here as well, so only the
   // error tells a silent servo from one that said no.
   servo2.responders.ReplyTo(ExecuteId::TaviIsTransitionRequired,
                             [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Timeout, false));
   // Both were asked each time.
   EXPECT_EQ(cantest::CommandIds(servo1.responders).size(), 2u);
}

TEST_F(AutopilotTransfers, AShortBlockIsNeitherPushedNorMarkedDone)
{
   // One byte short of the full 252. The last float ends at byte 227, so every value is still
   // present and the length alone makes the pull fail.
   servo1.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(102, 2.0f, 251));
   EXPECT_EQ(Transition(), TaviTransitionError::PullV1);
   EXPECT_FALSE(airData.responders.GetPushed(can::service::push::Dii{PushId::APParameters}));
   // The empty lists also show that the transition does not send the query itself; asking first is
   // up to the caller.
   EXPECT_TRUE(cantest::CommandIds(servo1.responders).empty());
   EXPECT_TRUE(cantest::CommandIds(servo2.responders).empty());
   // Id 0 in place of a servo gives NoNode, distinct from the PullV1 of a servo whose block cannot
   // be used.
   EXPECT_EQ(vazu::autopilot::can::HandleTaviTransition(Handler(), 210, 0, 151), TaviTransitionError::NoNode);
}

// Servos that are not one pitch (101) and one roll (102) servo have no
// settings to move: nothing reaches the air-data unit, both are marked done
// and stop asking.
TEST_F(AutopilotTransfers, BlocksWithoutAPitchAndRollPairAreMarkedDoneWithoutPushing)
{
   struct Case
   {
      const char* what;
      std::uint8_t first;
      std::uint8_t second;
   };
   for (const Case& c : {Case{"two roll servos", 102, 102}, Case{"no role at all", 7, 0},
                         Case{"two pitch servos", 101, 101}, Case{"roll listed second, no pitch", 0, 102}}) {
      SCOPED_TRACE(c.what);
      // Built anew for each case and destroyed at its end, so the ids 160 and 161 can be reused
      // and the command lists start empty. The air-data unit stays the same, so a push in one case
      // would also show in the later ones.
      cantest::UnitSide s1(cantest::LocalBusPorts(bus), cantest::MakeIdentity(160, 6, 6101));
      cantest::UnitSide s2(cantest::LocalBusPorts(bus), cantest::MakeIdentity(161, 6, 6102));
      unitsim::flashblocks::AddServo(s1.responders, c.first);
      unitsim::flashblocks::AddServo(s2.responders, c.second);
      s1.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(c.first, 2.0f));
      s2.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(c.second, 1.0f));
      ASSERT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 160, 161),
                std::pair(can::service::Error::Success, true));
      EXPECT_EQ(vazu::autopilot::can::HandleTaviTransition(Handler(), 210, 160, 161), TaviTransitionError::Done);
      EXPECT_TRUE(cantest::CommandIds(airData.responders).empty());
      for (const PushId id : {PushId::APParameters, PushId::APLimits, PushId::APLoops}) {
         EXPECT_FALSE(airData.responders.GetPushed(can::service::push::Dii{id})) << static_cast<int>(id);
      }
      // The lists are compared before the closing query, which would add a third entry to each.
      const std::vector<ExecuteId> askedAndMarked{ExecuteId::TaviIsTransitionRequired,
                                                  ExecuteId::TaviMarkTransitionDone};
      EXPECT_EQ(cantest::CommandIds(s1.responders), askedAndMarked);
      EXPECT_EQ(cantest::CommandIds(s2.responders), askedAndMarked);
      EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 160, 161),
                std::pair(can::service::Error::Success, false));
   }
}

TEST_F(AutopilotTransfers, AFailedPushStopsTheTransitionWithItsStep)
{
   // Limits are pushed after the parameters but before the store command and the marks, so
   // refusing them separates the steps already done from those not reached.
   airData.responders.RefusePush(can::service::push::Dii{PushId::APLimits});
   EXPECT_EQ(Transition(), TaviTransitionError::PushLimits);
   // The parameters stand unstored; nothing is stored, no servo marked.
   EXPECT_TRUE(airData.responders.GetPushed(can::service::push::Dii{PushId::APParameters}));
   EXPECT_TRUE(cantest::CommandIds(airData.responders).empty());
   EXPECT_TRUE(cantest::CommandIds(servo1.responders).empty());
   // A servo that does not confirm.
   airData.responders.RefusePush(can::service::push::Dii{PushId::APLimits}, false);
   // Pushes are accepted again, so this run gets as far as the marks, where servo 151 stays
   // silent.
   servo2.responders.ReplyTo(ExecuteId::TaviMarkTransitionDone,
                             [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   EXPECT_EQ(Transition(), TaviTransitionError::MarkDone);
   // Servo 150 is marked before the silence of 151 ends the run. Its single entry is from this
   // second run, since the first one stopped before any mark.
   EXPECT_EQ(cantest::CommandIds(servo1.responders), std::vector<ExecuteId>{ExecuteId::TaviMarkTransitionDone});
}

} // namespace
