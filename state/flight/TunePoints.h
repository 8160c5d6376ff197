#pragma once

#include "foundation/units/Range.h"

#include <array>
#include <cstdint>
#include <vector>

namespace autopilot {

// The sample ring of the autopilot tuning chart: the newest 128 samples of a
// loop (value and reference).
class TunePoints
{
public:
   static constexpr std::uint32_t Capacity = 128;
   // Fewer samples than this draw nothing.
   static constexpr int MinPoints = 6;

   struct Point
   {
      float a = 0;
      float b = 0;
      friend bool operator==(const Point&, const Point&) = default;
   };

   void SetSpan(float span) noexcept { m_span = span; }
   float GetSpan() const noexcept { return m_span; }
   void Clear() noexcept;
   // Appends a sample; the oldest goes when the ring is full.
   void Add(Point point) noexcept;
   std::uint32_t GetCount() const noexcept { return m_count; }

   // The n newest samples, oldest first, and the range to draw them in. In
   // angular mode both values are made relative to the newest first value and
   // wrapped into [-pi, pi). Nothing below six samples.
   void GetVectorAndRange(bool angular, int n, std::vector<Point>& points, common::Range<float>& range) const;

private:
   float m_span = 0;
   std::uint32_t m_start = 0;
   std::uint32_t m_count = 0;
   std::array<Point, Capacity> m_ring{};
};

} // namespace autopilot
