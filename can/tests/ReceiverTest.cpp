#include "can/Message.h"
#include "can/receiver/ConsoleReceiver.h"
#include "can/receiver/TrafficReceiver.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using can::Id;
using can::Message;

Message Frame(Id id, std::uint8_t source, std::uint64_t payload)
{
   Message m = can::MakeMessage(id, source, 0);
   m.SetU64(payload);
   return m;
}

Message Console(std::uint8_t source, const std::string& text)
{
   Message m = can::MakeMessage(Id::ConsolePrint, source, 0);
   for (std::size_t i = 0; i < text.size() && i < 7; ++i) {
      m.data[1 + i] = static_cast<std::uint8_t>(text[i]);
   }
   return m;
}

TEST(TrafficReceiver, RecordKeepsBytesFourToSevenFirst)
{
   common::FakeMonotonicClock clock(50000);
   can::TrafficReceiver traffic;
   traffic.UpdateStatus(Frame(Id::TrafficDeviceStatus, 77, 0x1122334455667788ull));
   const auto [status, ms] = traffic.GetStatus();
   // Bytes 0-3 (0x55667788 little-endian) form the upper half.
   EXPECT_EQ(status.GetU64(), 0x5566778811223344ull);
   EXPECT_EQ(ms, 50000u);
   EXPECT_EQ(traffic.GetStatusSource(), 77);
}

TEST(TrafficReceiver, FreshReceiverIsEmptyAndOld)
{
   common::FakeMonotonicClock clock(50000);
   can::TrafficReceiver traffic;
   const auto [status, ms] = traffic.GetStatus();
   EXPECT_TRUE(status.IsEmpty());
   EXPECT_EQ(ms, 47000u);
   // The first records discard nothing: they are all there is.
   traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, 1));
   traffic.UpdateDynamic(Frame(Id::TrafficItemDynamic, 5, 2));
   can::TrafficReceiver::Items items;
   traffic.SwapItems(items);
   ASSERT_EQ(items.statics.size(), 1u);
   ASSERT_EQ(items.dynamics.size(), 1u);
   // Each record keeps the node it came from.
   EXPECT_EQ(items.staticNodes, std::vector<std::uint8_t>{5});
   EXPECT_EQ(items.dynamicNodes, std::vector<std::uint8_t>{5});
}

TEST(TrafficReceiver, ListsOlderThan2500msSinceTheLastHandOverStartAgain)
{
   common::FakeMonotonicClock clock(50000);
   can::TrafficReceiver traffic;
   can::TrafficReceiver::Items items;
   traffic.SwapItems(items);

   traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, 1));
   clock.Advance(2500);
   traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, 2)); // within 2500 ms: appended
   traffic.UpdateDynamic(Frame(Id::TrafficItemDynamic, 5, 3));
   clock.Advance(1);
   traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, 4)); // 2501 ms: a fresh list
   traffic.UpdateDynamic(Frame(Id::TrafficItemDynamic, 5, 5));

   items.statics.reserve(64);
   const auto* storage = items.statics.data();
   traffic.SwapItems(items);
   ASSERT_EQ(items.statics.size(), 1u);
   EXPECT_EQ(items.statics[0].GetU64(), 4ull << 32);
   ASSERT_EQ(items.dynamics.size(), 1u);
   EXPECT_EQ(items.dynamics[0].GetU64(), 5ull << 32);
   EXPECT_EQ(items.staticNodes.size(), 1u);

   // The caller's vector went to the receiver, emptied, with its storage.
   traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, 6));
   can::TrafficReceiver::Items next;
   traffic.SwapItems(next);
   ASSERT_EQ(next.statics.size(), 1u);
   EXPECT_EQ(next.statics.data(), storage);
}

// Until the model takes the lists again, every record of a stale list drops
// the ones before it; after the hand-over the lists collect again.
TEST(TrafficReceiver, AStaleListKeepsOnlyTheLatestRecordUntilTheNextHandOver)
{
   common::FakeMonotonicClock clock(50000);
   can::TrafficReceiver traffic; // never handed over: stale from the start
   for (std::uint64_t i = 1; i <= 3; ++i) {
      traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, i));
      traffic.UpdateDynamic(Frame(Id::TrafficItemDynamic, 5, i));
      clock.Advance(100);
   }
   can::TrafficReceiver::Items items;
   traffic.SwapItems(items);
   ASSERT_EQ(items.statics.size(), 1u);
   EXPECT_EQ(items.statics[0].GetU64(), 3ull << 32);
   ASSERT_EQ(items.dynamics.size(), 1u);
   EXPECT_EQ(items.dynamics[0].GetU64(), 3ull << 32);
   EXPECT_EQ(items.staticNodes.size(), 1u);
   EXPECT_EQ(items.dynamicNodes.size(), 1u);

   for (std::uint64_t i = 4; i <= 6; ++i) {
      traffic.UpdateStatic(Frame(Id::TrafficItemStatic, 5, i));
      traffic.UpdateDynamic(Frame(Id::TrafficItemDynamic, 5, i));
      clock.Advance(100);
   }
   traffic.SwapItems(items);
   EXPECT_EQ(items.statics.size(), 3u);
   EXPECT_EQ(items.dynamics.size(), 3u);
}

TEST(TrafficReceiver, AlertIsTakenOnce)
{
   can::TrafficReceiver traffic;
   traffic.UpdateAlert(Frame(Id::FlarmAlertPacked, 5, 0xABCD));
   EXPECT_EQ(traffic.TakeAlert().GetU64(), 0xABCDull << 32);
   EXPECT_TRUE(traffic.TakeAlert().IsEmpty());
}

TEST(ConsoleReceiver, TakesTextUpToTheFirstZero)
{
   can::ConsoleReceiver console;
   console.Store(Console(12, "abc"));
   console.Store(Console(12, "defghij"));
   console.Store(Console(13, "x"));
   EXPECT_EQ(console.Take(12), "abcdefghij");
   EXPECT_EQ(console.Take(12), "");
   EXPECT_EQ(console.Take(13), "x");
   EXPECT_EQ(console.Take(99), "");
}

TEST(ConsoleReceiver, LongTextDropsItsOldest128Characters)
{
   can::ConsoleReceiver console;
   std::string sent;
   for (int i = 0; i < 512; ++i) {
      const char c = static_cast<char>('a' + i % 26);
      Message m = can::MakeMessage(Id::ConsolePrint, 9, 0);
      m.data[1] = static_cast<std::uint8_t>(c);
      console.Store(m);
      sent.push_back(c);
   }
   console.Store(Console(9, "Z"));
   const std::string text = console.Take(9);
   ASSERT_EQ(text.size(), 385u);
   EXPECT_EQ(text, sent.substr(128) + "Z");

   // 512 characters are all kept; only the next one drops the oldest 128.
   can::ConsoleReceiver full;
   for (const char c : sent) {
      full.Store(Console(9, std::string(1, c)));
   }
   EXPECT_EQ(full.Take(9), sent);
   for (const char c : sent) {
      full.Store(Console(9, std::string(1, c)));
   }
   full.Store(Console(9, "Z"));
   EXPECT_EQ(full.Take(9), sent.substr(128) + "Z");
}

TEST(ConsoleReceiver, ThirtyThirdNodeIsIgnored)
{
   can::ConsoleReceiver console;
   for (int node = 1; node <= 32; ++node) {
      console.Store(Console(static_cast<std::uint8_t>(node), "n"));
   }
   console.Store(Console(200, "lost"));
   EXPECT_EQ(console.Take(200), "");
   for (int node = 1; node <= 32; ++node) {
      EXPECT_EQ(console.Take(static_cast<std::uint8_t>(node)), "n") << node;
   }
}

TEST(ConsoleReceiver, ShortFrameGivesOnlyTheBytesItCarries)
{
   can::ConsoleReceiver console;
   Message m = Console(7, "abcdefg");
   m.lengthFlags = static_cast<std::uint16_t>(Message::ExtendedFlag | 3); // bytes 0-2 only
   console.Store(m);
   EXPECT_EQ(console.Take(7), "ab");
}

} // namespace
