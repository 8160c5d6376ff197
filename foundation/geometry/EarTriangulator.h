#pragma once

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polygon.h"

#include <cstdint>
#include <vector>

namespace geometry {

// Ear clipping of an integer polygon with holes: the holes are bridged into
// the outer ring (each bridge to a vertex the hole's rightmost point sees),
// then ears are clipped with exact integer predicates. Rings may come in
// either orientation; rings of fewer than three points or zero area are left
// out. A simple polygon with n points and h holes gives n + 2h - 2
// triangles that cover it exactly, all turning like the outer ring made
// clockwise on the screen. Degenerate or self-crossing input gives fewer
// triangles, never a crash.
//
// Indices refer to the points of all rings concatenated in input order.
std::vector<std::uint32_t> EarClip(const std::vector<gui::Polygon>& rings);

} // namespace geometry
