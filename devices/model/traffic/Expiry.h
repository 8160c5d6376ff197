#pragma once

#include "foundation/time/MonotonicClock.h"

#include <cstdint>
#include <vector>

namespace vazu::traffic {

// The expiry pass of the short lists (alarms, zones): at most one pass a
// period; a pass removes the items last updated more than maxAgeMs ago and
// keeps the order of the others. Items have a `time` in monotonic ms.
template <typename Item>
void RemoveExpired(std::vector<Item>& items, std::uint32_t& lastCheckMs, std::uint32_t periodMs, std::uint32_t maxAgeMs)
{
   const std::uint32_t now = common::GetTime();
   if (common::MsSince(lastCheckMs, now) <= periodMs) {
      return;
   }
   lastCheckMs = now;
   std::erase_if(items, [&](const Item& item) { return common::MsSince(item.time, now) > maxAgeMs; });
}

} // namespace vazu::traffic
