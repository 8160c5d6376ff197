#pragma once

#include "foundation/units/Range.h"

namespace geometry {

// Maps values linearly to screen positions: position = offset + slope * v.
// The range is kept for the users' clamping.
class LinearScale
{
public:
   LinearScale() = default;
   // The reference value sits at its position; a value span of valueSpan
   // covers positionSpan on the screen.
   LinearScale(float referenceValue, float referencePosition, float valueSpan, float positionSpan,
               const common::Range<float>& range) noexcept;

   float GetOffset() const noexcept { return m_offset; }
   float GetSlope() const noexcept { return m_slope; }
   const common::Range<float>& GetRange() const noexcept { return m_range; }

   float GetPosition(float value) const noexcept { return m_offset + m_slope * value; }

private:
   float m_offset = 0.0f;
   float m_slope = 1.0f;
   common::Range<float> m_range{};
};

} // namespace geometry
