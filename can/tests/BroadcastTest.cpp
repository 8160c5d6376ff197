/*
 * Checks how broadcasts are cut into frames, sent, reassembled and delivered. Most tests turn the
 * sender by hand with Update(), collect its frames from a recording node and pass them to the
 * receiver's Process(), so refusals, order and timing are under the test's control. Other tests
 * build head and data frames themselves to reach cases the sender would not produce. A broadcast
 * is one head with length, id and CRC-32, followed by data frames that are placed by their order
 * of arrival. The last test sends in both directions between a display and a simulated unit over
 * the in-process bus.
 */
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/tests/support/NodeIds.h"
#include "foundation/time/MonotonicClock.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

namespace broadcasttest {

namespace {

using can::Id;
using can::Message;
using can::service::Error;
using can::service::broadcast::DId;
using can::service::broadcast::Dii;
using can::service::broadcast::Item;
using cantest::Sender;
using namespace can::service;

using cantest::Display;

using BroadcastSender = can::service::broadcast::Sender<std::mutex, Sender>;
using BroadcastReceiver = can::service::broadcast::Receiver<Sender>;

// Names the template arguments once for the overload that takes a sender and a receiver directly;
// the last test uses the one that finds them in the registered services.
Error Broadcast(BroadcastSender* out, const BroadcastReceiver* in, Dii dii, std::span<const std::uint8_t> bytes,
                can::CopySelf copy)
{
   return can::service::broadcast::Broadcast<std::mutex, Sender>(out, in, dii, bytes, copy);
}

// The declaration order matters: the sender and both machines hold pointers to members above them,
// and the receiver's callback appends to the vector declared before it.
class BroadcastMachine : public ::testing::Test
{
protected:
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   BroadcastSender out{&sender};
   std::vector<Item> received;
   BroadcastReceiver in{&sender, [this](const Item& item) { received.push_back(item); }};

   // Returns what the node has recorded since the last Take(), including frames sent by Update()
   // calls before this one. The default of 100 passes is far more than the short payloads here
   // need, which leaves room for refused frames to be retried.
   std::vector<Message> Run(int passes = 100)
   {
      for (int i = 0; i < passes; ++i) {
         out.Update();
      }
      return node.Take();
   }
   static Item MakeItem(std::vector<std::uint8_t> bytes, DId id = DId::Radio)
   {
      Item item;
      item.data = std::move(bytes);
      item.dii = Dii{id};
      return item;
   }
};

TEST_F(BroadcastMachine, TwentyBytesAreAHeadAndThreeDataFrames)
{
   const auto data = cantest::Pattern(20);
   ASSERT_EQ(out.Queue(MakeItem(data)), Error::Success);
   const auto sent = Run();
   ASSERT_EQ(sent.size(), 4u);
   EXPECT_EQ(sent[0].identifier, can::MakeIdentifier(Id::BroadcastSend, Display, 0));
   // 66 is the raw id of Radio, the default of MakeItem. The head carries the payload's length,
   // 20, not the number of frames.
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(20, 66, ControlCode::Start));
   EXPECT_EQ(sent[0].GetWord(1), GetCRC32(data));
   for (int i = 1; i < 4; ++i) {
      EXPECT_EQ(sent[static_cast<std::size_t>(i)].identifier,
                can::MakeIdentifier(Id::BroadcastSend, Display, 0, can::FrameKind::Data));
   }
   // 20 bytes fill two frames and put 4 bytes in the third: data[19] lands at index 3, and the
   // rest of the frame is zero.
   EXPECT_EQ(sent[3].data[3], data[19]);
   EXPECT_EQ(sent[3].data[4], 0);
   EXPECT_EQ(out.GetState(), BroadcastSender::State::Idle);

   // What a receiver makes of it.
   for (const Message& m : sent) {
      in.Process(m);
   }
   ASSERT_EQ(received.size(), 1u);
   EXPECT_EQ(received[0].data, data);
   EXPECT_EQ(received[0].dii, Dii{DId::Radio});
   EXPECT_EQ(received[0].source, Display);
}

TEST_F(BroadcastMachine, FailedHeadDropsTheItemAndTheSenderGoesOn)
{
   ASSERT_EQ(out.Queue(MakeItem(cantest::Pattern(5, 1))), Error::Success);
   ASSERT_EQ(out.Queue(MakeItem(cantest::Pattern(5, 2), DId::Flarm)), Error::Success);
   // One refusal hits the head of the first item. Unlike a refused data frame, a refused head is
   // not tried again: the item is given up.
   node.Refuse(1);
   out.Update();
   EXPECT_EQ(out.GetState(), BroadcastSender::State::Error);
   EXPECT_EQ(out.GetError(), Error::SendFailed);
   const auto sent = Run();
   ASSERT_EQ(sent.size(), 2u); // only the second item
   // 9 is the raw id of Flarm, so the two frames, a head and one data frame for 5 bytes, belong to
   // the second item.
   EXPECT_EQ(GetDiiRaw(sent[0].GetWord(0)), 9);
   EXPECT_EQ(out.GetState(), BroadcastSender::State::Idle);
   EXPECT_EQ(out.GetQueueSize(), 0u);
}

TEST_F(BroadcastMachine, DataFrameTheBusRefusesIsSentAgain)
{
   ASSERT_EQ(out.Queue(MakeItem(cantest::Pattern(12))), Error::Success);
   out.Update(); // head
   // The head is already out, so the refusals fall on data frames. The result is still one head
   // and two data frames for 12 bytes: nothing is lost, repeated or restarted.
   node.Refuse(3);
   const auto sent = Run();
   ASSERT_EQ(sent.size(), 3u);
   for (const Message& m : sent) {
      in.Process(m);
   }
   ASSERT_EQ(received.size(), 1u);
   EXPECT_EQ(received[0].data, cantest::Pattern(12));
}

TEST_F(BroadcastMachine, QueueIsBounded)
{
   node.Refuse(1000); // a bus that takes nothing
   // Update() is not called while filling, so nothing leaves the queue and the next item is one
   // too many.
   for (std::size_t i = 0; i < BroadcastSender::QueueCapacity; ++i) {
      ASSERT_EQ(out.Queue(MakeItem({1, 2, 3})), Error::Success);
   }
   EXPECT_EQ(out.Queue(MakeItem({1, 2, 3})), Error::CapacityExceeded);
   // The queue is still full here, yet the answer is BufferTooSmall: the size is checked before
   // the free space.
   EXPECT_EQ(out.Queue(MakeItem(std::vector<std::uint8_t>(MaxTransferBytes + 1))), Error::BufferTooSmall);
   // Two passes for each item leave room for its failed head and for getting out of the Error
   // state.
   Run(BroadcastSender::QueueCapacity * 2);
   EXPECT_EQ(out.GetQueueSize(), 0u); // each failed head dropped its item
   EXPECT_EQ(out.Queue(MakeItem({1, 2, 3})), Error::Success);
}

TEST_F(BroadcastMachine, EmptyBroadcastIsAHeadAndAnEmptyDataFrameDeliveringNothing)
{
   ASSERT_EQ(out.Queue(MakeItem({})), Error::Success);
   const auto sent = Run();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[1].GetKind(), can::FrameKind::Data);
   for (const Message& m : sent) {
      in.Process(m);
   }
   EXPECT_TRUE(received.empty());
}

// The CRC-32 in the second word covers the whole payload, so the receiver can check it only after
// the last data frame.
Message Head(std::uint8_t from, std::span<const std::uint8_t> bytes, DId id = DId::Flarm)
{
   return MakeControlFrame(Id::BroadcastSend, from, 0,
                           MakeWord0(static_cast<std::uint32_t>(bytes.size()), Dii{id}.GetRaw(), ControlCode::Start),
                           GetCRC32(bytes));
}
// Takes at most 8 bytes. The frame has no index, so tests must pass the pieces to the receiver in
// payload order.
Message Data(std::uint8_t from, std::span<const std::uint8_t> bytes)
{
   return MakeDataFrame(Id::BroadcastSend, from, 0, bytes);
}

TEST_F(BroadcastMachine, SourcesAreReassembledApart)
{
   const auto a = cantest::Pattern(16, 1);
   const auto b = cantest::Pattern(16, 2);
   const auto c = cantest::Pattern(16, 3);
   const auto ab = std::span(a);
   in.Process(Head(11, a));
   in.Process(Head(12, b));
   in.Process(Data(11, ab.first(8)));
   in.Process(Data(12, std::span(b).first(8)));
   // A new head discards the 8 bytes of b already held for 12. Without that, the first half of b
   // would be joined to c and the CRC would not match.
   in.Process(Head(12, c)); // 12 starts over; 11 is not disturbed
   in.Process(Data(11, ab.subspan(8)));
   in.Process(Data(12, std::span(c).first(8)));
   in.Process(Data(12, std::span(c).subspan(8)));
   in.Process(Data(12, std::span(c).subspan(8))); // a stray repeat delivers nothing more
   ASSERT_EQ(received.size(), 2u);
   // Delivery follows completion: 11 gets its second half before 12 does.
   EXPECT_EQ(received[0].source, 11);
   EXPECT_EQ(received[0].data, a);
   EXPECT_EQ(received[1].source, 12);
   EXPECT_EQ(received[1].data, c);
}

// Data frames are always 8 long: each counts 8 bytes whatever its length
// field says, and the CRC-32 decides what is delivered.
TEST_F(BroadcastMachine, EveryDataFrameCountsEightBytesAndTheCrcDecides)
{
   const auto data = cantest::Pattern(10);
   in.Process(Head(11, data));
   Message shortFrame = Data(11, std::span(data).first(8));
   // The length field now says 4 while all 8 bytes are in the frame. Counting 4 would leave the
   // 10-byte payload incomplete after the next frame.
   shortFrame.lengthFlags = static_cast<std::uint16_t>(Message::ExtendedFlag | 4);
   in.Process(shortFrame);
   in.Process(Data(11, std::span(data).subspan(8)));
   ASSERT_EQ(received.size(), 1u);
   EXPECT_EQ(received[0].data, data);
   received.clear();

   // A frame that lost bytes 4-7 still counts 8: the CRC drops the broadcast.
   in.Process(Head(11, data));
   Message cut = Data(11, std::span(data).first(4));
   cut.lengthFlags = static_cast<std::uint16_t>(Message::ExtendedFlag | 4);
   in.Process(cut);
   in.Process(Data(11, std::span(data).subspan(8)));
   EXPECT_TRUE(received.empty());

   const auto bad = cantest::Pattern(8);
   Message head = Head(11, bad);
   // One flipped bit in the announced CRC. The length is reached with a single full frame, so the
   // checksum alone stops the delivery.
   head.SetWord(1, head.GetWord(1) ^ 1u);
   in.Process(head);
   in.Process(Data(11, bad));
   EXPECT_TRUE(received.empty());
}

TEST_F(BroadcastMachine, AbandonedBroadcastIsDroppedAfterItsIdleTime)
{
   common::FakeMonotonicClock clock;
   const auto data = cantest::Pattern(24);
   const auto bytes = std::span(data);
   // Slow but alive: each frame within the idle time keeps it.
   in.Process(Head(11, data));
   in.Process(Head(12, data));
   for (int i = 0; i < 3; ++i) {
      // One millisecond under the limit before each frame. Source 11 takes nearly three idle times
      // in all and still completes, so the time runs from its latest frame, not from its head.
      // Source 12 has been silent since its head and passes the limit in the second round.
      clock.Advance(BroadcastReceiver::IdleMs - 1);
      in.Update();
      in.Process(Data(11, bytes.subspan(static_cast<std::size_t>(i) * 8, 8)));
   }
   ASSERT_EQ(received.size(), 1u);
   // Source 12 went quiet after its head: dropped, its late bytes deliver nothing.
   in.Update();
   in.Process(Data(12, bytes.first(8)));
   in.Process(Data(12, bytes.subspan(8, 8)));
   in.Process(Data(12, bytes.subspan(16)));
   EXPECT_EQ(received.size(), 1u);
}

TEST_F(BroadcastMachine, CopySelfDeliversAtOnceAlsoWhatIsTooLargeForTheBus)
{
   const auto data = cantest::Pattern(30);
   EXPECT_EQ(Broadcast(&out, &in, Dii{DId::NavSync}, data, can::CopySelf::Yes), Error::Success);
   ASSERT_EQ(received.size(), 1u);
   // The own copy carries source 0, not the Display id that a receiver on the bus would see.
   EXPECT_EQ(received[0].source, 0);
   EXPECT_EQ(received[0].data, data);
   EXPECT_EQ(out.GetQueueSize(), 1u);
   EXPECT_EQ(Broadcast(&out, &in, Dii{DId::NavSync}, data, can::CopySelf::No), Error::Success);
   EXPECT_EQ(received.size(), 1u);
   const std::vector<std::uint8_t> huge(MaxTransferBytes + 1);
   EXPECT_EQ(Broadcast(&out, &in, Dii{DId::NavSync}, huge, can::CopySelf::Yes), Error::BufferTooSmall);
   ASSERT_EQ(received.size(), 2u); // the own copy is made before the size is refused
   EXPECT_EQ(received[1].data.size(), huge.size());
   // The two entries are the 30-byte broadcasts from above, which stay queued because Update() is
   // never called here.
   EXPECT_EQ(out.GetQueueSize(), 2u); // nothing queued for the bus
   EXPECT_EQ(Broadcast(&out, &in, Dii{DId::NavSync}, huge, can::CopySelf::No), Error::BufferTooSmall);
   EXPECT_EQ(received.size(), 2u);
}

// Through the registered services, between the display and a unit.
TEST(BroadcastTransfer, DisplayAndUnitHearEachOther)
{
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit(ports);
   cantest::DisplayNode display(ports);
   // 2000 bytes make 250 full data frames after the head, so this also exercises a long run over
   // the bus.
   const auto toUnit = cantest::Pattern(2000, 5);
   const auto& services = display.GetHandler().GetServiceHandler().GetServices();
   const Error queued = can::service::broadcast::Broadcast<std::mutex, Sender>(services, Dii{DId::Constellation},
                                                                               toUnit, can::CopySelf::No);
   EXPECT_EQ(queued, Error::Success);
   ASSERT_TRUE(cantest::WaitUntil([&] { return unit.responders.GetBroadcasts().size() == 1; }));
   EXPECT_EQ(unit.responders.GetBroadcasts()[0].data, toUnit);
   EXPECT_EQ(unit.responders.GetBroadcasts()[0].source, Display);

   const auto toDisplay = cantest::Pattern(300, 6);
   EXPECT_EQ(unit.responders.Broadcast(Dii{DId::KalmanDataSnapshot}, toDisplay), Error::Success);
   std::vector<Item> got;
   ASSERT_TRUE(cantest::WaitUntil([&] {
      auto items = display.TakeBroadcasts();
      // Items are gathered outside the polling lambda, so what one poll takes from the display is
      // still there for the checks below.
      got.insert(got.end(), items.begin(), items.end());
      return !got.empty();
   }));
   EXPECT_EQ(got[0].data, toDisplay);
   EXPECT_EQ(got[0].dii, Dii{DId::KalmanDataSnapshot});
   // 210 is the id of a simulated unit that was given no identity of its own.
   EXPECT_EQ(got[0].source, 210);
}

} // namespace

} // namespace broadcasttest
