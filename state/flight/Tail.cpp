/*
 * Collects track points at the front of a deque and hands out iterator ranges into it. A range
 * must not be kept across Update, which changes the deque.
 */
#include "state/flight/Tail.h"

#include "foundation/time/MonotonicClock.h"

#include <algorithm>

namespace vazu {

Tail::Tail() : m_lastMs(common::GetTime()) {}

void Tail::Update(bool moving, const map::Coordinate3D& position, float value)
{
   if (!moving) {
      return;
   }
   // Trimming comes before the push, so the size peaks at MaxPoints + 1.
   if (m_items.size() > MaxPoints) {
      m_items.pop_back();
   }
   const std::uint32_t now = common::GetTime();
   if (common::MsSince(m_lastMs, now) < IntervalMs) {
      return;
   }
   m_lastMs = now;
   m_items.push_front(Item{position, value});
}

Tail::Range Tail::GetTail(int seconds) const
{
   // 60 s gives 10 points, 11 s only one and thus an empty range.
   const long n = std::min(static_cast<long>(m_items.size()), static_cast<long>(seconds / 6));
   if (n < 2) {
      return {m_items.end(), m_items.end()};
   }
   return {m_items.begin(), m_items.begin() + n};
}

} // namespace vazu
