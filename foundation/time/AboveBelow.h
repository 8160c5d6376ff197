#pragma once

#include <cstdint>

namespace common {

// A debounced threshold detector: the side changes only when the value has
// stayed on the other side for longer than the hold time since the last
// sample on the current side. Above means value >= threshold.
class AboveBelow
{
public:
   enum class Side : std::uint8_t
   {
      Undecided = 0,
      Below = 1,
      Above = 2,
   };

   explicit AboveBelow(std::uint16_t holdMs = 0) noexcept : m_holdMs(holdMs) {}

   void Update(float value, float threshold, std::uint32_t nowMs) noexcept;

   Side GetSide() const noexcept { return m_side; }
   bool IsAbove() const noexcept { return m_side == Side::Above; }
   bool IsBelow() const noexcept { return m_side == Side::Below; }
   std::uint16_t GetHoldMs() const noexcept { return m_holdMs; }
   void SetHoldMs(std::uint16_t ms) noexcept { m_holdMs = ms; }

private:
   std::uint32_t m_lastMs = 0;
   Side m_side = Side::Undecided;
   std::uint16_t m_holdMs;
};

} // namespace common
