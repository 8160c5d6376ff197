#pragma once

#include "foundation/time/MonotonicClock.h"

#include <cstdint>

namespace panel::item::utils {

// Every blinking element follows this bit of the monotonic millisecond
// clock: 1024 ms with it set, 1024 ms with it clear.
inline constexpr std::uint32_t BlinkBit = 0x400;

// The half of the cycle with the bit set (a red value shows red, a torque
// arrow hides).
inline bool IsBlinkBitSet() noexcept
{
   return (common::GetMonotonicMs() & BlinkBit) != 0;
}

} // namespace panel::item::utils
