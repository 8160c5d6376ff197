/*
 * Keeps the latest stamped value of each key in a fixed hash table with linear probing and hands
 * it out by key or by slot number. Store claims a slot through ProbeLocked; Get and GetAt copy the
 * value out under the mutex and then report the read to ReadRecord. Sign and IsWithin let a caller
 * test later whether the values behind an earlier frame still hold. DirectNOD reserves its cached
 * ids while the table is still empty, so no other key can take their room.
 */
#include "can/DirectNOD.h"
#include "can/ReadRecord.h"
#include "foundation/parallel/ChangeCount.h"

#include <algorithm>
#include <cmath>

namespace can {
namespace container {

namespace {
StampedRegister MakeStale(std::uint32_t now) noexcept
{
   // Unsigned arithmetic wraps, so a clock still below the age works too: with now = 1000 the
   // stamp wraps round, and now minus stamp is again 25000.
   return StampedRegister(Register{}, now - HashNOD::NeverReceivedAgeMs);
}
} // namespace

HashNOD::HashNOD()
{
   const StampedRegister stale = MakeStale(common::GetTime());
   m_keys.fill(0);
   m_values.fill(stale);
}

int HashNOD::ProbeLocked(ValueKey key) const noexcept
{
   std::size_t slot = Hash(key);
   for (std::size_t n = 0; n < SlotCount; ++n) {
      const ValueKey k = m_keys[slot];
      if (k == key) {
         return static_cast<int>(slot);
      }
      // An empty slot ends the search. This holds because no key is ever removed; clearing one in
      // the middle of a chain would hide the keys that had probed past it.
      if (k == 0) {
         return -1;
      }
      slot = (slot + 1) % SlotCount;
   }
   return -1;
}

int HashNOD::ProbeLocked(ValueKey key, bool claim) noexcept
{
   std::size_t slot = Hash(key);
   for (std::size_t n = 0; n < SlotCount; ++n) {
      const ValueKey k = m_keys[slot];
      if (k == key) {
         return static_cast<int>(slot);
      }
      if (k == 0) {
         if (!claim) {
            return -1;
         }
         // Claiming writes the key alone. The value keeps its stale stamp from construction and
         // m_stored stays false until Store fills both in under the same lock.
         m_keys[slot] = key;
         return static_cast<int>(slot);
      }
      slot = (slot + 1) % SlotCount;
   }
   return -1;
}

bool HashNOD::Store(Id id, std::uint8_t index, const StampedRegister& value) noexcept
{
   return Store(MakeValueKey(id, index), value);
}

bool HashNOD::Store(ValueKey key, const StampedRegister& value) noexcept
{
   if (key == 0) {
      return false; // 0 marks an empty slot; no value has that key
   }
   std::lock_guard lock(m_mutex);
   const int slot = ProbeLocked(key, true);
   if (slot < 0) {
      return false;
   }
   // The last call wins: the stamps are not compared, so a value with an older time replaces a
   // newer one.
   m_values[static_cast<std::size_t>(slot)] = value;
   m_stored[static_cast<std::size_t>(slot)] = true;
   return true;
}

bool HashNOD::WasStored(Id id, std::uint8_t index) const noexcept
{
   const ValueKey key = MakeValueKey(id, index);
   if (key == 0) {
      return false;
   }
   std::lock_guard lock(m_mutex);
   const int slot = ProbeLocked(key);
   return slot >= 0 && m_stored[static_cast<std::size_t>(slot)];
}

StampedRegister HashNOD::Get(Id id, std::uint8_t index) const noexcept
{
   return Get(MakeValueKey(id, index));
}

StampedRegister HashNOD::Get(ValueKey key) const noexcept
{
   StampedRegister value;
   {
      std::lock_guard lock(m_mutex);
      value = GetLocked(key);
   }
   // An absent key is noted as well, with the value 0, so a frame that read it depends on it once
   // it arrives.
   ReadRecord::Note(key, value.value.AsU32());
   return value;
}

StampedRegister HashNOD::GetLocked(ValueKey key) const noexcept
{
   const int slot = key != 0 ? ProbeLocked(key) : -1;
   // An absent key is stamped anew on each call and so stays at the same age, while a reserved
   // slot read through GetAt keeps the stamp of construction and grows older.
   return slot >= 0 ? m_values[static_cast<std::size_t>(slot)] : MakeStale(common::GetTime());
}

StampedRegister HashNOD::GetAt(std::int16_t slot) const noexcept
{
   if (slot >= 0 && static_cast<std::size_t>(slot) < SlotCount) {
      ValueKey key = 0;
      StampedRegister value;
      {
         std::lock_guard lock(m_mutex);
         key = m_keys[static_cast<std::size_t>(slot)];
         value = m_values[static_cast<std::size_t>(slot)];
      }
      ReadRecord::Note(key, value.value.AsU32());
      return value;
   }
   return MakeStale(common::GetTime());
}

std::int16_t HashNOD::FindSlot(ValueKey key) const noexcept
{
   if (key == 0) {
      return -1;
   }
   std::lock_guard lock(m_mutex);
   return static_cast<std::int16_t>(ProbeLocked(key));
}

std::size_t HashNOD::GetUsedCount() const noexcept
{
   std::lock_guard lock(m_mutex);
   return GetUsedCountLocked();
}

std::size_t HashNOD::GetUsedCountLocked() const noexcept
{
   return static_cast<std::size_t>(std::count_if(m_keys.begin(), m_keys.end(), [](ValueKey k) { return k != 0; }));
}

std::uint64_t HashNOD::Sign(const std::vector<ValueKey>& keys) const noexcept
{
   std::lock_guard lock(m_mutex);
   // The count covers the whole table, reserved slots included, so a newly claimed key enters the
   // signature even when it is not among the keys asked for.
   ValueSignature signature(GetUsedCountLocked());
   for (const ValueKey key : keys) {
      // A source outside the store read by the frame: its change count, as
      // the frame noted it; a counter gone signs as never counted.
      if (common::ChangeCount::IsCounterKey(key)) {
         signature.Add(common::ChangeCount::Find(key).value_or(0));
      } else {
         // GetLocked is needed here: Get would lock the mutex a second time, which std::mutex
         // forbids, and would note a read.
         signature.Add(GetLocked(key).value.AsU32());
      }
   }
   return signature.Get();
}

bool HashNOD::IsWithin(const std::vector<ReadRecord::Tolerance>& tolerated) const noexcept
{
   std::lock_guard lock(m_mutex);
   return std::all_of(tolerated.begin(), tolerated.end(), [this](const ReadRecord::Tolerance& t) {
      // With drawn = 10 and room = 0.5, a value of 10.4 passes and 10.5 does not, as the
      // comparison is strict.
      const float now = GetLocked(t.key).value.AsFloat();
      // False for a value that is no number.
      return std::abs(now - t.drawn) < t.room;
   });
}

std::int16_t HashNOD::Reserve(ValueKey key) noexcept
{
   if (key == 0) {
      return -1;
   }
   std::lock_guard lock(m_mutex);
   return static_cast<std::int16_t>(ProbeLocked(key, true));
}

} // namespace container

namespace {
constexpr bool AllCachedIdsNamed()
{
   for (Id id : DirectNOD::CachedIds) {
      if (id == Id::Invalid) {
         return false;
      }
   }
   return true;
}
static_assert(AllCachedIdsNamed(), "every cached slot names a value id");
} // namespace

DirectNOD::DirectNOD()
{
   for (std::size_t i = 0; i < CachedIds.size(); ++i) {
      // Index 0 leaves the key equal to the id. All 52 ids fit, since the table has 256 slots and
      // nothing has been stored yet.
      m_cachedSlots[i] = Reserve(MakeValueKey(CachedIds[i], 0));
   }
   Store(Id::Brightness, 0, StampedRegister(Register::FromFloat(1.0f), common::GetTime()));
}

std::int16_t DirectNOD::GetCachedSlot(Id id) const noexcept
{
   for (std::size_t i = 0; i < CachedIds.size(); ++i) {
      if (CachedIds[i] == id) {
         return m_cachedSlots[i];
      }
   }
   return -1;
}

StampedRegister DirectNOD::GetCached(Id id) const noexcept
{
   const std::int16_t slot = GetCachedSlot(id);
   return slot >= 0 ? GetAt(slot) : Get(id, 0);
}

} // namespace can
