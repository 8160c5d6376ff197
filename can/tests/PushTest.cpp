#include "can/service/push/PushRequest.h"
#include "can/service/push/PushResponse.h"
#include "can/tests/support/NodeIds.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

namespace pushtest {

namespace {

using can::Id;
using can::Message;
using can::service::Error;
using can::service::push::DId;
using can::service::push::Dii;
using can::service::push::State;
using cantest::Sender;
using namespace can::service;

using cantest::Display;
constexpr std::uint8_t Unit = 210;

// The requester alone, under a frozen clock; the test plays the responder.
class PushMachine : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   can::service::push::PushRequest<Sender> push{&sender, 4096};
   const Dii dii{DId::APParameters};

   Message FromUnit(ControlCode code, std::uint32_t number, std::uint32_t word1)
   {
      return MakeControlFrame(Id::PushReply, Unit, Display, MakeWord0(number, dii.GetRaw(), code), word1);
   }
   // Update passes until the current block is out; the data frames sent.
   std::vector<Message> Drain()
   {
      for (int i = 0; i < 200; ++i) {
         push.Update();
      }
      return node.Take();
   }
};

TEST_F(PushMachine, LimitsAreCheckedBeforeAnythingIsSent)
{
   const std::vector<std::uint8_t> huge(MaxTransferBytes + 1);
   EXPECT_EQ(push.Start(Unit, dii, huge), Error::CapacityExceeded);
   EXPECT_EQ(push.Start(Unit, dii, std::vector<std::uint8_t>(4097)), Error::BufferTooSmall);
   EXPECT_EQ(push.Start(Display, dii, std::vector<std::uint8_t>(10)), Error::CalledOnSelf);
   EXPECT_TRUE(node.Sent().empty());
   EXPECT_EQ(push.GetState(), State::Ready);
}

TEST_F(PushMachine, OneKibibyteAndOneByteIsTwoBlocks)
{
   const auto data = cantest::Pattern(1025);
   ASSERT_EQ(push.Start(Unit, dii, data), Error::Success);
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(1025, dii.GetRaw(), ControlCode::Start));
   EXPECT_EQ(sent[0].GetWord(1), GetCRC32(data));

   push.Process(FromUnit(ControlCode::Answer, 0, 0));
   sent = Drain();
   ASSERT_EQ(sent.size(), 129u); // header + 128 data frames
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(0, dii.GetRaw(), ControlCode::Block));
   EXPECT_EQ(sent[0].GetWord(1), GetCRC16(std::span(data).first(1024)));

   push.Process(FromUnit(ControlCode::Block, 1, 0));
   sent = Drain();
   ASSERT_EQ(sent.size(), 2u); // header + one data frame
   EXPECT_EQ(sent[1].GetKind(), can::FrameKind::Data);
   EXPECT_EQ(sent[1].data[0], data[1024]);
   for (int i = 1; i < 8; ++i) {
      EXPECT_EQ(sent[1].data[i], 0) << i;
   }
   push.Process(FromUnit(ControlCode::Block, 2, 0)); // past the end
   EXPECT_EQ(push.GetState(), State::Error);
   EXPECT_EQ(push.GetError(), Error::UnexpectedBlock);
}

TEST_F(PushMachine, FinalCheckDecidesTheOutcome)
{
   const auto data = cantest::Pattern(100);
   for (const bool good : {true, false}) {
      ASSERT_EQ(push.Start(Unit, dii, data), Error::Success);
      push.Process(FromUnit(ControlCode::Answer, 0, 0));
      Drain();
      push.Process(FromUnit(ControlCode::FinalCheck, 0, good ? GetCRC32(data) : 0));
      EXPECT_EQ(push.GetState(), good ? State::Success : State::Error);
      EXPECT_EQ(push.GetError(), good ? Error::Success : Error::CrcMismatch);
   }
}

TEST_F(PushMachine, RefusalCarriesTheRespondersCode)
{
   ASSERT_EQ(push.Start(Unit, dii, cantest::Pattern(10)), Error::Success);
   push.Process(FromUnit(ControlCode::Answer, 0, 8));
   EXPECT_EQ(push.GetState(), State::Error);
   EXPECT_EQ(push.GetError(), Error::DataNotAvailable);
}

TEST_F(PushMachine, BlockingPushGivesUpAfter1600msWithoutAcknowledge)
{
   // The update thread is stalled, so only the blocking call's own limit counts.
   common::WaitFunction waiting([this] { clock.Advance(1); });
   const std::uint32_t start = clock.Now();
   const ErrorWithState result = can::service::push::Push(&push, Unit, dii, cantest::Pattern(10), waiting);
   EXPECT_EQ(result.error, Error::Timeout);
   EXPECT_GE(clock.Now() - start, 1600u);
   EXPECT_EQ(node.Sent().size(), 1u); // one start, no second try
}

TEST_F(PushMachine, BlockingPushToASilentNodeEndsAfterThreeTimedOutTries)
{
   // With the update thread running, each start times out through its lock.
   common::WaitFunction waiting([this] {
      clock.Advance(1);
      push.Update();
   });
   const ErrorWithState result = can::service::push::Push(&push, Unit, dii, cantest::Pattern(10), waiting);
   EXPECT_EQ(result.error, Error::TooManyRetries);
   EXPECT_EQ(node.Sent().size(), 3u);
}

TEST_F(PushMachine, BlockingPushRetriesABusyResponderThreeTimes)
{
   int starts = 0;
   common::WaitFunction waiting([this, &starts] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         if (HasCode(m.GetWord(0), ControlCode::Start)) {
            ++starts;
            push.Process(FromUnit(ControlCode::Answer, 0, 1));
         }
      }
   });
   EXPECT_EQ(can::service::push::Push(&push, Unit, dii, cantest::Pattern(10), waiting).error, Error::TooManyRetries);
   EXPECT_EQ(starts, 3);
}

// The display's responder, fed by hand.
class PushResponder : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> received;
   can::service::push::PushResponse<Sender> responder{
      &sender, [](Dii dii, std::uint32_t) { return dii.GetId() != DId::Screenshot; },
      [this](std::uint8_t source, Dii, std::span<const std::uint8_t> b) {
         received.emplace_back(source, std::vector<std::uint8_t>(b.begin(), b.end()));
      },
      2048};
   const Dii dii{DId::Options};

   Message Control(std::uint8_t from, ControlCode code, std::uint32_t number, std::uint32_t word1, Dii d)
   {
      return MakeControlFrame(Id::PushRequest, from, Display, MakeWord0(number, d.GetRaw(), code), word1);
   }
   void Block(std::uint8_t from, std::span<const std::uint8_t> data, std::uint32_t block)
   {
      const auto part = data.subspan(block * 1024, std::min<std::size_t>(1024, data.size() - block * 1024));
      responder.Process(Control(from, ControlCode::Block, block, GetCRC16(part), dii));
      for (std::size_t i = 0; i < part.size(); i += 8) {
         responder.Process(
            MakeDataFrame(Id::PushRequest, from, Display, part.subspan(i, std::min<std::size_t>(8, part.size() - i))));
      }
   }
   static Error AckCode(const Message& m) { return ToError(m.GetWord(1)); }
};

TEST_F(PushResponder, SecondPusherIsToldBusyAndTheFirstCompletes)
{
   const auto data = cantest::Pattern(1500, 4);
   responder.Process(Control(Unit, ControlCode::Start, 1500, GetCRC32(data), dii));
   Block(Unit, data, 0);
   const auto other = cantest::Pattern(1500, 9);
   responder.Process(Control(230, ControlCode::Start, 1500, GetCRC32(other), dii));
   // Its data frames do not count either.
   responder.Process(MakeDataFrame(Id::PushRequest, 230, Display, std::span(other).first(8)));
   Block(Unit, data, 1);

   const auto sent = node.Sent();
   ASSERT_GE(sent.size(), 4u);
   EXPECT_EQ(AckCode(sent[0]), Error::Success);
   EXPECT_EQ(sent[2].GetDestination(), 230);
   EXPECT_EQ(AckCode(sent[2]), Error::Busy);
   EXPECT_EQ(sent.back().GetWord(0), MakeWord0(0, dii.GetRaw(), ControlCode::FinalCheck));
   ASSERT_EQ(received.size(), 1u);
   EXPECT_EQ(received[0].first, Unit);
   EXPECT_EQ(received[0].second, data);
}

TEST_F(PushResponder, RefusesWhatItCannotOrWillNotTake)
{
   responder.Process(Control(Unit, ControlCode::Start, 2049, 0, dii));
   responder.Process(Control(Unit, ControlCode::Start, 10, 0, Dii{DId::Screenshot}));
   const auto sent = node.Sent();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(AckCode(sent[0]), Error::BufferTooSmall);
   EXPECT_EQ(AckCode(sent[1]), Error::DataNotAvailable);
   EXPECT_EQ(responder.GetState(), can::service::push::PushResponse<Sender>::State::Idle);
}

TEST_F(PushResponder, CorruptPushIsNotDeliveredAndSilenceDropsTheReception)
{
   const auto data = cantest::Pattern(300);
   responder.Process(Control(Unit, ControlCode::Start, 300, GetCRC32(data) ^ 1u, dii));
   Block(Unit, data, 0);
   EXPECT_TRUE(received.empty());
   EXPECT_EQ(responder.GetState(), can::service::push::PushResponse<Sender>::State::Idle);

   responder.Process(Control(Unit, ControlCode::Start, 300, GetCRC32(data), dii));
   clock.Advance(201); // no block header within the lock
   responder.Update();
   EXPECT_EQ(responder.GetState(), can::service::push::PushResponse<Sender>::State::Idle);
}

// An incoming push while an outgoing one runs: each keeps its own bytes.
TEST(PushBuffers, IncomingPushDoesNotTouchTheOutgoingOne)
{
   common::FakeMonotonicClock clock(100000);
   cantest::RecordingNode node(Display);
   Sender sender(&node);
   can::service::push::PushRequest<Sender> request(&sender);
   std::vector<std::uint8_t> incoming;
   can::service::push::PushResponse<Sender> response(
      &sender, [](Dii, std::uint32_t) { return true; },
      [&incoming](std::uint8_t, Dii, std::span<const std::uint8_t> b) { incoming.assign(b.begin(), b.end()); });
   const Dii dii{DId::Options};

   const auto outgoing = cantest::Pattern(1024, 1);
   ASSERT_EQ(request.Start(Unit, dii, outgoing), Error::Success);
   request.Process(MakeControlFrame(Id::PushReply, Unit, Display, MakeWord0(0, dii.GetRaw(), ControlCode::Answer), 0));
   request.Update(); // the first 8 bytes are out

   const auto other = cantest::Pattern(1024, 2);
   response.Process(MakeControlFrame(Id::PushRequest, 230, Display, MakeWord0(1024, dii.GetRaw(), ControlCode::Start),
                                     GetCRC32(other)));
   response.Process(
      MakeControlFrame(Id::PushRequest, 230, Display, MakeWord0(0, dii.GetRaw(), ControlCode::Block), GetCRC16(other)));
   for (std::size_t i = 0; i < other.size(); i += 8) {
      response.Process(MakeDataFrame(Id::PushRequest, 230, Display, std::span(other).subspan(i, 8)));
   }
   EXPECT_EQ(incoming, other);

   node.Take();
   for (int i = 0; i < 200; ++i) {
      request.Update();
   }
   std::vector<std::uint8_t> out(outgoing.begin(), outgoing.begin() + 8);
   for (const Message& m : node.Take()) {
      if (m.GetId() == Id::PushRequest && m.GetKind() == can::FrameKind::Data) {
         out.insert(out.end(), m.data.begin(), m.data.end());
      }
   }
   EXPECT_EQ(out, outgoing);
}

// The display pushing to a simulated unit over the in-process bus.
TEST(PushTransfer, BlocksArriveWholeAtTheUnit)
{
   cantest::WaitClock clock;
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit(ports);
   cantest::DisplayNode display(ports);
   clock.Follow(bus, {&unit.GetLoop(), &display.GetLoop()});
   std::uint32_t index = 0;
   for (const std::size_t size : {std::size_t{1}, std::size_t{1024}, std::size_t{1025}, std::size_t{40000}}) {
      const auto data = cantest::Pattern(size, static_cast<std::uint32_t>(size));
      const Dii dii = Dii::MakeSmall(5, index++);
      const ErrorWithState result = can::service::push::Push(&display.pushRequest, Unit, dii, data, clock.Waiting());
      ASSERT_EQ(result.error, Error::Success) << size;
      EXPECT_EQ(result.state, static_cast<std::uint8_t>(State::Success));
      ASSERT_TRUE(cantest::WaitUntil([&] { return unit.responders.GetPushed(dii).has_value(); }));
      EXPECT_EQ(*unit.responders.GetPushed(dii), data) << size;
   }
}

} // namespace

} // namespace pushtest
