#pragma once

#include "mapdata/geo/MapBase.h"

#include <vector>

namespace map::path_profile {

// Distance along a path to image x: the whole path always spans the image
// width. Owns its vectors; movable.
class HorizontalMapping
{
public:
   // One projection of a coordinate onto the path.
   struct XPL
   {
      float x = 0;          // pixels
      float crossTrack = 0; // m, positive left of the course
      unsigned leg = 0;     // the leg starts at the path point of this index
   };

   HorizontalMapping() = default;
   HorizontalMapping(std::vector<map::Coordinate3D> path, float width);

   // width > 0, a path, and a distance for every path point.
   bool IsValid() const noexcept;
   // The coordinate projected onto the leg (not limited to it), as x.
   float CoorToXLegOnly(unsigned leg, const map::Coordinate2D& c) const noexcept;
   // Every place where the coordinate projects onto the path within maxCross
   // metres; with minSpacing > 0 places closer than that (pixels) after a
   // kept one are dropped.
   std::vector<XPL> CoorToX(const map::Coordinate2D& c, float minSpacing, float maxCross) const;
   // The point at a distance along the path and the index of its leg.
   std::pair<map::Coordinate3D, unsigned> LToCoor(float distance) const noexcept;

   const std::vector<map::Coordinate3D>& GetPath() const noexcept { return m_path; }
   // m along the path from its first point; the last is the total length.
   const std::vector<float>& GetDistances() const noexcept { return m_distances; }
   float GetTotalLength() const noexcept { return m_distances.empty() ? 0.0f : m_distances.back(); }
   float GetWidth() const noexcept { return m_width; }

private:
   std::vector<map::Coordinate3D> m_path;
   std::vector<float> m_distances;
   float m_width = 0;
};

// Altitude (m) to image y.
struct AltitudeMapping
{
   float scale = -1; // pixels per metre, negative: up is smaller y
   float offset = 0; // pixels

   float ToY(float altitude) const noexcept { return altitude * scale + offset; }
   float ToAltitude(float y) const noexcept { return (y - offset) / scale; }
};

} // namespace map::path_profile
