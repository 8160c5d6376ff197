#pragma once

#include "mapdata/geo/MapBase.h"
#include "panel/chart/profile/HorizontalMapping.h"

#include <QPointF>

#include <span>
#include <utility>
#include <vector>

namespace map::path_profile {

// The terrain under a path: samples by increasing x, first with y in metres,
// then (locked) in pixels, closed into a polygon along the image bottom.
// Samples where the terrain is not known are kept apart: they lie on the
// image bottom and are not counted in the minimum and maximum, so that an
// unknown stretch never shows as low ground.
class TerrainProfile
{
public:
   static constexpr float NoMinimum = 3.4028235e38f;

   // The leg's points with their altitudes and, per point, whether the
   // terrain there is known (empty: all known). Ignored once locked.
   void Append(unsigned leg, const HorizontalMapping& mapping, const std::vector<map::Coordinate3D>& points,
               const std::vector<bool>& known = {});
   void ConvertToPixCloseRingAndLock(const AltitudeMapping& altitude, float width, float height);

   // Over the known samples; {NoMinimum, -NoMinimum} when there are none.
   std::pair<float, float> GetMinMaxAltitude() const noexcept { return {m_minimum, m_maximum}; }
   bool HasKnownTerrain() const noexcept { return m_minimum <= m_maximum; }
   const std::vector<QPointF>& GetRing() const noexcept { return m_ring; }
   std::span<const QPointF> GetLine() const noexcept;
   // The terrain line at x, interpolated between samples.
   QPointF GetLinePoint(float x) const noexcept;
   // The samples with x0 < x < x1, in order.
   std::span<const QPointF> GetSegmentInside(float x0, float x1) const noexcept;
   // The x ranges where the terrain is not known, from the last known
   // sample before to the first known one after (the image edges at the
   // ends).
   std::vector<std::pair<float, float>> GetUnknownRanges(float width) const;

private:
   std::vector<QPointF> m_ring;
   std::vector<bool> m_known;
   std::size_t m_lineCount = 0;
   float m_minimum = NoMinimum;
   float m_maximum = -NoMinimum;
   bool m_locked = false;
};

} // namespace map::path_profile
