#pragma once

#include "foundation/geometry/Vector2D.h"

#include <cmath>

namespace geometry {

// An arc about a centre: start angle and span in radians (a negative span
// runs clockwise on the screen). With yUp set the point at angle a lies at
// (x + r cos a, y - r sin a), so growing angles turn counter-clockwise on the
// screen; cleared, at (x + r cos a, y + r sin a).
template <typename T>
struct Arc2D
{
   T x = 0;
   T y = 0;
   T radius = 0;
   T start = 0;
   T span = 0;
   bool yUp = true;

   Vector2D<T> GetPoint(T angle, T r) const
   {
      const T s = yUp ? -std::sin(angle) : std::sin(angle);
      return {x + r * std::cos(angle), y + r * s};
   }
};

} // namespace geometry
