#pragma once

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/Rect.h"

#include <vector>

namespace gui {

// Clips integer geometry against one axis-aligned rectangle (corners
// inclusive, expected normalised). The default clipper holds the null
// rectangle, outside of which everything lies.
class Clipper
{
public:
   // Position code bits; 0 is inside, borders included.
   static constexpr int Left = 1;
   static constexpr int Right = 2;
   static constexpr int Bottom = 4;
   static constexpr int Top = 8;

   Clipper() = default;
   explicit Clipper(const Rect& rect) : m_rect(rect) {}

   const Rect& GetRect() const noexcept { return m_rect; }

   int ComputePosCode(const Point& p) const noexcept;

   // The part of segment p1 -> p2 inside the rectangle as out1 -> out2; false
   // when it lies outside.
   bool Clip(const Point& p1, const Point& p2, Point& out1, Point& out2) const noexcept;
   // The part of the closed polygon inside; true when it has more than two
   // points.
   bool Clip(const Polygon& polygon, Polygon& output) const;
   // The pieces of an open polyline inside the rectangle.
   std::vector<Polygon> ClipPolyline(const Polygon& polyline) const;

   // Whether the line through p1 and p2 meets that side within its extent.
   bool TestIntersectionLeft(const Point& p1, const Point& p2) const noexcept;
   bool TestIntersectionRight(const Point& p1, const Point& p2) const noexcept;
   bool TestIntersectionBottom(const Point& p1, const Point& p2) const noexcept;
   bool TestIntersectionTop(const Point& p1, const Point& p2) const noexcept;

private:
   bool PassesSideTests(const Point& p1, const Point& p2, int code) const noexcept;

   Rect m_rect = Rect::Null();
};

} // namespace gui

namespace geometry {

// Liang-Barsky: the part [t0, t1] of the segment from (x, y) along (dx, dy)
// that lies in the box [left, right] x [low, high], borders included; false
// when none does.
bool ClipSegmentRange(double x, double y, double dx, double dy, double left, double right, double low, double high,
                      double& t0, double& t1) noexcept;

} // namespace geometry
