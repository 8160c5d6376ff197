#pragma once

#include "foundation/time/MonotonicClock.h"

#include <cstdint>

namespace common {

// The one freshness rule of every live value: fresh while it is younger than
// this many milliseconds; a value this old or older is shown invalid (the
// cross), never as a number, and the same by every reader (a needle, the
// status bar, a lamp, an alarm). Readers with a limit of their own (colours,
// fuel) keep theirs.
inline constexpr std::uint32_t FreshMs = 2500;

constexpr bool IsFresh(std::uint32_t ageMs) noexcept
{
   return ageMs < FreshMs;
}

// A stamp taken at `stamp` is fresh at `now`, across the 32-bit wrap.
constexpr bool IsFreshStamp(std::uint32_t stamp, std::uint32_t now) noexcept
{
   return IsFresh(now - stamp);
}

} // namespace common
