// The frames, hashes and cached ids as the protocol and the store define
// them, written out by hand: the unit simulator runs our own service code, so
// it only shows that both sides agree.
#include "can/DirectNOD.h"
#include "can/service/broadcast/Receiver.h"
#include "can/service/broadcast/Sender.h"
#include "can/service/pull/PullRequest.h"
#include "can/service/push/PushResponse.h"
#include "can/tests/support/NodeIds.h"
#include "support/TransferRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

using can::Message;
using cantest::Sender;

using cantest::Display;
constexpr std::uint8_t Unit = 210; // 0xD2

std::string Hex(const Message& m)
{
   std::string text;
   char b[4];
   for (std::uint8_t byte : m.data) {
      std::snprintf(b, sizeof b, "%02X ", byte);
      text += b;
   }
   text.pop_back();
   return text;
}

Message Frame(std::uint32_t identifier, std::vector<std::uint8_t> bytes)
{
   Message m;
   m.identifier = identifier;
   for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) {
      m.data[i] = bytes[i];
   }
   return m;
}

TEST(WireFormat, PullStartAndRefusals)
{
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   can::service::pull::PullRequest<Sender> pull{&sender, 4096};
   const can::service::pull::Dii limits{can::service::pull::DId::APLimits}; // 81
   ASSERT_EQ(pull.Start(Unit, limits, {}), can::service::Error::Success);
   // Id 32 from 200 to 210; word 0 = 4096 | 81 << 18, code 0; word 1 = 0.
   const auto sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].identifier, 0x0020C8D2u);
   EXPECT_EQ(Hex(sent[0]), "00 10 44 01 00 00 00 00");

   // Size answer 0 with 8 in word 1: refused, error 8 (final).
   pull.Process(Frame(0x0021D2C8u, {0x00, 0x00, 0x44, 0x21, 0x08, 0, 0, 0}));
   EXPECT_EQ(pull.GetState(), can::service::pull::State::Error);
   EXPECT_EQ(pull.GetError(), can::service::Error::DataNotAvailable);

   // Size answer 0 with 0 in word 1: the error is that 0, which is no final
   // answer: the blocking pull tries again, four times, then gives up (11).
   int starts = 0;
   common::WaitFunction waiting([&] {
      clock.Advance(1);
      for (const Message& m : node.Take()) {
         if (m.GetId() == can::Id::PullRequest) {
            ++starts;
            pull.Process(Frame(0x0021D2C8u, {0x00, 0x00, 0x44, 0x21, 0, 0, 0, 0}));
         }
      }
   });
   const auto [result, bytes] = can::service::pull::Pull(&pull, Unit, limits, waiting);
   EXPECT_EQ(starts, 4);
   EXPECT_EQ(result.error, can::service::Error::TooManyRetries);
   EXPECT_TRUE(bytes.empty());
}

TEST(WireFormat, PushAcknowledgeAndASecondStartFromTheSameNodeIsBusy)
{
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   std::vector<std::vector<std::uint8_t>> received;
   can::service::push::PushResponse<Sender> responder{
      &sender, [](can::service::push::Dii, std::uint32_t) { return true; },
      [&](std::uint8_t, can::service::push::Dii, std::span<const std::uint8_t> b) {
         received.emplace_back(b.begin(), b.end());
      },
      4096};
   // Start on id 34 from 210 to 200: 10 bytes of push data id 65, CRC-32 of
   // "0123456789" (0xA684C7C6) in word 1.
   const Message start = Frame(0x0022D2C8u, {0x0A, 0x00, 0x04, 0x01, 0xC6, 0xC7, 0x84, 0xA6});
   responder.Process(start);
   // The acknowledge on id 35 back to 210: 65 << 18 | 1 << 29, error 0.
   auto sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0].identifier, 0x0023C8D2u);
   EXPECT_EQ(Hex(sent[0]), "00 00 04 21 00 00 00 00");

   // The same node starts again while its push runs: busy (1), and the
   // running reception goes on.
   responder.Process(start);
   sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(Hex(sent[0]), "00 00 04 21 01 00 00 00");

   // Block 0: header (code 2) with the CRC-16/XMODEM of the ten bytes
   // (0x9C58), then two data frames (kind 1).
   responder.Process(Frame(0x0022D2C8u, {0x00, 0x00, 0x04, 0x41, 0x58, 0x9C, 0x00, 0x00}));
   responder.Process(Frame(0x0822D2C8u, {'0', '1', '2', '3', '4', '5', '6', '7'}));
   responder.Process(Frame(0x0822D2C8u, {'8', '9', 0, 0, 0, 0, 0, 0}));
   // The final check on id 35: code 3, the CRC-32 the responder computed.
   sent = node.Take();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(Hex(sent[0]), "00 00 04 61 C6 C7 84 A6");
   ASSERT_EQ(received.size(), 1u);
   EXPECT_EQ(std::string(received[0].begin(), received[0].end()), "0123456789");
}

TEST(WireFormat, BroadcastHeadAndData)
{
   common::FakeMonotonicClock clock{100000};
   cantest::RecordingNode node{Display};
   Sender sender{&node};
   can::service::broadcast::Sender<std::mutex, Sender> out{&sender};
   can::service::broadcast::Item item;
   const std::string text = "123456789";
   item.data.assign(text.begin(), text.end());
   item.dii = can::service::broadcast::Dii{can::service::broadcast::DId::Radio}; // 66
   ASSERT_EQ(out.Queue(std::move(item)), can::service::Error::Success);
   for (int i = 0; i < 10; ++i) {
      out.Update();
   }
   const auto sent = node.Take();
   ASSERT_EQ(sent.size(), 3u);
   // Head on id 36 to all: 9 | 66 << 18, the published CRC-32 of "123456789".
   EXPECT_EQ(sent[0].identifier, 0x0024C800u);
   EXPECT_EQ(Hex(sent[0]), "09 00 08 01 26 39 F4 CB");
   // Data frames (kind 1, bit 27), the last padded with zeros.
   EXPECT_EQ(sent[1].identifier, 0x0824C800u);
   EXPECT_EQ(Hex(sent[1]), "31 32 33 34 35 36 37 38");
   EXPECT_EQ(Hex(sent[2]), "39 00 00 00 00 00 00 00");
}

TEST(WireFormat, ValueStoreSlotsAndCachedIds)
{
   using can::container::HashNOD;
   // Home slots by the store's hash: x = (x ^ x >> 8) * 53075, then
   // (x ^ x >> 7) * 62667, slot = (x ^ x >> 10) & 0xFF, all in 16 bits.
   struct Case
   {
      can::ValueKey key;
      std::uint8_t slot;
   };
   for (const Case c : {Case{1, 151}, Case{300, 243}, Case{1503, 127}, Case{1528, 214}, Case{0x7FF, 28},
                        Case{300 | 3 << 11, 45}, Case{0xFFFF, 66}}) {
      EXPECT_EQ(HashNOD::Hash(c.key), c.slot) << c.key;
   }
   const std::vector<std::uint16_t> cached = {
      1502, 1503, 311,  312,  321,  303,  304, 305, 327, 315, 316, 320,  319,  314,  322, 330, 325, 326,
      1050, 1049, 1121, 1069, 1070, 1517, 556, 557, 621, 558, 559, 1519, 1528, 414,  444, 335, 334, 333,
      402,  405,  406,  430,  404,  300,  301, 302, 313, 491, 490, 1510, 1527, 1523, 500, 700};
   ASSERT_EQ(can::DirectNOD::CachedIds.size(), cached.size());
   for (std::size_t i = 0; i < cached.size(); ++i) {
      EXPECT_EQ(static_cast<std::uint16_t>(can::DirectNOD::CachedIds[i]), cached[i]) << i;
   }
}

} // namespace
