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

// The torque a servo reports as a signed 4-bit number (the low nibble of
// value): -8..-5 strong, -4 and -3 moderate, -2..2 none.
constexpr TorqueStatus ToTorqueStatus(std::uint32_t value) noexcept
{
   const int nibble = static_cast<int>(value & 0xFu);
   const int t = nibble >= 8 ? nibble - 16 : nibble;
   if (t <= -5) {
      return TorqueStatus::StrongNegative;
   }
   if (t <= -3) {
      return TorqueStatus::ModerateNegative;
   }
   if (t <= 2) {
      return TorqueStatus::None;
   }
   if (t <= 4) {
      return TorqueStatus::ModeratePositive;
   }
   return TorqueStatus::StrongPositive;
}

} // namespace vazu::autopilot
