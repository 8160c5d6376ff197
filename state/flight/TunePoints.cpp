/*
 * Keeps the latest point pairs in a ring and prepares them for plotting with a matching value
 * range. Add overwrites the oldest pair once the ring is full, and GetVectorAndRange walks the
 * newest n from old to new.
 */
#include "state/flight/TunePoints.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float Pi = 3.1415927f;

// Maps an angle difference into -Pi up to but not including Pi: 10 rad leaves 3.72 after whole
// turns are removed, then becomes -2.57.
float WrapSigned(float d) noexcept
{
   const float q = d / TwoPi;
   d = (q - std::trunc(q)) * TwoPi;
   if (d < -Pi) {
      d += TwoPi;
   } else if (d >= Pi) {
      d -= TwoPi;
   }
   return d;
}

} // namespace

void TunePoints::Clear() noexcept
{
   m_start = 0;
   m_count = 0;
}

void TunePoints::Add(Point point) noexcept
{
   if (m_count < Capacity) {
      m_ring[(m_start + m_count) % Capacity] = point;
      ++m_count;
   } else {
      // In a full ring the oldest slot is also the next to write, so the start moves on after the
      // write.
      m_ring[m_start] = point;
      m_start = (m_start + 1) % Capacity;
   }
}

void TunePoints::GetVectorAndRange(bool angular, int n, std::vector<Point>& points, common::Range<float>& range) const
{
   points.clear();
   range = {0.0f, 0.0f};
   // The cap also keeps the loop's unsigned start index from wrapping below zero.
   n = std::min(n, static_cast<int>(m_count));
   if (n < MinPoints) {
      return;
   }
   const auto at = [this](std::uint32_t k) -> const Point& { return m_ring[(m_start + k) % Capacity]; };
   const float newest = at(m_count - 1).a;
   float smallest = 0;
   float largest = 0;
   bool first = true;
   const auto track = [&](float v) {
      if (first) {
         smallest = largest = v;
         first = false;
      } else {
         smallest = std::min(smallest, v);
         largest = std::max(largest, v);
      }
   };
   points.reserve(static_cast<std::size_t>(n));
   for (std::uint32_t k = m_count - static_cast<std::uint32_t>(n); k < m_count; ++k) {
      const Point& p = at(k);
      if (angular) {
         // Angles are plotted relative to the newest a, so a track crossing the wrap point stays
         // continuous.
         const Point q{WrapSigned(p.a - newest), WrapSigned(p.b - newest)};
         points.push_back(q);
         track(q.a);
         track(q.b);
      } else {
         points.push_back(p);
         const float lo = newest - 1.5f * m_span;
         const float hi = newest + 1.5f * m_span;
         // Only the range is limited, not the stored point: with newest 100 and span 10, a value
         // of 130 counts as 115, giving 90 to 115 if nothing lies lower.
         track(std::max(lo, std::min(p.a, hi)));
         track(std::max(lo, std::min(p.b, hi)));
      }
   }
   if (angular) {
      range = {std::min(-m_span, smallest), std::max(m_span, largest)};
   } else {
      range = {std::min(newest - m_span, smallest), std::max(newest + m_span, largest)};
   }
}

} // namespace autopilot
