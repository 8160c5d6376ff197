// A wait that throws in the middle of a blocking transfer: the
// caller gets the exception, the requester is left free, and the next
// transfer of the same kind works at once.
#include "can/service/execute/ExecuteRequest.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushRequest.h"
#include "can/tests/support/NodeIds.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace throwingwaittest {

namespace {

using can::service::Error;
// The simulated unit's node, and one where nobody answers.
constexpr std::uint8_t Unit = 210;
constexpr std::uint8_t Silent = 211;

struct Rig
{
   Rig() { clock.Follow(bus, {&unit.GetLoop(), &display.GetLoop()}); }

   cantest::WaitClock clock;
   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   cantest::PortFactory ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit{ports};
   cantest::DisplayNode display{ports};
};

struct Transfer
{
   const char* name;
   // Runs one transfer with the given wait; its error. The first one of a
   // pull or an execute asks for nothing anybody answers, so that it is
   // still waiting when the callback throws, however quick the unit is.
   std::function<Error(Rig&, common::Wait&, bool first)> run;
   // True while the requester still holds a transfer.
   std::function<bool(Rig&)> busy;
   // The unit still holds the abandoned transfer until its own time-out and
   // answers busy meanwhile: the next one works once that has passed.
   bool unitHoldsOn = false;
};

const std::vector<std::uint8_t> Data = cantest::Pattern(40000, 3);
const can::service::pull::Dii PullDii{can::service::pull::DId::TaviObsoleteDataV1};
const can::service::push::Dii PushDii = can::service::push::Dii::MakeSmall(5, 1);

const Transfer Transfers[] = {
   {"pull",
    [](Rig& rig, common::Wait& wait, bool first) {
       rig.unit.responders.SetPullData(PullDii, cantest::Pattern(1023, 7));
       return can::service::pull::Pull(&rig.display.pull, first ? Silent : Unit, PullDii, wait).first.error;
    },
    [](Rig& rig) { return can::service::pull::IsActive(rig.display.pull.GetState()); }, false},
   {"push",
    [](Rig& rig, common::Wait& wait, bool) {
       return can::service::push::Push(&rig.display.pushRequest, Unit, PushDii, Data, wait).error;
    },
    [](Rig& rig) { return can::service::push::IsActive(rig.display.pushRequest.GetState()); }, true},
   {"execute",
    [](Rig& rig, common::Wait& wait, bool first) {
       using can::service::execute::DId;
       return can::service::execute::Execute(&rig.display.executeRequest, Unit,
                                             can::service::execute::Dii{first ? DId::Reset : DId::GetSOLInfo}, 150,
                                             can::Register::FromU32(30001), 0, wait)
          .first;
    },
    [](Rig& rig) { return rig.display.executeRequest.GetPendingCount() != 0; }, false},
};

TEST(ThrowingWait, TheCallerCatchesItAndTheNextTransferWorks)
{
   for (const Transfer& transfer : Transfers) {
      SCOPED_TRACE(transfer.name);
      Rig rig;
      int polls = 0;
      bool busyWhenThrown = false;
      common::WaitFunction throwing([&] {
         rig.clock.Waiting().Poll();
         // Thrown once the transfer is under way.
         if (++polls >= 3 && transfer.busy(rig)) {
            busyWhenThrown = true;
            throw std::runtime_error("the screen failed");
         }
      });
      EXPECT_THROW(transfer.run(rig, throwing, true), std::runtime_error);
      EXPECT_TRUE(busyWhenThrown);
      EXPECT_FALSE(transfer.busy(rig)) << "the transfer was left running";
      Error next = transfer.run(rig, rig.clock.Waiting(), false);
      for (int tries = 1; transfer.unitHoldsOn && next != Error::Success && tries < 20; ++tries) {
         can::service::WaitMs(100, rig.clock.Waiting());
         next = transfer.run(rig, rig.clock.Waiting(), false);
      }
      EXPECT_EQ(next, Error::Success);
   }
}

} // namespace

} // namespace throwingwaittest
