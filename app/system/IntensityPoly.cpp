/*
 * Fills an eleven-entry table once at construction, so that a lookup is only a clamp and an
 * integer division.
 */
#include "app/system/IntensityPoly.h"

#include <cmath>

namespace hw {

IntensityPoly::IntensityPoly(int low, int high, float exponent) noexcept
{
   for (int i = 0; i < 11; ++i) {
      const float step = std::pow(0.1f * static_cast<float>(i), exponent) * static_cast<float>(high - low);
      // Entry 0 equals low only for a positive exponent: pow(0, 0) is 1 and would give high.
      m_values[static_cast<std::size_t>(i)] = low + static_cast<std::int32_t>(std::lround(step));
   }
}

int IntensityPoly::Get(int percent) const noexcept
{
   if (percent < 1) {
      return m_values[0];
   }
   if (percent > 99) {
      return m_values[10];
   }
   // Halves up: 5 % is the first step, 95 % the last.
   return m_values[static_cast<std::size_t>((percent + 5) / 10)];
}

} // namespace hw
