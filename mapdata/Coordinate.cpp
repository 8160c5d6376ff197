/*
 * Checks coordinates in radians and measures short distances in metres, with free functions that
 * keep no state.
 */
#include "mapdata/Coordinate.h"

#include <algorithm>
#include <cmath>

namespace map {

// The longitude range is half open in effect: -pi passes but +pi as a float does not, so the
// antimeridian has one valid form.
bool IsValid(const Coordinate2D& c) noexcept
{
   return c.longitude >= -3.1415927f && c.longitude <= 3.1415925f && c.latitude >= -1.5707964f
       && c.latitude <= 1.5707963f;
}

bool IsToleranceZero(const Coordinate2D& c, float tolerance) noexcept
{
   return std::max(std::fabs(c.longitude), std::fabs(c.latitude)) < tolerance;
}

float GetDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept
{
   constexpr float Pi = 3.1415927f;
   float dLon = b.longitude - a.longitude;
   // Takes the short way across the antimeridian: from 3.1 to -3.1 the difference is -6.2, which
   // becomes about 0.083.
   if (dLon > Pi) {
      dLon -= 2 * Pi;
   } else if (dLon < -Pi) {
      dLon += 2 * Pi;
   }
   const float dx = dLon * std::cos(0.5f * (a.latitude + b.latitude)) * EarthRadius;
   const float dy = (b.latitude - a.latitude) * EarthRadius;
   return std::hypot(dx, dy);
}

} // namespace map
