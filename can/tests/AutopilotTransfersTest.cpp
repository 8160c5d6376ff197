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

unitsim::UnitIdentity Identity(std::uint8_t node, std::uint8_t hardwareId, std::uint32_t serial)
{
   unitsim::UnitIdentity id;
   id.node = node;
   id.hardwareId = hardwareId;
   id.serial = serial;
   return id;
}

// An old servo block written at the offsets of its layout.
std::vector<std::uint8_t> V1Block(std::uint8_t marker, float base, std::size_t size = 252)
{
   std::vector<std::uint8_t> b(size, 0);
   const auto put = [&b](std::size_t at, float v) {
      if (at + 4 <= b.size()) {
         std::memcpy(b.data() + at, &v, 4);
      }
   };
   if (b.size() > 31) {
      b[4] = marker;
      b[31] = 12; // roll backlash 0.012 rad
   }
   for (const std::size_t at : {88, 92, 96, 108, 120, 128, 132, 136, 144, 148, 160, 208, 212, 216, 220, 224}) {
      put(at, base + static_cast<float>(at) / 1000.0f);
   }
   return b;
}

// The value V1Block wrote at an offset.
float V(float base, int at)
{
   return base + static_cast<float>(at) / 1000.0f;
}

std::vector<ExecuteId> Commands(const unitsim::UnitResponders& unit)
{
   std::vector<ExecuteId> ids;
   for (const unitsim::ReceivedCommand& c : unit.GetCommands()) {
      ids.push_back(c.dii.GetId());
   }
   return ids;
}

class AutopilotTransfers : public ::testing::Test
{
protected:
   AutopilotTransfers()
      : bus(can::LocalBus::Create()),
        display(cantest::LocalBusPorts(bus)),
        airData(cantest::LocalBusPorts(bus), Identity(210, 3, 30001)),
        servo1(cantest::LocalBusPorts(bus), Identity(150, 6, 6001)),
        servo2(cantest::LocalBusPorts(bus), Identity(151, 6, 6002))
   {
      cantest::App();
      unitsim::flashblocks::AddAutopilot(airData.responders);
      unitsim::flashblocks::AddServo(servo1.responders, 102); // the roll servo listed first
      unitsim::flashblocks::AddServo(servo2.responders, 101);
      servo1.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(102, 2.0f));
      servo2.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, V1Block(101, 1.0f));
   }

   auto& Handler() { return display.GetHandler().GetServiceHandler(); }
   TaviTransitionError Transition() { return vazu::autopilot::can::HandleTaviTransition(Handler(), 210, 150, 151); }
   template <typename Record>
   Record Pushed(PushId id)
   {
      Record r{};
      const auto bytes = airData.responders.GetPushed(can::service::push::Dii{id});
      EXPECT_TRUE(bytes) << static_cast<int>(id);
      if (bytes) {
         EXPECT_TRUE(flash::autopilot::Parser::Parse(*bytes, r));
      }
      return r;
   }

   std::shared_ptr<can::LocalBus> bus;
   cantest::DisplayNode display;
   cantest::UnitSide airData;
   cantest::UnitSide servo1;
   cantest::UnitSide servo2;
};

TEST_F(AutopilotTransfers, TheOldSettingsMoveIntoTheAirDataUnitWhicheverServoIsListedFirst)
{
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, true));
   ASSERT_EQ(Transition(), TaviTransitionError::Done);

   // The pitch values come from the servo with marker 101 (the second).
   const auto p = Pushed<flash::autopilot::Parameters>(PushId::APParameters);
   flash::autopilot::Parameters expected;
   expected.pitchTarget = V(1.0f, 144);
   expected.maxPitchRate = V(1.0f, 108);
   expected.vsTarget = V(1.0f, 160);
   expected.maxVSRate = V(1.0f, 148);
   expected.turnCompensation = V(1.0f, 120);
   expected.rollBacklash = 0.012f;
   expected.rollTarget = V(2.0f, 144);
   expected.rollRate = V(2.0f, 108);
   expected.rollRateGain = V(2.0f, 120);
   EXPECT_EQ(p, expected);
   EXPECT_EQ(Pushed<flash::autopilot::Limits>(PushId::APLimits),
             (flash::autopilot::Limits{V(2.0f, 208), V(2.0f, 212), V(2.0f, 224), V(2.0f, 220), V(2.0f, 216)}));
   const auto loops = Pushed<flash::autopilot::Loops>(PushId::APLoops);
   EXPECT_EQ(loops[vazu::autopilot::Loop::Pitch], (flash::autopilot::PID{V(1.0f, 88), V(1.0f, 92), V(1.0f, 96)}));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Roll], (flash::autopilot::PID{V(2.0f, 88), V(2.0f, 92), V(2.0f, 96)}));
   EXPECT_EQ(loops[vazu::autopilot::Loop::Track], (flash::autopilot::PID{V(2.0f, 128), V(2.0f, 132), V(2.0f, 136)}));
   EXPECT_EQ(Commands(airData.responders), std::vector<ExecuteId>{ExecuteId::SaveToFlash});
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, false));
}

TEST_F(AutopilotTransfers, TheQueryNeedsBothServosToAskAndBothToAnswer)
{
   servo2.responders.ReplyTo(ExecuteId::TaviIsTransitionRequired, [](can::Register, std::uint32_t p) {
      return can::service::execute::Reply{can::Register::FromU32(0), p};
   });
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Success, false));
   servo2.responders.ReplyTo(ExecuteId::TaviIsTransitionRequired,
                             [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   EXPECT_EQ(vazu::autopilot::can::IsTaviTransition40Required(Handler(), 150, 151),
             std::pair(can::service::Error::Timeout, false));
   // Both were asked each time.
   EXPECT_EQ(Commands(servo1.responders).size(), 2u);
}

TEST_F(AutopilotTransfers, BlocksThatCannotBePlacedAreNeitherPushedNorMarkedDone)
{
   struct Case
   {
      const char* what;
      std::vector<std::uint8_t> first;
      std::vector<std::uint8_t> second;
      TaviTransitionError result;
   };
   const Case cases[] = {
      {"a short block", V1Block(102, 2.0f, 251), V1Block(101, 1.0f), TaviTransitionError::PullV1},
      {"two roll servos", V1Block(102, 2.0f), V1Block(102, 1.0f), TaviTransitionError::UnknownMarkers},
      {"no role at all", V1Block(7, 2.0f), V1Block(0, 1.0f), TaviTransitionError::UnknownMarkers},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      servo1.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, c.first);
      servo2.responders.SetPullData(can::service::pull::Dii{PullId::TaviObsoleteDataV1}, c.second);
      EXPECT_EQ(Transition(), c.result);
      EXPECT_FALSE(airData.responders.GetPushed(can::service::push::Dii{PushId::APParameters}));
      EXPECT_TRUE(Commands(servo1.responders).empty());
      EXPECT_TRUE(Commands(servo2.responders).empty());
   }
   EXPECT_EQ(vazu::autopilot::can::HandleTaviTransition(Handler(), 210, 0, 151), TaviTransitionError::NoNode);
}

TEST_F(AutopilotTransfers, AFailedPushStopsTheTransitionWithItsStep)
{
   airData.responders.RefusePush(can::service::push::Dii{PushId::APLimits});
   EXPECT_EQ(Transition(), TaviTransitionError::PushLimits);
   // The parameters stand unstored; nothing is stored, no servo marked.
   EXPECT_TRUE(airData.responders.GetPushed(can::service::push::Dii{PushId::APParameters}));
   EXPECT_TRUE(Commands(airData.responders).empty());
   EXPECT_TRUE(Commands(servo1.responders).empty());
   // A servo that does not confirm.
   airData.responders.RefusePush(can::service::push::Dii{PushId::APLimits}, false);
   servo2.responders.ReplyTo(ExecuteId::TaviMarkTransitionDone,
                             [](can::Register, std::uint32_t) { return std::optional<can::service::execute::Reply>{}; });
   EXPECT_EQ(Transition(), TaviTransitionError::MarkDone);
   EXPECT_EQ(Commands(servo1.responders), std::vector<ExecuteId>{ExecuteId::TaviMarkTransitionDone});
}

} // namespace
