#include "can/port/VirtualCan.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/pull/PullResponse.h"
#include "can/tests/support/NodeIds.h"
#include "support/TestFolder.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

#include <map>

namespace pulltest {

namespace {

using can::Id;
using can::Message;
using can::service::Error;
using can::service::pull::DId;
using can::service::pull::Dii;
using can::service::pull::State;
using cantest::Sender;
using namespace can::service;

using cantest::Display;
constexpr std::uint8_t Unit = 210;

Message Reply(std::uint32_t word0, std::uint32_t word1, std::uint8_t from = Unit)
{
   return MakeControlFrame(Id::PullReply, from, Display, word0, word1);
}

Message Data(std::span<const std::uint8_t> bytes, std::uint8_t from = Unit)
{
   return MakeDataFrame(Id::PullReply, from, Display, bytes);
}

// The requester alone, under a frozen clock, fed by hand.
class PullMachine : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   can::service::pull::PullRequest<Sender> pull{&sender, 4096};
   const Dii dii{DId::APLimits};
   std::vector<std::vector<std::uint8_t>> delivered;

   void Start()
   {
      ASSERT_EQ(
         pull.Start(Unit, dii,
                    [this](Dii, std::span<const std::uint8_t> b) { delivered.emplace_back(b.begin(), b.end()); }),
         Error::Success);
   }
   void SendBlock(std::span<const std::uint8_t> data, std::uint32_t block, std::uint16_t crc)
   {
      pull.Process(Reply(MakeWord0(block, dii.GetRaw(), ControlCode::Block), crc));
      for (std::size_t i = 0; i < data.size(); i += 8) {
         pull.Process(Data(data.subspan(i, std::min<std::size_t>(8, data.size() - i))));
      }
   }
};

TEST_F(PullMachine, StartFrameOffersTheCapacity)
{
   Start();
   const auto sent = node.Sent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].identifier, can::MakeIdentifier(Id::PullRequest, Display, Unit));
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(4096, dii.GetRaw(), ControlCode::Start));
   EXPECT_EQ(pull.GetState(), State::WaitSizeCRC);
   EXPECT_EQ(pull.Start(Unit, dii, {}), Error::Busy);
   EXPECT_EQ(pull.Start(Display, dii, {}), Error::CalledOnSelf);
}

TEST_F(PullMachine, RefusalEndsWithTheRespondersCode)
{
   Start();
   pull.Process(Reply(MakeWord0(0, dii.GetRaw(), ControlCode::Answer), 8));
   EXPECT_EQ(pull.GetState(), State::Error);
   EXPECT_EQ(pull.GetError(), Error::DataNotAvailable);
}

TEST_F(PullMachine, SizeAboveTheOfferedCapacityIsRefusedAndNothingWritten)
{
   Start();
   const auto data = cantest::Pattern(5000);
   pull.Process(Reply(MakeWord0(5000, dii.GetRaw(), ControlCode::Answer), GetCRC32(data)));
   EXPECT_EQ(pull.GetState(), State::Error);
   EXPECT_EQ(pull.GetError(), Error::BufferTooSmall);
   // A responder that goes on sending finds nobody listening.
   SendBlock(std::span(data).first(1024), 0, GetCRC16(std::span(data).first(1024)));
   EXPECT_EQ(node.Sent().size(), 1u);
   EXPECT_TRUE(delivered.empty());
}

TEST_F(PullMachine, BadBlockIsAskedForAgainAndTheRightOneCompletes)
{
   Start();
   const auto data = cantest::Pattern(1500);
   pull.Process(Reply(MakeWord0(1500, dii.GetRaw(), ControlCode::Answer), GetCRC32(data)));
   ASSERT_EQ(pull.GetState(), State::ReceiveData);
   const auto block0 = std::span(data).first(1024);
   SendBlock(block0, 0, static_cast<std::uint16_t>(GetCRC16(block0) ^ 1)); // corrupted on the way
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[1].GetWord(0), MakeWord0(0, dii.GetRaw(), ControlCode::Block)); // block 0 again
   SendBlock(block0, 0, GetCRC16(block0));
   sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(1, dii.GetRaw(), ControlCode::Block));
   SendBlock(std::span(data).subspan(1024), 1, GetCRC16(std::span(data).subspan(1024)));
   sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(0, dii.GetRaw(), ControlCode::FinalCheck));
   EXPECT_EQ(sent[0].GetWord(1), GetCRC32(data));
   EXPECT_EQ(pull.GetState(), State::Success);
   ASSERT_EQ(delivered.size(), 1u);
   EXPECT_EQ(delivered[0], data);
}

TEST_F(PullMachine, UnexpectedBlockEndsThePull)
{
   Start();
   const auto data = cantest::Pattern(3000);
   pull.Process(Reply(MakeWord0(3000, dii.GetRaw(), ControlCode::Answer), GetCRC32(data)));
   SendBlock(std::span(data).first(1024), 0, GetCRC16(std::span(data).first(1024)));
   pull.Process(Reply(MakeWord0(2, dii.GetRaw(), ControlCode::Block), 0)); // block 1 expected
   EXPECT_EQ(pull.GetState(), State::Error);
   EXPECT_EQ(pull.GetError(), Error::UnexpectedBlock);
}

TEST_F(PullMachine, SilenceTimesOutThroughTheLock)
{
   Start();
   clock.Advance(800);
   pull.Update();
   EXPECT_EQ(pull.GetState(), State::WaitSizeCRC);
   clock.Advance(1);
   pull.Update();
   EXPECT_EQ(pull.GetState(), State::Error);
   EXPECT_EQ(pull.GetError(), Error::Timeout);
}

TEST_F(PullMachine, FramesOfOtherNodesAreTakenButIgnored)
{
   Start();
   EXPECT_TRUE(pull.Process(Reply(MakeWord0(0, dii.GetRaw(), ControlCode::Answer), 8, 99)));
   EXPECT_EQ(pull.GetState(), State::WaitSizeCRC);
   EXPECT_FALSE(pull.Process(can::MakeMessage(Id::PushReply, Unit, Display)));
}

TEST_F(PullMachine, BlockingPullReturnsAFinalRefusalWithoutRetrying)
{
   // The wait plays the responder: it refuses each start with 8.
   common::WaitFunction waiting([this] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         if (HasCode(m.GetWord(0), ControlCode::Start)) {
            pull.Process(Reply(MakeWord0(0, GetDiiRaw(m.GetWord(0)), ControlCode::Answer), 8));
         }
      }
   });
   const auto [result, bytes] = can::service::pull::Pull(&pull, Unit, dii, waiting);
   EXPECT_EQ(result.error, Error::DataNotAvailable);
   EXPECT_EQ(result.state, static_cast<std::uint8_t>(State::Error));
   EXPECT_TRUE(bytes.empty());
   EXPECT_EQ(can::service::pull::Pull<Sender>(nullptr, Unit, dii, waiting).first.error, Error::ServiceNotAvailable);
}

TEST_F(PullMachine, BlockingPullRetriesABusyResponderFourTimes)
{
   int starts = 0;
   common::WaitFunction waiting([this, &starts] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         if (HasCode(m.GetWord(0), ControlCode::Start)) {
            ++starts;
            pull.Process(Reply(MakeWord0(0, GetDiiRaw(m.GetWord(0)), ControlCode::Answer), 1));
         }
      }
   });
   const auto [result, bytes] = can::service::pull::Pull(&pull, Unit, dii, waiting);
   EXPECT_EQ(result.error, Error::TooManyRetries);
   EXPECT_EQ(starts, 4);
}

TEST_F(PullMachine, BlockingPullEndsAStalledTryAndStartsAfresh)
{
   // The responder sends the size and block 0 for the first start, then
   // falls silent; it answers the second start in full.
   const auto data = cantest::Pattern(1500);
   const auto block0 = std::span(data).first(1024);
   const auto block1 = std::span(data).subspan(1024);
   int starts = 0;
   common::WaitFunction waiting([&] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         const std::uint32_t word0 = m.GetWord(0);
         if (HasCode(word0, ControlCode::Start)) {
            ++starts;
            pull.Process(Reply(MakeWord0(1500, dii.GetRaw(), ControlCode::Answer), GetCRC32(data)));
            SendBlock(block0, 0, GetCRC16(block0));
         } else if (HasCode(word0, ControlCode::Block) && starts == 2) {
            SendBlock(block1, 1, GetCRC16(block1));
         }
      }
   });
   const auto [result, bytes] = can::service::pull::Pull(&pull, Unit, dii, waiting);
   EXPECT_EQ(result.error, Error::Success);
   EXPECT_EQ(starts, 2); // the second try was not refused as busy
   EXPECT_EQ(bytes, data);
}

// The display pulling from a simulated unit over a bus.
TEST(PullTransfer, LargestPullTakes256BlocksTheLastOf1023Bytes)
{
   cantest::WaitClock clock;
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit(ports);
   cantest::BusTap tap(ports);
   cantest::DisplayNode display(ports);
   clock.Follow(bus, {&unit.GetLoop(), &display.GetLoop()});
   const auto data = cantest::Pattern(MaxTransferBytes, 7);
   const Dii dii{DId::TaviObsoleteDataV1};
   unit.responders.SetPullData(dii, data);

   const auto [result, bytes] = can::service::pull::Pull(&display.pull, Unit, dii, clock.Waiting());
   ASSERT_EQ(result.error, Error::Success);
   EXPECT_EQ(result.state, static_cast<std::uint8_t>(State::Success));
   EXPECT_EQ(bytes, data);

   ASSERT_TRUE(cantest::WaitUntil([&] {
      const auto frames = tap.Frames();
      return !frames.empty() && HasCode(frames.back().GetWord(0), ControlCode::FinalCheck);
   }));
   std::vector<std::uint32_t> headers;
   std::map<std::uint32_t, unsigned> dataFrames;
   for (const Message& m : tap.Frames()) {
      if (m.GetId() != Id::PullReply) {
         continue;
      }
      if (m.GetKind() == can::FrameKind::Control && HasCode(m.GetWord(0), ControlCode::Block)) {
         headers.push_back(GetNumber(m.GetWord(0)));
      } else if (m.GetKind() == can::FrameKind::Data) {
         ++dataFrames[headers.back()];
         if (headers.back() == 255 && dataFrames[255] == 128) {
            // The last frame carries the block's last 7 bytes and a zero.
            EXPECT_EQ(m.data[7], 0);
            EXPECT_EQ(m.data[6], data.back());
         }
      }
   }
   ASSERT_EQ(headers.size(), 256u);
   EXPECT_EQ(headers.back(), 255u);
   EXPECT_EQ(dataFrames[0], 128u);
   EXPECT_EQ(dataFrames[255], 128u); // 1023 bytes
}

TEST(PullTransfer, MissingDataIsRefusedByTheUnit)
{
   cantest::WaitClock clock;
   auto bus = can::LocalBus::Create();
   const auto ports = cantest::LocalBusPorts(bus);
   cantest::UnitSide unit(ports);
   cantest::DisplayNode display(ports);
   clock.Follow(bus, {&unit.GetLoop(), &display.GetLoop()});
   const auto [missing, none] = can::service::pull::Pull(&display.pull, Unit, Dii{DId::APMixer}, clock.Waiting());
   EXPECT_EQ(missing.error, Error::DataNotAvailable);
   EXPECT_TRUE(none.empty());
}

// The unit's side alone: what it answers and when it gives up.
class PullResponder : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Unit};
   Sender sender{&node};
   std::map<std::uint16_t, std::vector<std::uint8_t>> table;
   can::service::pull::PullResponse<Sender> responder{&sender, [this](std::uint8_t, Dii dii) {
                                                         auto it = table.find(dii.GetRaw());
                                                         return it == table.end() ? can::service::pull::Answer{}
                                                                                  : can::service::pull::Answer{
                                                                                     Error::Success, it->second};
                                                      }};
   const Dii dii{DId::CASCorrection};

   Message StartFrom(std::uint8_t requester, std::uint32_t capacity)
   {
      return MakeControlFrame(Id::PullRequest, requester, Unit, MakeWord0(capacity, dii.GetRaw(), ControlCode::Start),
                              0);
   }
};

TEST_F(PullResponder, AnswersSizeThenSendsBlockZeroUnasked)
{
   table[dii.GetRaw()] = cantest::Pattern(20);
   responder.Process(StartFrom(Display, 0x3FFFF));
   for (int i = 0; i < 5; ++i) {
      responder.Update();
   }
   const auto sent = node.Take();
   ASSERT_EQ(sent.size(), 5u); // size, header, 8 + 8 + 4 bytes
   EXPECT_EQ(sent[0].GetWord(0), MakeWord0(20, dii.GetRaw(), ControlCode::Answer));
   EXPECT_EQ(sent[0].GetWord(1), GetCRC32(table[dii.GetRaw()]));
   EXPECT_EQ(sent[1].GetWord(0), MakeWord0(0, dii.GetRaw(), ControlCode::Block));
   EXPECT_EQ(sent[4].GetKind(), can::FrameKind::Data);
   EXPECT_EQ(sent[4].data[3], table[dii.GetRaw()][19]);
   EXPECT_EQ(sent[4].data[4], 0);
}

TEST_F(PullResponder, RefusesWhatTheRequesterCannotHoldAndBusyToOthers)
{
   table[dii.GetRaw()] = cantest::Pattern(101);
   responder.Process(StartFrom(Display, 100));
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(GetNumber(sent[0].GetWord(0)), 0u);
   EXPECT_EQ(sent[0].GetWord(1), static_cast<std::uint32_t>(Error::BufferTooSmall));

   responder.Process(StartFrom(Display, 200));
   responder.Process(StartFrom(201, 200)); // a second display while the first pulls
   sent = node.Take();
   ASSERT_EQ(sent.size(), 2u);
   EXPECT_EQ(sent[1].GetDestination(), 201);
   EXPECT_EQ(sent[1].GetWord(1), static_cast<std::uint32_t>(Error::Busy));
   EXPECT_NE(responder.GetState(), can::service::pull::PullResponse<Sender>::State::Idle);

   clock.Advance(801); // nobody asks for the next block
   responder.Update();
   EXPECT_EQ(responder.GetState(), can::service::pull::PullResponse<Sender>::State::Idle);
}

TEST(PullTransfer, OverTheVirtualBusBetweenTwoPorts)
{
   cantest::WaitClock clock;
   cantest::TestFolder folder("pull-vcan");
   std::vector<const can::VirtualCan*> made;
   const cantest::PortFactory ports = [&folder, &made](can::AbstractCanPort::FrameCallback callback) {
      auto port = std::make_unique<can::VirtualCan>(std::move(callback), folder.Path());
      made.push_back(port.get());
      return port;
   };
   cantest::UnitSide unit(ports);
   cantest::DisplayNode display(ports);
   // The time stands while a frame is in a socket's queue: a loaded machine
   // may take longer to read it than the transfer's time-outs.
   clock.Follow(
      [&made] {
         std::uint64_t received = 0;
         std::uint64_t delivered = 0;
         for (const can::VirtualCan* port : made) {
            received += port->GetReceivedCount();
            delivered += port->GetDeliveredCount();
         }
         return received == delivered;
      },
      {&unit.GetLoop(), &display.GetLoop()});
   const auto data = cantest::Pattern(5000, 3);
   unit.responders.SetPullData(Dii{DId::UlvoConfig}, data);
   const auto [result, bytes] = can::service::pull::Pull(&display.pull, Unit, Dii{DId::UlvoConfig}, clock.Waiting());
   ASSERT_EQ(result.error, Error::Success);
   EXPECT_EQ(bytes, data);
}

} // namespace

} // namespace pulltest
