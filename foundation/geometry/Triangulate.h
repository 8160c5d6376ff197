#pragma once

#include "foundation/geometry/Coordinate2D.h"
#include "foundation/geometry/Polygon.h"

#include <cstdint>
#include <vector>

// Filled map areas: one outer ring and any number of holes of integer points
// in 1e-7 degree (x longitude, y latitude), triangulated into map
// coordinates in radians and triangle indices.
namespace geometry {

// Appends the vertices of every ring in input order (ring 0 point by point,
// then ring 1, ...) and replaces the indices with three per triangle,
// counted from the first vertex appended. A simple polygon with n points and
// h holes gives n + 2h - 2 triangles, in either ring orientation; degenerate
// input gives fewer or none. Always true.
bool TriangulateEC(const std::vector<gui::Polygon>& rings, std::vector<map::Coordinate2D>& vertices,
                   std::vector<std::uint32_t>& indices);

// A single ring by the minimum-weight triangulation (rings up to
// MaxOptimalRing points); everything else by TriangulateEC.
bool Triangulate(const std::vector<gui::Polygon>& rings, std::vector<map::Coordinate2D>& vertices,
                 std::vector<std::uint32_t>& indices);

// Above this a single ring is not given to the cubic minimum-weight method:
// its time and its n x n table would stall the map worker.
inline constexpr std::size_t MaxOptimalRing = 200;

// 1e-7 degree to radians, in single precision in this order: / 1e7, * pi, / 180.
map::Coordinate2D ToCoordinate(const gui::Point& p) noexcept;

} // namespace geometry
