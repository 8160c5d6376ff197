#pragma once

#include "foundation/geometry/Point.h"

#include <cstdint>

namespace gui {

// A directed segment p1 -> p2.
struct Edge
{
   Point p1;
   Point p2;

   // GetIntersection result bits.
   static constexpr int Parallel = 1;   // no crossing (den 0, lines distinct)
   static constexpr int Coincident = 2; // the lines are one
   static constexpr int OnThis = 4;     // the crossing lies on this edge
   static constexpr int OnOther = 8;    // the crossing lies on the other edge

   constexpr Edge() = default;
   constexpr Edge(const Point& a, const Point& b) : p1(a), p2(b) {}
   friend constexpr bool operator==(const Edge&, const Edge&) = default;

   void Swap() noexcept;

   // (p - p1) x (p2 - p1): positive when p lies left of p1 -> p2 as seen on
   // the screen, negative right of it, 0 on the line. Saturates at the int64
   // range for coordinates far apart.
   std::int64_t GetRelPos(const Point& p) const noexcept;

   // Crossing of the two lines in 16.16 fixed point along this edge. Returns
   // 1 (parallel) or 2 (same line) with the point (0, 0), otherwise the bits
   // OnThis | OnOther telling on which segments the crossing lies (12: the
   // segments cross). Exact for every int32 coordinate.
   int GetIntersection(const Edge& other, Point& out) const noexcept;

   // Whether the two closed segments share a point (touching ends and
   // collinear overlap included).
   bool IsIntersection(const Edge& other) const noexcept;
};

} // namespace gui
