/*
 * Gives each traffic address a table index as its short id and tells the caller which records to
 * send. One pass seeks the address, frees silent entries on its way and remembers the first free
 * one.
 */
#include "devices/model/traffic/AssignShortId.h"

#include "foundation/time/MonotonicClock.h"

namespace vazu::traffic {

namespace {

void PutShortIdInKey(ItemKey& key, std::size_t id) noexcept
{
   key.dynamic.SetShortId(static_cast<std::uint8_t>(id));
   key.stat.SetShortId(static_cast<std::uint8_t>(id));
}

} // namespace

int AssignShortId::Process(ItemKey& key)
{
   std::lock_guard lock(m_mutex);
   const std::uint32_t now = common::GetTime();
   std::size_t free = Count;
   for (std::size_t i = 0; i < Count; ++i) {
      Entry& e = m_entries[i];
      // A free entry holds address 0 too: it is nobody's.
      if (!e.IsFree() && (e.word & 0xFFFFFFu) == key.address) {
         PutShortIdInKey(key, i);
         e.last = key.time;
         // Starts at 0 and wraps at 256, a multiple of 8, so the static record keeps going out
         // with updates 1, 9, 17.
         const std::uint32_t counter = ((e.word >> 24) + 1u) & 0xFFu;
         e.word = (e.word & 0xFFFFFFu) | (counter << 24);
         return counter % 8u == 0 ? Both : Dynamic;
      }
      if (common::MsSince(e.last, now) > ReleaseMs) {
         e = Entry{};
      }
      if (free == Count && e.IsFree()) {
         free = i;
      }
   }
   if (free == Count) {
      return None;
   }
   // The lowest free index is taken, so reaching this range means the ordinary ids are all in use.
   if (free >= FirstAlarmOnlyId && key.dynamic.GetAlarmLevel() != 3) {
      return None;
   }
   m_entries[free] = {key.address & 0xFFFFFFu, key.time};
   PutShortIdInKey(key, free);
   return Both;
}

} // namespace vazu::traffic
