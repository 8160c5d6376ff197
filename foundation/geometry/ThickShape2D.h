#pragma once

#include "foundation/geometry/Vector2D.h"

// The thick shapes of instrument scales: an arc of a ring and a straight
// bar. Plain values; the drawing code reads their fields.
namespace geometry {

// Angles in radians, growing clockwise on the screen (y down).
template <typename T>
struct ThickArc2D
{
   T x = 0; // centre
   T y = 0;
   T radius = 0;
   T start = 0;
   T span = 0;
   bool counterClockwise = false;
   T halfThickness = 0;
};

// From (x, y) along the vector (dx, dy) to the end.
template <typename T>
struct ThickLineSegment2D
{
   T x = 0;
   T y = 0;
   T dx = 0;
   T dy = 0;
   T halfThickness = 0;

   // The point at the relative position t (0 start, 1 end).
   constexpr Vector2D<T> GetPoint(T t) const { return {x + t * dx, y + t * dy}; }
};

} // namespace geometry
