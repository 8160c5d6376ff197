#include "foundation/math/LinearScale.h"

#include <cmath>

namespace geometry {

LinearScale::LinearScale(float referenceValue, float referencePosition, float valueSpan, float positionSpan,
                         const common::Range<float>& range) noexcept
   : m_slope(positionSpan / valueSpan), m_range(range)
{
   // One rounding, so the reference value lands exactly where it was asked.
   m_offset = std::fma(-m_slope, referenceValue, referencePosition);
}

} // namespace geometry
