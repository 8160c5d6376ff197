/*
 * Runs the display's CAN services against a simulated unit on an in-process bus, with real threads
 * on both sides. A request goes from the handler through the display's port to the unit's port and
 * its responders, and the answer comes back the same way, while a third port keeps a copy of the
 * traffic. Commands and pushes addressed to the display end in queues that a test empties with the
 * Take methods. Results that arrive on other threads are polled for with a limit, so a lost frame
 * fails a test instead of hanging it.
 */
#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/port/LocalBus.h"
#include "can/service/pull/TransferFrame.h"
#include "can/tests/support/TransferRig.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace service = can::service;

constexpr std::uint8_t DisplayNode = 200;
constexpr std::uint8_t UnitNode = 210;

// The display's handler with its services and a simulated unit on one
// in-process bus, each with its own receive and update threads; a third port
// records every frame on the bus.
class CanServicesTest : public ::testing::Test
{
protected:
   CanServicesTest()
   {
      // The node number and the port are set before a receive loop runs, and the three ports exist
      // before the first loop starts. The responders answer through unitPort, so a frame handled
      // earlier would find no way out.
      unit.SetNodeId(DisplayNode);
      displayPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { handler.Process(m); });
      unit.SetPort(displayPort.get());
      unitPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) { responders.Process(m); });
      snoopPort = std::make_unique<can::LocalBusPort>(bus, [this](const can::Message& m) {
         std::lock_guard lock(seenMutex);
         seen.push_back(m);
      });
      for (auto* p : {displayPort.get(), unitPort.get(), snoopPort.get()}) {
         p->StartLoopProcess();
      }
      handler.StartUpdateLoop();
      // Plays the unit's own main loop: the responders need regular Update calls besides the
      // received frames, and the test's thread is often blocked in a request.
      unitLoop = std::jthread([this](std::stop_token stop) {
         while (!stop.stop_requested()) {
            responders.Update();
            std::this_thread::sleep_for(100us);
         }
      });
   }
   ~CanServicesTest() override
   {
      // Assigning an empty thread asks the old one to stop and joins it. The loops that produce
      // frames end first, then the receiving ones, so that no callback runs while the members it
      // uses are destroyed.
      unitLoop = {};
      handler.StopUpdateLoop();
      for (auto* p : {displayPort.get(), unitPort.get(), snoopPort.get()}) {
         p->StopLoopProcess();
      }
      // The ports are declared after the unit and are therefore destroyed before it; without this
      // the unit would keep a dangling pointer for the rest of its life.
      unit.SetPort(nullptr);
   }

   // Returns a copy taken under the lock, because the snoop port's thread may append to the list
   // at the same time. A result is a snapshot: to wait for a frame, call it again.
   std::vector<can::Message> Seen(can::Id id)
   {
      std::lock_guard lock(seenMutex);
      std::vector<can::Message> out;
      for (const can::Message& m : seen) {
         if (m.GetId() == id) {
            out.push_back(m);
         }
      }
      return out;
   }

   static void Nap() { std::this_thread::sleep_for(1ms); }
   common::WaitFunction Wait{&Nap};

   std::shared_ptr<can::LocalBus> bus = can::LocalBus::Create();
   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   // The responders are built before unitPort exists and outlive it, hence the test of the
   // pointer: without a port a send just reports failure.
   unitsim::UnitResponders responders{unitsim::UnitIdentity{},
                                      [this](const can::Message& m) { return unitPort && unitPort->Send(m); }};
   std::unique_ptr<can::LocalBusPort> displayPort;
   std::unique_ptr<can::LocalBusPort> unitPort;
   std::unique_ptr<can::LocalBusPort> snoopPort;
   std::mutex seenMutex;
   std::vector<can::Message> seen;
   std::jthread unitLoop;
};

TEST_F(CanServicesTest, PullAndPushReachTheUnitThroughTheDisplaysServices)
{
   std::vector<std::uint8_t> block(3000);
   for (std::size_t i = 0; i < block.size(); ++i) {
      // The cast keeps the low byte: index 37 gives 259, stored as 3. The pattern repeats after
      // 256 bytes, so a lost or swapped piece of the transfer shows up in the comparison.
      block[i] = static_cast<std::uint8_t>(i * 7);
   }
   const auto pullDii = service::pull::Dii::MakeSmall(3, 1);
   responders.SetPullData(pullDii, block);
   const auto [pullError, pulled] = service::pull::Pull(&handler.GetPullRequest(), UnitNode, pullDii, Wait);
   EXPECT_EQ(pullError.error, service::Error::Success);
   EXPECT_EQ(pulled, block);

   const auto pushDii = service::push::Dii::MakeSmall(5, 0);
   // The same block goes back the other way, so both directions are compared with one source.
   const auto pushError = service::push::Push(&handler.GetPushRequest(), UnitNode, pushDii, block, Wait);
   EXPECT_EQ(pushError.error, service::Error::Success);
   EXPECT_EQ(responders.GetPushed(pushDii), block);
}

TEST_F(CanServicesTest, ExecuteAndBroadcastThroughTheServiceHandler)
{
   auto& services = handler.GetServiceHandler();
   const auto dii = service::execute::Dii(service::execute::DId::GetSOLInfo);
   const auto [error, reply] = services.Execute(UnitNode, dii, 500, can::Register::FromU32(0), 0);
   EXPECT_EQ(error, service::Error::Success);
   EXPECT_EQ(services.ExecuteNoReply(UnitNode, dii, can::Register::FromU32(1), 2), service::Error::Success);

   // Twenty bytes exceed the eight data bytes of a CAN frame, so the broadcast has to be split and
   // put together again.
   const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
   const auto bdii = service::broadcast::Dii(service::broadcast::DId::NavSync);
   EXPECT_EQ(services.Broadcast(bdii, bytes, can::CopySelf::Yes), service::Error::Success);
   // The own copy is queued at once; the unit gets it over the bus.
   const auto own = handler.TakeBroadcasts();
   ASSERT_EQ(own.size(), 1u);
   EXPECT_EQ(own[0].data, bytes);
   for (int i = 0; i < 1000 && responders.GetBroadcasts().empty(); ++i) {
      Nap();
   }
   ASSERT_EQ(responders.GetBroadcasts().size(), 1u);
   EXPECT_EQ(responders.GetBroadcasts()[0].data, bytes);
}

// The unit's console, as the console dialog drives it: the start command
// (2) makes the unit print through console frames, which the display
// collects by node; the end command (1) stops it.
TEST_F(CanServicesTest, ConsoleOutputStartsAndEndsTheUnitsPrinting)
{
   auto& services = handler.GetServiceHandler();
   const auto dii = service::execute::Dii(service::execute::DId::ConsoleOutput);
   EXPECT_FALSE(responders.Print("unheard\n")); // off until asked
   EXPECT_EQ(services.ExecuteNoReply(UnitNode, dii, can::Register::FromU32(2), 0), service::Error::Success);
   std::string text;
   for (int i = 0; i < 5000 && text.find("line 1\n") == std::string::npos; ++i) {
      // The text is appended over many passes, since the printing arrives in pieces and a line can
      // be cut between two calls.
      text += handler.GetConsoleReceiver().Take(UnitNode);
      Nap();
   }
   // A reverse search limited to position 0 matches just at the start, so nothing may come before
   // the greeting line.
   EXPECT_EQ(text.rfind("Console of unit 30001\nUnit 30001 line 1\n", 0), 0u) << text;
   EXPECT_FALSE(Seen(can::Id::ConsolePrint).empty());

   EXPECT_EQ(services.ExecuteNoReply(UnitNode, dii, can::Register::FromU32(1), 0), service::Error::Success);
   // A command without a reply returns before the unit has acted on it, so the state is polled.
   for (int i = 0; i < 1000 && responders.IsConsoleOn(); ++i) {
      Nap();
   }
   EXPECT_FALSE(responders.IsConsoleOn());
   EXPECT_FALSE(responders.Print("unheard\n"));
}

TEST_F(CanServicesTest, CommandsToTheDisplay)
{
   using service::MakeWord0;
   using service::execute::DId;
   handler.SetInternalTestResult(0x5A5A);
   // Builds a request as the unit would send it. The tests hand it straight to the handler, so it
   // does not cross the bus and the snoop port sees the replies alone.
   auto command = [](DId id, std::uint32_t flags, std::uint32_t argument, std::uint32_t parameter) {
      return service::MakeControlFrame(can::Id::ExecuteRequest, UnitNode, DisplayNode,
                                       MakeWord0(parameter, service::execute::Dii(id).GetRaw(), flags), argument);
   };
   // With a reply wanted only the internal test result is answered.
   handler.Process(command(DId::GetInternalTestResult, service::execute::ReplyWantedFlag, 0, 0));
   handler.Process(command(DId::Reset, service::execute::ReplyWantedFlag, 0, 0));
   for (int i = 0; i < 1000 && Seen(can::Id::ExecuteReply).empty(); ++i) {
      Nap();
   }
   // The loop above ends with the first reply. The pause gives a reply to Reset time to appear,
   // without which the count of one would prove little.
   std::this_thread::sleep_for(20ms);
   const auto replies = Seen(can::Id::ExecuteReply);
   ASSERT_EQ(replies.size(), 1u);
   EXPECT_EQ(replies[0].GetWord(1), 0x5A5Au);
   EXPECT_EQ(replies[0].GetSource(), DisplayNode);

   // Without a reply: queued for the model once per node and command, with
   // the latest value (a newer standby frequency wins over an older one).
   handler.Process(command(DId::Reset, 0, 7, 1));
   handler.Process(command(DId::Reset, 0, 8, 2));
   handler.Process(command(DId::SaveToFlash, 0, 9, 1));
   const auto commands = handler.TakeCommands();
   // Three commands leave two entries: the second Reset replaces the values 7 and 1 of the first
   // by 8 and 2 but keeps its place ahead of SaveToFlash.
   ASSERT_EQ(commands.size(), 2u);
   EXPECT_EQ(commands[0].node, UnitNode);
   EXPECT_EQ(commands[0].argument.AsU32(), 8u);
   EXPECT_EQ(commands[0].parameter, 2u);
   EXPECT_EQ(commands[1].dii.GetId(), DId::SaveToFlash);
   EXPECT_TRUE(handler.TakeCommands().empty());
}

TEST_F(CanServicesTest, ReceivedPushesAreQueuedAsTheyCame)
{
   // Another node pushes to the display; its push responder takes it.
   constexpr std::uint8_t PusherNode = 220;
   cantest::PortNode pusher(PusherNode);
   service::ObsoleteSender sender(&pusher);
   service::push::PushRequest<service::ObsoleteSender> push(&sender);
   // The bus carries the frames of the other nodes too, so those for another destination are left
   // out.
   can::LocalBusPort port(bus, [&push](const can::Message& m) {
      if (m.GetDestination() == PusherNode) {
         push.Process(m);
      }
   });
   pusher.SetPort(&port);
   port.StartLoopProcess();
   // Push occupies the test's thread until the transfer is over, so the request is updated from a
   // thread of its own.
   cantest::PassLoop loop([&push] { push.Update(); }, 100);

   const std::vector<std::uint8_t> bytes(1500, 0xAB);
   const auto dii = service::push::Dii::MakeSmall(2, 3);
   const auto error = service::push::Push(&push, DisplayNode, dii, bytes, Wait);
   EXPECT_EQ(error.error, service::Error::Success);
   const auto pushes = handler.TakePushes();
   ASSERT_EQ(pushes.size(), 1u);
   EXPECT_EQ(pushes[0].source, PusherNode);
   EXPECT_EQ(pushes[0].dii.GetRaw(), dii.GetRaw());
   EXPECT_EQ(pushes[0].data, bytes);
   // The receive loop ends before the locals its callback refers to go out of scope.
   port.StopLoopProcess();
   pusher.SetPort(nullptr);
}

} // namespace
