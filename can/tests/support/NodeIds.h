#pragma once

#include <cstdint>

namespace cantest {

// The display's node number on the bus in these tests.
inline constexpr std::uint8_t Display = 200;

} // namespace cantest
