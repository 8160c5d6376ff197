#include "can/service/execute/ExecuteRequest.h"
#include "can/service/execute/ExecuteResponse.h"
#include "can/tests/support/NodeIds.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

namespace executetest {

namespace {

using can::Id;
using can::Message;
using can::Register;
using can::service::Error;
using can::service::execute::DId;
using can::service::execute::Dii;
using can::service::execute::Reply;
using cantest::Sender;
using namespace can::service;

using cantest::Display;
constexpr std::uint8_t Unit = 210;

class ExecuteMachine : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   can::service::execute::ExecuteRequest<std::mutex, Sender> request{&sender, 16};

   static Message ReplyFrame(std::uint8_t from, Dii dii, std::uint32_t value, std::uint32_t parameter)
   {
      Message m = can::MakeMessage(Id::ExecuteReply, from, 0, can::FrameKind::Data);
      m.SetWord(0, MakeWord0(parameter, dii.GetRaw(), 3u));
      m.SetWord(1, value);
      return m;
   }
};

TEST_F(ExecuteMachine, StartChecksAndTheCommandFrame)
{
   EXPECT_EQ(request.Start(Display, Dii{DId::Reset}, 100, Register{}, 0, {}), Error::CalledOnSelf);
   EXPECT_EQ(request.Start(Unit, Dii{DId::Reset}, 0, Register{}, 0, [](const Reply&) {}), Error::ArgumentConflict);
   ASSERT_EQ(request.Start(Unit, Dii{DId::GetRawChannelValue}, 100, Register::FromU32(0xCAFE), 0x3FFFF, {}),
             Error::Success);
   EXPECT_EQ(request.Start(Unit, Dii{DId::GetRawChannelValue}, 100, Register{}, 0, {}), Error::Busy);
   ASSERT_EQ(request.Start(Unit, Dii{DId::Reset}, 0, Register::FromU32(1), 5, {}), Error::Success);
   const auto sent = node.Sent();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[0].identifier, can::MakeIdentifier(Id::ExecuteRequest, Display, Unit));
   EXPECT_EQ(sent[0].GetWord(0), 0x3FFFFu | (106u << 18) | (1u << 29)); // reply wanted
   EXPECT_EQ(sent[0].GetWord(1), 0xCAFEu);
   EXPECT_EQ(sent[1].GetWord(0), 5u | (69u << 18)); // no flags
}

TEST_F(ExecuteMachine, SeventeenthPendingCommandExceedsTheList)
{
   for (std::uint32_t i = 0; i < 16; ++i) {
      ASSERT_EQ(request.Start(Unit, Dii::MakeSmall(i, 0), 1000, Register{}, 0, {}), Error::Success);
   }
   EXPECT_EQ(request.Start(Unit, Dii::MakeSmall(20, 0), 1000, Register{}, 0, {}), Error::CapacityExceeded);
   EXPECT_EQ(request.Start(Unit, Dii::MakeSmall(20, 0), 0, Register{}, 0, {}), Error::Success);
   EXPECT_EQ(request.GetPendingCount(), 16u);
   // Expired items make room again, their callbacks never called.
   clock.Advance(1000);
   request.Update();
   EXPECT_EQ(request.GetPendingCount(), 0u);
}

TEST_F(ExecuteMachine, RepliesMatchBySourceAndDataId)
{
   std::vector<Reply> replies;
   ASSERT_EQ(request.Start(Unit, Dii{DId::GetSOLInfo}, 150, Register{}, 0,
                           [&replies](const Reply& r) { replies.push_back(r); }),
             Error::Success);
   EXPECT_FALSE(request.Process(ReplyFrame(230, Dii{DId::GetSOLInfo}, 1, 2)));      // another node
   EXPECT_FALSE(request.Process(ReplyFrame(Unit, Dii{DId::GetDeviceFlags}, 1, 2))); // another id
   EXPECT_TRUE(request.Process(ReplyFrame(Unit, Dii{DId::GetSOLInfo}, 0x50123, 77)));
   ASSERT_EQ(replies.size(), 1u);
   EXPECT_EQ(replies[0], (Reply{Register::FromU32(0x50123), 77}));
   EXPECT_FALSE(request.Process(ReplyFrame(Unit, Dii{DId::GetSOLInfo}, 1, 2))); // answered already

   ASSERT_EQ(request.Start(Unit, Dii{DId::GetSOLInfo}, 150, Register{}, 0, {}), Error::Success);
   clock.Advance(150);
   request.Update();
   EXPECT_FALSE(request.Process(ReplyFrame(Unit, Dii{DId::GetSOLInfo}, 1, 2))); // too late
}

TEST_F(ExecuteMachine, BlockingExecuteWaitsForItsReply)
{
   common::WaitFunction waiting([this] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         request.Process(ReplyFrame(Unit, Dii::FromRaw(GetDiiRaw(m.GetWord(0))), m.GetWord(1) + 1, 9));
      }
   });
   const auto [e, reply] = can::service::execute::Execute(&request, Unit, Dii{DId::GetBaroCorrection}, 100,
                                                          Register::FromU32(41), 0, waiting);
   EXPECT_EQ(e, Error::Success);
   EXPECT_EQ(reply, (Reply{Register::FromU32(42), 9}));
   EXPECT_EQ(request.GetPendingCount(), 0u);

   EXPECT_EQ(can::service::execute::Execute(&request, 0, Dii{DId::Reset}, 100, Register{}, 0, waiting).first,
             Error::ArgumentConflict);
   can::service::execute::ExecuteRequest<std::mutex, Sender>* none = nullptr;
   EXPECT_EQ(can::service::execute::Execute(none, Unit, Dii{DId::Reset}, 100, Register{}, 0, waiting).first,
             Error::ServiceNotAvailable);
   // Time-out 0: no reply is waited for.
   const std::uint32_t before = clock.Now();
   EXPECT_EQ(
      can::service::execute::Execute(&request, Unit, Dii{DId::Reset}, 0, Register{}, 0, common::Wait::None()).first,
      Error::Timeout);
   EXPECT_EQ(clock.Now(), before);
}

// A start refused for a passing reason is tried 11 times, 100 ms apart;
// the eleventh try that goes out is as good as the first.
TEST_F(ExecuteMachine, ATransientStartErrorIsTriedElevenTimesAHundredMillisecondsApart)
{
   common::WaitFunction tick([this] { clock.Advance(10); });
   node.Refuse(11);
   const std::uint32_t start = clock.Now();
   EXPECT_EQ(can::service::execute::Execute(&request, Unit, Dii{DId::Reset}, 100, Register{}, 0, tick).first,
             Error::SendFailed);
   EXPECT_EQ(clock.Now() - start, 1000u);
   EXPECT_TRUE(node.Sent().empty());
   EXPECT_EQ(request.GetPendingCount(), 0u);

   node.Refuse(10);
   EXPECT_EQ(can::service::execute::Execute(&request, Unit, Dii{DId::Reset}, 0, Register{}, 0, tick).first,
             Error::Timeout); // sent at last; time-out 0 waits for no reply
   EXPECT_EQ(node.Sent().size(), 1u);
}

// The reply came in time, but the waiting GUI thread was busy past the
// deadline (a slow frame drawn while it waits) and the CAN thread's update
// pass ran meanwhile: the reply is still the caller's. A command never
// answered is given up when the caller stops waiting.
TEST_F(ExecuteMachine, AReplyInTimeOutlivesAWaiterBusyPastTheDeadline)
{
   bool drawn = false;
   common::WaitFunction slowFrame([this, &drawn] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         request.Process(ReplyFrame(Unit, Dii::FromRaw(GetDiiRaw(m.GetWord(0))), 1, 0));
      }
      if (!drawn) {
         drawn = true;
         clock.Advance(150);
         request.Update();
      }
   });
   const auto [e, reply] = can::service::execute::Execute(&request, Unit, Dii{DId::TaviIsTransitionRequired}, 100,
                                                          Register{}, 0, slowFrame);
   EXPECT_EQ(e, Error::Success);
   EXPECT_EQ(reply.value.AsU32(), 1u);
   EXPECT_EQ(request.GetPendingCount(), 0u);

   common::WaitFunction silent([this] {
      clock.Advance(1);
      node.Take();
   });
   EXPECT_EQ(
      can::service::execute::Execute(&request, Unit, Dii{DId::TaviIsTransitionRequired}, 100, Register{}, 0, silent)
         .first,
      Error::Timeout);
   EXPECT_EQ(request.GetPendingCount(), 0u);
   EXPECT_FALSE(request.Process(ReplyFrame(Unit, Dii{DId::TaviIsTransitionRequired}, 1, 0))); // too late
}

// The unit answers an earlier command late, after its caller gave up, while
// the port refuses the next command of that kind (queue full, no port). The
// refused command never went out and leaves nothing behind; the late reply
// finds no item, and the next command on a working bus gets the unit's own
// answer rather than "busy" until restart.
TEST_F(ExecuteMachine, ARefusedSendLeavesNothingForALateReplyToHold)
{
   const Dii dii{DId::TaviIsTransitionRequired};
   common::WaitFunction silent([this] {
      clock.Advance(1);
      node.Take();
   });
   ASSERT_EQ(can::service::execute::Execute(&request, Unit, dii, 100, Register{}, 0, silent).first, Error::Timeout);
   ASSERT_EQ(request.GetPendingCount(), 0u);

   // Every try refused; the late reply to the command above comes during the
   // retries, and the update pass runs as the CAN thread's would.
   node.Refuse(1000);
   bool lateReplyTaken = false;
   bool lateReplySent = false;
   common::WaitFunction refusedBus([&] {
      clock.Advance(5);
      if (!lateReplySent) {
         lateReplySent = true;
         lateReplyTaken = request.Process(ReplyFrame(Unit, dii, 7, 0));
      }
      request.Update();
   });
   EXPECT_EQ(can::service::execute::Execute(&request, Unit, dii, 100, Register{}, 0, refusedBus).first,
             Error::SendFailed);
   EXPECT_TRUE(lateReplySent);
   EXPECT_FALSE(lateReplyTaken);
   EXPECT_EQ(request.GetPendingCount(), 0u);
   EXPECT_TRUE(node.Sent().empty());

   node.Refuse(0);
   common::WaitFunction unitAnswers([this] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         request.Process(ReplyFrame(Unit, Dii::FromRaw(GetDiiRaw(m.GetWord(0))), 1, 0));
      }
      request.Update();
   });
   const auto [e, reply] = can::service::execute::Execute(&request, Unit, dii, 100, Register{}, 0, unitAnswers);
   EXPECT_EQ(e, Error::Success);
   EXPECT_EQ(reply, (Reply{Register::FromU32(1), 0}));
   EXPECT_EQ(request.GetPendingCount(), 0u);

   // A refused command with a callback leaves no item either.
   node.Refuse(1);
   EXPECT_EQ(request.Start(Unit, Dii{DId::GetSOLInfo}, 150, Register{}, 0, [](const Reply&) {}), Error::SendFailed);
   EXPECT_EQ(request.GetPendingCount(), 0u);
   EXPECT_EQ(request.Start(Unit, Dii{DId::GetSOLInfo}, 150, Register{}, 0, [](const Reply&) {}), Error::Success);
}

TEST(ExecuteResponder, RepliesOnlyWhenWantedAndGiven)
{
   cantest::RecordingNode node(Display);
   Sender sender(&node);
   std::vector<bool> wanted;
   can::service::execute::ExecuteResponse<Sender> response(
      &sender,
      [&wanted](bool replyWanted, std::uint8_t, Dii dii, Register argument,
                std::uint32_t parameter) -> std::optional<Reply> {
         wanted.push_back(replyWanted);
         if (dii.GetId() == DId::GetInternalTestResult) {
            return Reply{Register::FromU32(argument.u32 * 2), parameter + 1};
         }
         return std::nullopt;
      });
   auto command = [](Dii dii, std::uint32_t flags, std::uint32_t argument) {
      return MakeControlFrame(Id::ExecuteRequest, Unit, Display, MakeWord0(7, dii.GetRaw(), flags), argument);
   };
   EXPECT_TRUE(response.Process(command(Dii{DId::GetInternalTestResult}, 1, 21)));
   EXPECT_TRUE(response.Process(command(Dii{DId::GetInternalTestResult}, 0, 21))); // no reply wanted
   EXPECT_TRUE(response.Process(command(Dii{DId::GetSOLInfo}, 1, 21)));            // no reply given
   EXPECT_FALSE(response.Process(can::MakeMessage(Id::ExecuteReply, Unit, Display)));
   EXPECT_EQ(wanted, (std::vector<bool>{true, false, true}));
   const auto sent = node.Sent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].identifier, can::MakeIdentifier(Id::ExecuteReply, Display, 0, can::FrameKind::Data));
   EXPECT_EQ(sent[0].GetWord(0), 8u | (100u << 18) | (3u << 29));
   EXPECT_EQ(sent[0].GetWord(1), 42u);
}

// The display commanding a simulated unit over the in-process bus.
TEST(ExecuteTransfer, UnitAnswersGetSOLInfoAndIgnoresTheRest)
{
   cantest::WaitClock clock;
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   unitsim::UnitIdentity identity;
   identity.julianDay = 2453795;
   identity.hardwareVersion = 0x23;
   identity.softwareVersion = 0x01;
   identity.build = 77;
   cantest::UnitSide unit(ports, identity);
   cantest::DisplayNode display(ports);
   clock.Follow(bus, {&unit.GetLoop(), &display.GetLoop()});

   const auto [e, reply] = can::service::execute::Execute(&display.executeRequest, Unit, Dii{DId::GetSOLInfo}, 150,
                                                          Register::FromU32(30001), 0, clock.Waiting());
   ASSERT_EQ(e, Error::Success);
   EXPECT_EQ(reply, (Reply{Register::FromU32(0x50123), 77}));

   EXPECT_EQ(can::service::execute::Execute(&display.executeRequest, Unit, Dii{DId::Reset}, 100, Register{}, 0,
                                            clock.Waiting())
                .first,
             Error::Timeout);
   EXPECT_EQ(can::service::execute::ExecuteNoReply(&display.executeRequest, Unit, Dii{DId::ConsoleOutput},
                                                   Register::FromU32(2), 0),
             Error::Success);
   ASSERT_TRUE(cantest::WaitUntil([&] { return unit.responders.GetCommands().size() == 3; }));
   const auto commands = unit.responders.GetCommands();
   EXPECT_EQ(commands[2].dii, Dii{DId::ConsoleOutput});
   EXPECT_FALSE(commands[2].replyWanted);
   EXPECT_EQ(commands[2].argument.u32, 2u);
   EXPECT_EQ(commands[2].source, Display);
}

} // namespace

} // namespace executetest
