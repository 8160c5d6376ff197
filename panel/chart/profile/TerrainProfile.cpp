/*
 * Collects terrain samples leg by leg and turns them into a pixel polygon that can be drawn and
 * queried. Append comes first, in leg order, while y is in metres; ConvertToPixCloseRingAndLock
 * then runs once, and only after it do the line queries return samples. The stored samples and
 * their known flags run in parallel up to the two closing corners.
 */
#include "panel/chart/profile/TerrainProfile.h"

#include <algorithm>
#include <cmath>

namespace map::path_profile {

void TerrainProfile::Append(unsigned leg, const HorizontalMapping& mapping,
                            const std::vector<map::Coordinate3D>& points, const std::vector<bool>& known)
{
   if (m_locked) {
      return;
   }
   for (std::size_t i = 0; i < points.size(); ++i) {
      const bool isKnown = known.empty() || (i < known.size() && known[i]);
      if (isKnown) {
         // Taken before the skip below, so a known first point of a later leg counts towards the
         // range though it is not stored again.
         m_minimum = std::min(m_minimum, points[i].altitude);
         m_maximum = std::max(m_maximum, points[i].altitude);
      }
      // The first point of a later leg repeats the previous leg's last one.
      if (i == 0 && !m_ring.empty()) {
         continue;
      }
      const float x = std::round(mapping.CoorToXLegOnly(leg, points[i]) * 100.0f) / 100.0f;
      m_ring.emplace_back(x, points[i].altitude);
      m_known.push_back(isKnown);
   }
}

void TerrainProfile::ConvertToPixCloseRingAndLock(const AltitudeMapping& altitude, float width, float height)
{
   if (m_locked) {
      return;
   }
   for (std::size_t i = 0; i < m_ring.size(); ++i) {
      m_ring[i].setY(m_known[i] ? altitude.ToY(static_cast<float>(m_ring[i].y())) : height);
   }
   // Counted before the corners go in, which keeps them out of GetLine and the searches by x: the
   // last corner jumps back to x = 0.
   m_lineCount = m_ring.size();
   m_ring.emplace_back(width, height);
   m_ring.emplace_back(0, height);
   m_locked = true;
}

std::span<const QPointF> TerrainProfile::GetLine() const noexcept
{
   return {m_ring.data(), m_lineCount};
}

QPointF TerrainProfile::GetLinePoint(float x) const noexcept
{
   const std::span<const QPointF> line = GetLine();
   if (line.empty()) {
      return {x, 0};
   }
   const auto it = std::lower_bound(line.begin(), line.end(), x, [](const QPointF& p, float v) { return p.x() < v; });
   if (it == line.end()) {
      return line.back();
   }
   // Between (10, 100) and (20, 80), x = 15 gives t = 0.5 and y = 90. Before the first sample,
   // that sample is returned with its own x.
   if (it != line.begin() && it->x() > x) {
      const QPointF& a = *(it - 1);
      const QPointF& b = *it;
      const double t = (x - a.x()) / (b.x() - a.x());
      return {x, a.y() + t * (b.y() - a.y())};
   }
   return *it;
}

std::span<const QPointF> TerrainProfile::GetSegmentInside(float x0, float x1) const noexcept
{
   const std::span<const QPointF> line = GetLine();
   const auto first = std::upper_bound(line.begin(), line.end(), x0,
                                       [](float v, const QPointF& p) { return v < p.x(); });
   // Searching from first keeps last from falling before it, so x1 <= x0 gives an empty span.
   auto last = std::lower_bound(first, line.end(), x1, [](const QPointF& p, float v) { return p.x() < v; });
   return {first, last};
}

std::vector<std::pair<float, float>> TerrainProfile::GetUnknownRanges(float width) const
{
   std::vector<std::pair<float, float>> ranges;
   const std::size_t n = std::min(m_lineCount == 0 ? m_ring.size() : m_lineCount, m_known.size());
   std::size_t i = 0;
   while (i < n) {
      if (m_known[i]) {
         ++i;
         continue;
      }
      std::size_t j = i;
      while (j < n && !m_known[j]) {
         ++j;
      }
      // Samples at 0, 10, 20 and 30 with only the outer two known give one range, 0 to 30.
      const float from = i == 0 ? 0.0f : static_cast<float>(m_ring[i - 1].x());
      const float to = j == n ? width : static_cast<float>(m_ring[j].x());
      ranges.emplace_back(from, to);
      i = j;
   }
   return ranges;
}

} // namespace map::path_profile
