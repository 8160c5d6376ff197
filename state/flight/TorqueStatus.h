#pragma once

#include <cstdint>

namespace vazu::autopilot {

// A servo's torque class, as the torque arrows show it.
enum class TorqueStatus : std::uint8_t
{
   StrongNegative = 0,
   ModerateNegative = 1,
   None = 2,
   ModeratePositive = 3,
   StrongPositive = 4,
};

} // namespace vazu::autopilot
