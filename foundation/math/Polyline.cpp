/*
 * Evaluates a line through table points: CalcY picks a segment and extends it past the ends, while
 * CalcClampedY handles the ends itself and leaves the inside to CalcY.
 */
#include "foundation/math/Polyline.h"

#include <limits>

namespace common {

float InterpolatePolyline::CalcY(float x) const noexcept
{
   if (m_x == nullptr || m_y == nullptr || m_count <= 0)
      return std::numeric_limits<float>::quiet_NaN();
   if (m_count == 1)
      return m_y[0];

   // The first segment whose end reaches x; the last one when none does.
   int i = m_count - 2;
   if (m_count < 3)
      i = 0;
   else
      for (int k = 0; k <= m_count - 3; ++k)
         if (m_x[k + 1] >= x) {
            // An x equal to an inner point takes the segment that ends there: for points 0, 10,
            // 20, x = 10 uses the first.
            i = k;
            break;
         }

   const float x0 = m_x[i];
   const float x1 = m_x[i + 1];
   const float y0 = m_y[i];
   const float y1 = m_y[i + 1];
   return (y1 - y0) * (x - x0) / (x1 - x0) + y0;
}

float InterpolatePolyline::CalcClampedY(float x) const noexcept
{
   if (m_x == nullptr || m_y == nullptr || m_count <= 0)
      return std::numeric_limits<float>::quiet_NaN();
   if (x <= m_x[0])
      return m_y[0];
   if (x >= m_x[m_count - 1])
      return m_y[m_count - 1];
   return CalcY(x);
}

} // namespace common
