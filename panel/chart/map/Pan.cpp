/*
 * Derives the pan mode from the time of the last activity alone, without a timer or flag: ending
 * it moves that time back beyond the time-out.
 */
#include "panel/chart/map/Pan.h"

#include "foundation/time/MonotonicClock.h"

#include <algorithm>

namespace panel::chart {

// The age starts at 60001 ms, just past the limit.
Pan::Pan() : m_lastActivity(common::GetTime() - static_cast<std::uint32_t>(DefaultTimeoutMs) - 1u) {}

void Pan::SetActive(float height)
{
   m_savedHeight = height;
   m_lastActivity = common::GetTime();
}

void Pan::SetInactive()
{
   m_lastActivity = common::GetTime() - static_cast<std::uint32_t>(m_timeout) - 1u;
}

std::int32_t Pan::GetAge() const
{
   // The age as a difference modulo 2^32, so the clock's wrap does not end
   // or revive the mode.
   return static_cast<std::int32_t>(common::MsSince(m_lastActivity, common::GetTime()));
}

bool Pan::IsActive() const
{
   const std::int32_t age = GetAge();
   return age >= 0 && age < m_timeout;
}

bool Pan::KeepActive()
{
   // Checked before the refresh, so an expired pan is not revived.
   if (!IsActive()) {
      return false;
   }
   m_lastActivity = common::GetTime();
   return true;
}

float Pan::GetTimeoutFactor() const
{
   // At 15000 of 60000 ms this gives 0.75.
   const float f = 1.0f - static_cast<float>(GetAge()) / static_cast<float>(m_timeout);
   return std::clamp(f, 0.0f, 1.0f);
}

} // namespace panel::chart
