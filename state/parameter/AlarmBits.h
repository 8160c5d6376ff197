#pragma once

#include <cstdint>

namespace vazu::alarms {

// Conditions of an alarm, a bit set: in the band alarm settings the set that
// must all hold; offered to an alarm as the set holding now. 8 is never set
// by the model.
enum class ConditionBit : std::uint16_t
{
   None = 0,
   Always = 1, // also the "enabled" switch of band alarms
   Flying = 2,
   EngineRunning = 4,
   RotorTurning = 16,
   CollectiveRaised = 32,
};

// External signals an alarm drives, a bit set.
enum class SignalBit : std::uint16_t
{
   None = 0,
   Raise = 1, // the external warning signal while the alarm is active
};

constexpr ConditionBit operator|(ConditionBit a, ConditionBit b) noexcept
{
   return static_cast<ConditionBit>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr ConditionBit operator&(ConditionBit a, ConditionBit b) noexcept
{
   return static_cast<ConditionBit>(static_cast<std::uint16_t>(a) & static_cast<std::uint16_t>(b));
}
constexpr SignalBit operator|(SignalBit a, SignalBit b) noexcept
{
   return static_cast<SignalBit>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr SignalBit operator&(SignalBit a, SignalBit b) noexcept
{
   return static_cast<SignalBit>(static_cast<std::uint16_t>(a) & static_cast<std::uint16_t>(b));
}

} // namespace vazu::alarms
