/*
 * Turns rings of integer points into radian vertices and triangle indices by one of two routes.
 * Triangulate gives one small ring to the partition library and hands other input, or a failure
 * there, to TriangulateEC. Both routes append through AppendVertices in ring order, so an index is
 * a point's position in that order, without the count of vertices already present.
 */
#include "foundation/geometry/Triangulate.h"

#include "foundation/geometry/EarTriangulator.h"
#include "foundation/geometry/Partition.h"

namespace geometry {

// An x of 900000000 becomes 90 degrees, then about 1.5708 radians.
map::Coordinate2D ToCoordinate(const gui::Point& p) noexcept
{
   constexpr float Pi = 3.1415927f;
   const float lon = static_cast<float>(p.x) / 1e7f * Pi / 180.0f;
   const float lat = static_cast<float>(p.y) / 1e7f * Pi / 180.0f;
   return {lon, lat};
}

namespace {

void AppendVertices(const std::vector<gui::Polygon>& rings, std::vector<map::Coordinate2D>& vertices)
{
   std::size_t count = 0;
   for (const gui::Polygon& r : rings) {
      count += r.GetCount();
   }
   vertices.reserve(vertices.size() + count);
   for (const gui::Polygon& r : rings) {
      for (const gui::Point& p : r) {
         vertices.push_back(ToCoordinate(p));
      }
   }
}

} // namespace

bool TriangulateEC(const std::vector<gui::Polygon>& rings, std::vector<map::Coordinate2D>& vertices,
                   std::vector<std::uint32_t>& indices)
{
   indices = EarClip(rings);
   AppendVertices(rings, vertices);
   return true;
}

bool Triangulate(const std::vector<gui::Polygon>& rings, std::vector<map::Coordinate2D>& vertices,
                 std::vector<std::uint32_t>& indices)
{
   if (rings.size() != 1 || rings[0].GetCount() > MaxOptimalRing) {
      return TriangulateEC(rings, vertices, indices);
   }
   const gui::Polygon& ring = rings[0];
   TPPLPoly poly;
   poly.Init(static_cast<long>(ring.GetCount()));
   for (std::size_t i = 0; i < ring.GetCount(); ++i) {
      const map::Coordinate2D c = ToCoordinate(ring[i]);
      poly[static_cast<long>(i)] = {c.longitude, c.latitude, static_cast<int>(i)};
   }
   // Triangulate_OPT expects counter-clockwise points, so other rings are reversed. Each point
   // carries its input position as id, which keeps the indices matched to the unreversed vertices.
   if (poly.GetOrientation() <= 0) {
      poly.Invert();
   }
   TPPLPolyList triangles;
   // The fallback returns before AppendVertices below, since TriangulateEC appends the vertices
   // itself and they would otherwise go in twice.
   if (TPPLPartition{}.Triangulate_OPT(poly, &triangles) == 0) {
      return TriangulateEC(rings, vertices, indices);
   }
   AppendVertices(rings, vertices);
   indices.clear();
   indices.reserve(triangles.size() * 3);
   for (const TPPLPoly& t : triangles) {
      for (const TPPLPoint& p : t.GetPoints()) {
         indices.push_back(static_cast<std::uint32_t>(p.id));
      }
   }
   return true;
}

} // namespace geometry
