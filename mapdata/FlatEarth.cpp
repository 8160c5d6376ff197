/*
 * Converts between radians and metres around one origin. SetOrigin stores the origin with the
 * cosine of its latitude, and both directions use that same east scale, which makes them inverses
 * until wrapping or clamping steps in.
 */
#include "mapdata/FlatEarth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace map {

void FlatEarth::SetOrigin(float longitude, float latitude)
{
   m_lon0 = longitude;
   m_lat0 = latitude;
   // Must be renewed with every change of m_lat0, or the east scale would belong to the old
   // origin.
   m_cosLat0 = std::cos(latitude);
}

FlatPoint FlatEarth::GetFlatFromWGS(float longitude, float latitude) const
{
   return {(longitude - m_lon0) * m_cosLat0 * EarthRadius, (latitude - m_lat0) * EarthRadius};
}

Coordinate2D FlatEarth::GetWGSFromFlat(float x, float y) const
{
   constexpr float Pi = std::numbers::pi_v<float>;
   // At a pole the east scale vanishes; keep the longitude of the origin.
   float lon = m_cosLat0 > 1e-7f ? m_lon0 + x / (m_cosLat0 * EarthRadius) : m_lon0;
   if (lon > Pi || lon < -Pi) {
      // Subtracts the nearest whole number of turns: 3.2 becomes about -3.083.
      lon = std::remainder(lon, 2 * Pi);
   }
   const float lat = std::clamp(m_lat0 + y / EarthRadius, -Pi / 2, Pi / 2);
   return {lon, lat};
}

} // namespace map
