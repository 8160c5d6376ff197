#include "can/port/VirtualCan.h"
#include "can/service/sync/Synchronize.h"
#include "support/TestFolder.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

namespace {

using can::Id;
using can::Message;
using can::service::sync::State;
using cantest::Sender;

constexpr std::uint8_t Own = 200;

class SyncMachine : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Own};
   Sender sender{&node};
   std::uint32_t localHash = 0x1234;
   int stateSent = 0;
   can::service::sync::Synchronize<Sender> sync{&sender, [this] { return localHash; },
                                                [this] {
                                                   ++stateSent;
                                                   return true;
                                                },
                                                false};

   static Message Frame(std::uint8_t from, std::uint32_t word0, std::uint32_t word1 = 0)
   {
      Message m = can::MakeMessage(Id::NavigationSync, from, 0);
      m.SetWord(0, word0);
      m.SetWord(1, word1);
      return m;
   }
   void Pass(std::uint32_t ms)
   {
      clock.Advance(ms);
      sync.Update();
   }
   void BecomeActive()
   {
      Pass(6001);
      ASSERT_EQ(sync.GetState(), State::Active);
      node.Take();
   }
   void BecomePassive()
   {
      sync.Process(Frame(210, 1, localHash));
      ASSERT_EQ(sync.GetState(), State::Passive);
      node.Take();
   }
};

TEST_F(SyncMachine, AloneItBecomesActiveAfter6sAndAnnouncesEverySecond)
{
   Pass(6000);
   EXPECT_EQ(sync.GetState(), State::InitialWait);
   Pass(1);
   EXPECT_EQ(sync.GetState(), State::Active);
   EXPECT_TRUE(node.Sent().empty());
   Pass(999);
   EXPECT_TRUE(node.Sent().empty());
   for (int i = 0; i < 3; ++i) {
      Pass(1);
      auto sent = node.Take();
      ASSERT_EQ(sent.size(), 1u) << i;
      EXPECT_EQ(sent[0].identifier, can::MakeIdentifier(Id::NavigationSync, Own, 0));
      EXPECT_EQ(sent[0].GetWord(0), 1u);
      EXPECT_EQ(sent[0].GetWord(1), localHash);
      Pass(999);
      EXPECT_TRUE(node.Sent().empty());
   }
}

TEST_F(SyncMachine, ArbitrationKeepsTheHigherNodeOrThePriority)
{
   struct Case
   {
      std::uint8_t from;
      std::uint32_t word0;
      State after;
   };
   const Case cases[] = {{210, 1, State::Passive}, {190, 1, State::Active}, {190, 3, State::Passive}};
   for (const Case& c : cases) {
      can::service::sync::Synchronize<Sender> other{&sender, [] { return 0u; }, [] { return true; }, false};
      Pass(6001);
      other.Update();
      ASSERT_EQ(other.GetState(), State::Active);
      other.Process(Frame(c.from, c.word0, 5));
      EXPECT_EQ(other.GetState(), c.after) << int(c.from) << " " << c.word0;
   }
}

TEST_F(SyncMachine, PassiveComparesAndAsksOncePer3Seconds)
{
   BecomePassive();
   Pass(1000);
   sync.Process(Frame(210, 1, localHash)); // equal: nothing
   EXPECT_TRUE(node.Sent().empty());
   sync.Process(Frame(210, 1, 0xBEEF));
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetWord(0), 4u);
   EXPECT_EQ(sent[0].GetWord(1), 0u);
   Pass(1000);
   sync.Process(Frame(210, 1, 0xBEEF));
   Pass(2000);
   sync.Process(Frame(210, 1, 0xBEEF)); // 3000 ms: not yet
   EXPECT_TRUE(node.Sent().empty());
   Pass(1);
   sync.Process(Frame(210, 1, 0xBEEF));
   EXPECT_EQ(node.Take().size(), 1u);
}

TEST_F(SyncMachine, PassiveTakesOverAfter3sOfSilence)
{
   BecomePassive();
   Pass(3000);
   EXPECT_EQ(sync.GetState(), State::Passive);
   Pass(1);
   EXPECT_EQ(sync.GetState(), State::Active);
}

TEST_F(SyncMachine, ActiveAnswersARequest301msLaterOnce)
{
   BecomeActive();
   sync.Process(Frame(210, 4));
   Pass(200);
   sync.Process(Frame(211, 4)); // pending already: not counted again
   Pass(100);
   EXPECT_EQ(stateSent, 0);
   Pass(1);
   EXPECT_EQ(stateSent, 1);
   Pass(500);
   EXPECT_EQ(stateSent, 1);
}

TEST_F(SyncMachine, TakeOverAnnouncesAtOnceWithPriorityFiveTimes)
{
   BecomePassive();
   sync.RequestTakeOver();
   Pass(0);
   EXPECT_EQ(sync.GetState(), State::Active);
   std::vector<std::uint32_t> flags;
   for (const Message& m : node.Take()) {
      flags.push_back(m.GetWord(0));
   }
   sync.Process(Frame(250, 1)); // a higher node cannot displace it now
   EXPECT_EQ(sync.GetState(), State::Active);
   for (int i = 0; i < 5; ++i) {
      Pass(1000);
      for (const Message& m : node.Take()) {
         flags.push_back(m.GetWord(0));
      }
   }
   EXPECT_EQ(flags, (std::vector<std::uint32_t>{3, 3, 3, 3, 3, 1}));
   sync.Process(Frame(250, 1)); // priority spent: the higher node wins
   EXPECT_EQ(sync.GetState(), State::Passive);
}

TEST_F(SyncMachine, OnlySyncFramesOfOtherNodesCount)
{
   EXPECT_FALSE(sync.Process(can::MakeMessage(static_cast<Id>(97), 210, 0)));
   EXPECT_TRUE(sync.Process(Frame(Own, 1)));
   EXPECT_EQ(sync.GetState(), State::InitialWait);
}

TEST(SyncPermanent, NeverChangesRole)
{
   common::FakeMonotonicClock clock(100000);
   cantest::RecordingNode node(Own);
   Sender sender(&node);
   can::service::sync::Synchronize<Sender> sync(
      &sender, [] { return 1u; }, [] { return true; }, true);
   EXPECT_EQ(sync.GetState(), State::PassivePermanent);
   clock.Advance(60000);
   sync.RequestTakeOver();
   sync.Update();
   EXPECT_EQ(sync.GetState(), State::PassivePermanent);
   Message announcement = can::MakeMessage(Id::NavigationSync, 210, 0);
   announcement.SetWord(0, 1);
   sync.Process(announcement);
   EXPECT_EQ(sync.GetState(), State::PassivePermanent);
}

// Two displays on one virtual bus agree on one active display, and the passive
// one asks for and receives the active one's navigation state. Started
// together, both take the role after 6 s and the first announcements, 1 s
// later, settle it.
TEST(SyncTransfer, TwoDisplaysAgreeWithin7Seconds)
{
   cantest::TestFolder folder("sync-vcan");
   const cantest::PortFactory ports = [&folder](can::AbstractCanPort::FrameCallback callback) {
      return std::make_unique<can::VirtualCan>(std::move(callback), folder.Path());
   };
   cantest::DisplayNode first(ports, 200);
   cantest::DisplayNode second(ports, 201);
   first.hash = 0x1111;
   second.hash = 0x2222;
   auto agreed = [&] {
      const State a = first.sync.GetState();
      const State b = second.sync.GetState();
      return (a == State::Active && b == State::Passive) || (a == State::Passive && b == State::Active);
   };
   ASSERT_TRUE(cantest::WaitUntil(agreed, 8000)); // about 7 s, with room for a loaded machine
   // The higher node keeps the role.
   EXPECT_EQ(second.sync.GetState(), State::Active);
   std::vector<can::service::broadcast::Item> got;
   ASSERT_TRUE(cantest::WaitUntil(
      [&] {
         auto items = first.TakeBroadcasts();
         got.insert(got.end(), items.begin(), items.end());
         return !got.empty();
      },
      4000));
   EXPECT_EQ(got[0].dii, can::service::broadcast::Dii{can::service::broadcast::DId::NavSync});
   EXPECT_EQ(got[0].source, 201);
   EXPECT_EQ(got[0].data, (std::vector<std::uint8_t>{0x22, 0x22, 0, 0}));
   EXPECT_TRUE(agreed());
}

} // namespace
