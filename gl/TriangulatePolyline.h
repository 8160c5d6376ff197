#pragma once

#include "foundation/geometry/Coordinate2D.h"
#include "foundation/geometry/Vector2D.h"

#include <array>
#include <vector>

// Wide polylines as triangle strips: even points on the edge the segment
// normal n = t (-u.y, u.x) points to, odd points on the other edge.
namespace opengl {

using Point2D = geometry::Vector2D<float>;

// The strip points around one corner: miter, bevel or turn-back.
class TriangulatePolylineVertex2D
{
public:
   void Triangulate(const Point2D& previous, const Point2D& corner, const Point2D& next);

   void SetHalfWidth(float t) noexcept { m_halfWidth = t; }
   int GetCount() const noexcept { return m_count; }
   const Point2D& GetPoint(int i) const { return m_points[static_cast<std::size_t>(i)]; }

protected:
   float m_halfWidth = 0;
   int m_count = -1;
   std::array<Point2D, 7> m_points{};
};

// A polyline in the plane. Repeated points (zero-length segments) are
// skipped; fewer than two distinct points give no strip.
class TriangulatePolyline2D : public TriangulatePolylineVertex2D
{
public:
   std::vector<Point2D> Triangulate(const std::vector<Point2D>& points, float width, bool caps);
};

// A polyline of geographic coordinates, widened in a flat-earth projection
// around each corner; the width is an angle of arc.
class TriangulateSpherePolyline : public TriangulatePolylineVertex2D
{
public:
   std::vector<map::Coordinate2D> Triangulate(const std::vector<map::Coordinate2D>& points, float width, bool caps);
};

} // namespace opengl
