#pragma once

#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <cstdint>

namespace common {

// A value with the monotonic millisecond time it was taken. One made without
// a value is stamped 25000 ms in the past, so every reader sees it as stale.
template <typename T>
struct StampedValue
{
   static constexpr std::uint32_t NeverReceivedAgeMs = 25000;

   T value{};
   std::uint32_t ms = GetTime() - NeverReceivedAgeMs;

   StampedValue() = default;
   StampedValue(const T& v, std::uint32_t stamp) : value(v), ms(stamp) {}

   std::uint32_t GetAge(std::uint32_t now = GetTime()) const noexcept { return MsSince(ms, now); }

   bool IsFresh(std::uint32_t now = GetTime()) const noexcept { return common::IsFresh(GetAge(now)); }
};

} // namespace common
