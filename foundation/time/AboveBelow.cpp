/*
 * Switches sides only after more than m_holdMs without a sample on the current side, since each
 * such sample renews m_lastMs; the first sample decides at once.
 */
#include "foundation/time/AboveBelow.h"

#include "foundation/time/MonotonicClock.h"

namespace common {

void AboveBelow::Update(float value, float threshold, std::uint32_t nowMs) noexcept
{
   const Side side = value >= threshold ? Side::Above : Side::Below;
   if (m_side == Side::Undecided || side == m_side) {
      m_side = side;
      m_lastMs = nowMs;
      return;
   }
   if (MsSince(m_lastMs, nowMs) > m_holdMs) {
      m_side = side;
      m_lastMs = nowMs;
   }
}

} // namespace common
