#include "can/DirectNOD.h"

#include "can/ReadRecord.h"
#include "foundation/parallel/ChangeCount.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

using can::DirectNOD;
using can::Register;
using can::StampedRegister;
using can::container::HashNOD;

StampedRegister StampedAt(float v, std::uint32_t ms)
{
   return StampedRegister(Register::FromFloat(v), ms);
}

// Keys (any id, index 0..31) in key order whose home slot is the given slot.
std::vector<can::ValueKey> KeysWithHome(std::uint8_t slot, std::size_t count)
{
   std::vector<can::ValueKey> keys;
   for (std::uint32_t k = 1; k <= 0xFFFF && keys.size() < count; ++k) {
      if (HashNOD::Hash(static_cast<can::ValueKey>(k)) == slot) {
         keys.push_back(static_cast<can::ValueKey>(k));
      }
   }
   return keys;
}

TEST(DirectNODTest, TwoHundredFiftySeventhKeyIsDropped)
{
   common::FakeMonotonicClock clock(500000);
   HashNOD table;
   for (std::uint16_t k = 1; k <= 256; ++k) {
      ASSERT_TRUE(table.Store(k, StampedAt(k, clock.Now()))) << k;
   }
   EXPECT_EQ(table.GetUsedCount(), 256u);
   EXPECT_FALSE(table.Store(257, StampedAt(1.0f, clock.Now())));
   clock.Advance(1234);
   const StampedRegister missing = table.Get(257);
   EXPECT_EQ(missing.value.u32, 0u);
   EXPECT_EQ(missing.GetAge(), 25000u);
   // The keys already in still update.
   EXPECT_TRUE(table.Store(256, StampedAt(99.0f, clock.Now())));
   EXPECT_EQ(table.Get(256).value.AsFloat(), 99.0f);
   EXPECT_EQ(table.Get(256).GetAge(), 0u);
}

TEST(DirectNODTest, SameHomeSlotTakesConsecutiveSlotsAndWraps)
{
   common::FakeMonotonicClock clock;
   HashNOD table;
   const auto keys = KeysWithHome(254, 4);
   ASSERT_EQ(keys.size(), 4u);
   for (std::size_t i = 0; i < keys.size(); ++i) {
      ASSERT_TRUE(table.Store(keys[i], StampedAt(static_cast<float>(i), clock.Now())));
   }
   EXPECT_EQ(table.FindSlot(keys[0]), 254);
   EXPECT_EQ(table.FindSlot(keys[1]), 255);
   EXPECT_EQ(table.FindSlot(keys[2]), 0);
   EXPECT_EQ(table.FindSlot(keys[3]), 1);
   for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(table.Get(keys[i]).value.AsFloat(), static_cast<float>(i));
   }
}

TEST(DirectNODTest, ElementIndexMakesADifferentKey)
{
   common::FakeMonotonicClock clock;
   HashNOD table;
   table.Store(can::Id::CHT, 3, StampedAt(180.0f, clock.Now()));
   EXPECT_EQ(table.Get(can::Id::CHT, 3).value.AsFloat(), 180.0f);
   EXPECT_EQ(table.Get(can::Id::CHT, 0).value.u32, 0u);
   EXPECT_EQ(table.Get(can::Id::CHT, 0).GetAge(), 25000u);
}

TEST(DirectNODTest, StoringAgainKeepsOneSlotAndTheNewerValue)
{
   common::FakeMonotonicClock clock(1000);
   HashNOD table;
   table.Store(can::Id::OilTemperature, 0, StampedAt(80.0f, clock.Now()));
   const auto slot = table.FindSlot(can::MakeValueKey(can::Id::OilTemperature, 0));
   clock.Advance(100);
   table.Store(can::Id::OilTemperature, 0, StampedAt(81.0f, clock.Now()));
   EXPECT_EQ(table.FindSlot(can::MakeValueKey(can::Id::OilTemperature, 0)), slot);
   EXPECT_EQ(table.GetUsedCount(), 1u);
   EXPECT_EQ(table.Get(can::Id::OilTemperature).value.AsFloat(), 81.0f);
   EXPECT_EQ(table.Get(can::Id::OilTemperature).ms, 1100u);
}

// A reserved slot reads as 0 before anything came; only a store tells a
// received 0 from none.
TEST(DirectNODTest, WasStoredTellsAReceivedZeroFromAReservedSlot)
{
   DirectNOD nod;
   EXPECT_FALSE(nod.WasStored(can::Id::UserPitchCorrection));
   EXPECT_EQ(nod.Get(can::Id::UserPitchCorrection).value.u32, 0u);
   EXPECT_FALSE(nod.WasStored(can::Id::OilTemperature));
   nod.Store(can::Id::UserPitchCorrection, 0, StampedAt(0.0f, 0));
   EXPECT_TRUE(nod.WasStored(can::Id::UserPitchCorrection));
   EXPECT_FALSE(nod.WasStored(can::Id::UserPitchCorrection, 1));
   EXPECT_TRUE(nod.WasStored(can::Id::Brightness));
}

TEST(DirectNODTest, KeyZeroNamesNothing)
{
   HashNOD table;
   EXPECT_FALSE(table.Store(can::ValueKey{0}, StampedAt(1.0f, 0)));
   EXPECT_EQ(table.GetUsedCount(), 0u);
   EXPECT_EQ(table.FindSlot(0), -1);
}

TEST(DirectNODTest, ConstructionReservesCachedIdsAndSetsBrightness)
{
   common::FakeMonotonicClock clock(800000);
   DirectNOD nod;
   clock.Advance(10);
   EXPECT_EQ(nod.GetUsedCount(), DirectNOD::CachedIds.size());

   const StampedRegister brightness = nod.Get(can::Id::Brightness);
   EXPECT_EQ(brightness.value.AsFloat(), 1.0f);
   EXPECT_EQ(brightness.GetAge(), 10u);

   std::set<std::int16_t> slots;
   for (can::Id id : DirectNOD::CachedIds) {
      const std::int16_t slot = nod.GetCachedSlot(id);
      ASSERT_GE(slot, 0);
      slots.insert(slot);
      EXPECT_EQ(nod.FindSlot(can::MakeValueKey(id, 0)), slot);
      if (id != can::Id::Brightness) {
         const StampedRegister v = nod.GetCached(id);
         EXPECT_EQ(v.value.u32, 0u);
         EXPECT_EQ(v.GetAge(), 25010u) << can::ToU16(id); // as old as the store plus 25 s
      }
   }
   EXPECT_EQ(slots.size(), DirectNOD::CachedIds.size());
   EXPECT_EQ(nod.GetCachedSlot(can::Id::OilTemperature), -1);

   nod.Store(can::Id::IndicatedAirspeed, 0, StampedAt(30.0f, clock.Now()));
   EXPECT_EQ(nod.GetCached(can::Id::IndicatedAirspeed).value.AsFloat(), 30.0f);
   EXPECT_EQ(nod.GetAt(nod.GetCachedSlot(can::Id::IndicatedAirspeed)).value.AsFloat(), 30.0f);
}

// A frame's signature is made of the values its readers got, the store's
// of the values there when the tick asks: they differ exactly when what the
// frame showed is no longer what the store holds.
TEST(DirectNODTest, TheSignatureOfTheValuesReadMatchesTheStoreUntilOneOfThemChanges)
{
   using can::Id;
   const can::ValueKey oil = can::MakeValueKey(Id::OilTemperature, 0);
   const can::ValueKey rpm = can::MakeValueKey(Id::EngineRPM, 0);
   const can::ValueKey pitch = can::MakeValueKey(Id::Pitch, 0);
   const auto put = [](DirectNOD& nod, Id id, float v, std::uint32_t ms = 0) { nod.Store(id, 0, StampedAt(v, ms)); };
   struct Case
   {
      const char* name;
      std::function<void(DirectNOD&)> frame; // reads, and what the bus does meanwhile
      std::vector<can::ValueKey> keys;       // in any order
      bool same;
   };
   const std::vector<Case> cases = {
      {"nothing changes",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          n.GetCached(Id::EngineRPM);
       },
       {rpm, oil},
       true},
      {"a value read changes after the read",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::OilTemperature, 81.0f);
       },
       {oil},
       false},
      {"a value read at its cached slot changes after the read",
       [&](DirectNOD& n) {
          n.GetCached(Id::EngineRPM);
          put(n, Id::EngineRPM, 2410.0f);
       },
       {rpm},
       false},
      {"a value not read changes",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::Pitch, 0.2f);
       },
       {oil},
       true},
      {"only the stamp of a value read changes",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::OilTemperature, 80.0f, 5000);
       },
       {oil},
       true},
      {"a value read changes and changes back",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::OilTemperature, 81.0f);
          put(n, Id::OilTemperature, 80.0f);
       },
       {oil},
       true},
      {"a value read twice alike",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          n.GetCached(Id::Pitch);
          n.Get(Id::OilTemperature);
       },
       {pitch, oil},
       true},
      // The frame showed the old value in one place and the new in another:
      // though the store holds the last one read, one more frame follows.
      {"a value read before and after a change",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::OilTemperature, 81.0f);
          n.Get(Id::OilTemperature);
       },
       {oil},
       false},
      {"a value never received is read",
       [](DirectNOD& n) { n.Get(Id::CHT, 3); },
       {can::MakeValueKey(Id::CHT, 3)},
       true},
      // A value heard for the first time may fill a place that showed none.
      {"a new key arrives after the frame started",
       [&](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          n.Store(Id::CHT, 3, StampedAt(180.0f, 0));
       },
       {oil},
       false},
   };
   for (const Case& c : cases) {
      DirectNOD nod;
      put(nod, Id::OilTemperature, 80.0f);
      put(nod, Id::EngineRPM, 2400.0f);
      put(nod, Id::Pitch, 0.1f);
      can::ReadRecord record;
      const std::size_t keyCount = nod.GetUsedCount();
      c.frame(nod);
      const can::ReadRecord::Shown shown = record.Take(keyCount);
      std::vector<can::ValueKey> keys = c.keys;
      std::sort(keys.begin(), keys.end());
      EXPECT_EQ(shown.keys, keys) << c.name;
      EXPECT_EQ(nod.Sign(shown.keys) == shown.signature, c.same) << c.name;
      // Signing the store notes nothing: the record starts empty again.
      nod.Sign(shown.keys);
      EXPECT_TRUE(record.Take(keyCount).keys.empty()) << c.name;
   }
}

// A value read with room to move asks for a frame only once it has left
// that room around the value drawn; the least room given counts, and a key
// read with two values, read once without room, or holding no number is
// signed exactly.
TEST(DirectNODTest, AValueReadWithRoomAsksOnlyOnceItLeavesIt)
{
   using can::Id;
   const can::ValueKey oil = can::MakeValueKey(Id::OilTemperature, 0);
   const auto put = [](DirectNOD& nod, Id id, float v) { nod.Store(id, 0, StampedAt(v, 0)); };
   struct Case
   {
      const char* name;
      std::function<void(DirectNOD&)> frame; // reads and rooms
      float after;                           // the oil temperature stored after the frame
      bool tolerated;                        // read with room
      bool same;                             // the frame's picture still holds
   };
   // One read with room for all reads of the key; two reads, each with a
   // room of its own.
   const auto withRoom = [](DirectNOD& n) {
      n.Get(Id::OilTemperature);
      can::ReadRecord::Tolerate(oil, 0.5f);
   };
   const auto eachWithRoom = [](DirectNOD& n) {
      n.Get(Id::OilTemperature);
      can::ReadRecord::TolerateLast(oil, 0.5f);
      n.Get(Id::OilTemperature);
      can::ReadRecord::TolerateLast(oil, 0.25f);
   };
   const std::vector<Case> cases = {
      {"within the room", withRoom, 80.4f, true, true},
      {"down within the room", withRoom, 79.6f, true, true},
      {"at the room's end", withRoom, 80.5f, true, false},
      {"the least of two rooms",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          can::ReadRecord::Tolerate(oil, 2.0f);
          can::ReadRecord::Tolerate(oil, 0.25f);
       },
       80.3f, true, false},
      {"no room given", [](DirectNOD& n) { n.Get(Id::OilTemperature); }, 80.1f, false, false},
      // Room a reader gives its own read: another reader of the key that
      // gave none shows it exactly.
      {"room for one of two reads",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          can::ReadRecord::TolerateLast(oil, 0.5f);
          n.GetCached(Id::OilTemperature);
       },
       80.1f, false, false},
      // Room belongs to the read that gave it, not to an exact read of the
      // key just before it (a number shown beside a bar).
      {"an exact read just before a read with room",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          n.Get(Id::OilTemperature);
          can::ReadRecord::TolerateLast(oil, 0.5f);
       },
       80.1f, false, false},
      {"room for each read: the least counts", eachWithRoom, 80.2f, true, true},
      {"room for each read, moved beyond the least", eachWithRoom, 80.3f, true, false},
      {"a room that is no number",
       [](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          can::ReadRecord::Tolerate(oil, std::numeric_limits<float>::quiet_NaN());
          can::ReadRecord::Tolerate(oil, -1.0f);
       },
       80.1f, false, false},
      {"room for a key not read", [](DirectNOD&) { can::ReadRecord::Tolerate(oil, 0.5f); }, 80.1f, false, true},
      {"read with two values",
       [&put](DirectNOD& n) {
          n.Get(Id::OilTemperature);
          put(n, Id::OilTemperature, 80.1f);
          n.Get(Id::OilTemperature);
          can::ReadRecord::Tolerate(oil, 0.5f);
       },
       80.1f, false, false},
      {"becomes no number", withRoom, std::numeric_limits<float>::quiet_NaN(), true, false},
   };
   for (const Case& c : cases) {
      DirectNOD nod;
      put(nod, Id::OilTemperature, 80.0f);
      can::ReadRecord record;
      const std::size_t keyCount = nod.GetUsedCount();
      c.frame(nod);
      const can::ReadRecord::Shown shown = record.Take(keyCount);
      EXPECT_EQ(shown.tolerated.size(), c.tolerated ? 1u : 0u) << c.name;
      put(nod, Id::OilTemperature, c.after);
      EXPECT_EQ(nod.Sign(shown.keys) == shown.signature && nod.IsWithin(shown.tolerated), c.same) << c.name;
   }
   // A register that holds no number when read is signed exactly.
   DirectNOD nod;
   put(nod, Id::OilTemperature, std::numeric_limits<float>::infinity());
   can::ReadRecord record;
   nod.Get(Id::OilTemperature);
   can::ReadRecord::Tolerate(oil, 0.5f);
   const can::ReadRecord::Shown shown = record.Take(nod.GetUsedCount());
   EXPECT_TRUE(shown.tolerated.empty());
   EXPECT_EQ(shown.keys, std::vector<can::ValueKey>{oil});
}

// A source outside the store is read by each of its getters, many times a
// frame: its count is kept once, and the store's reads after them still
// count; a count that changed within the frame asks for the next one.
TEST(DirectNODTest, ManyReadsOfAChangeCounterLeaveRoomForTheStoresReads)
{
   DirectNOD nod;
   nod.Store(can::Id::OilTemperature, 0, StampedAt(80.0f, 0));
   const can::ValueKey oil = can::MakeValueKey(can::Id::OilTemperature, 0);
   common::ChangeCount counter;
   ASSERT_NE(counter.GetKey(), 0);
   can::ReadRecord record;
   for (int i = 0; i < 5000; ++i) {
      counter.Note();
   }
   nod.Get(can::Id::OilTemperature);
   const can::ReadRecord::Shown shown = record.Take(nod.GetUsedCount());
   EXPECT_EQ(shown.keys, (std::vector<can::ValueKey>{oil, counter.GetKey()}));
   EXPECT_EQ(nod.Sign(shown.keys), shown.signature);

   counter.Note();
   counter.Bump();
   counter.Note();
   counter.Note();
   nod.Get(can::Id::OilTemperature);
   const can::ReadRecord::Shown mixed = record.Take(nod.GetUsedCount());
   EXPECT_EQ(mixed.keys, (std::vector<can::ValueKey>{oil, counter.GetKey()}));
   EXPECT_NE(nod.Sign(mixed.keys), mixed.signature);
}

// Only the innermost open record of the reading thread takes the notes.
TEST(DirectNODTest, ReadsAreNotedInTheInnermostRecordOfTheirThread)
{
   DirectNOD nod;
   nod.Store(can::Id::OilTemperature, 0, StampedAt(80.0f, 0));
   can::ReadRecord outer;
   {
      can::ReadRecord inner;
      nod.Get(can::Id::OilTemperature);
      std::thread([&nod] { nod.Get(can::Id::EngineRPM); }).join();
      EXPECT_EQ(inner.Take(nod.GetUsedCount()).keys,
                std::vector<can::ValueKey>{can::MakeValueKey(can::Id::OilTemperature, 0)});
   }
   nod.Get(can::Id::Pitch);
   EXPECT_EQ(outer.Take(nod.GetUsedCount()).keys, std::vector<can::ValueKey>{can::MakeValueKey(can::Id::Pitch, 0)});
}

} // namespace
