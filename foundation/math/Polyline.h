#pragma once

namespace common {

// A piecewise-linear function y(x) over two tables the caller owns and keeps
// alive: count ascending x values and count y values, count at least 2.
class InterpolatePolyline
{
public:
   InterpolatePolyline() = default;
   InterpolatePolyline(const float* x, const float* y, int count) noexcept { SetPolyline(x, y, count); }

   void SetPolyline(const float* x, const float* y, int count) noexcept
   {
      m_x = x;
      m_y = y;
      m_count = count;
   }

   int GetCount() const noexcept { return m_count; }

   // Linear on the chosen segment, extrapolated past both ends. NaN without
   // tables; the only y with a single point.
   float CalcY(float x) const noexcept;
   // The end y outside the x range, otherwise CalcY.
   float CalcClampedY(float x) const noexcept;

private:
   const float* m_x = nullptr;
   const float* m_y = nullptr;
   int m_count = 0;
};

} // namespace common
