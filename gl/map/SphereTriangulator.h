#pragma once

#include "gl/Vertex.h"
#include "mapdata/geo/Sphere.h"

#include <cstdint>
#include <vector>

namespace map {
class BoundingRect;
}

namespace opengl {

// Lays a geographic rectangle onto the sphere as an (n + 1) x (n + 1) grid
// drawn as one triangle strip, texture u west to east, v south to north.
class SphereTriangulator
{
public:
   explicit SphereTriangulator(float radius = 1.0f) : m_sphere(radius) {}

   // v linear in latitude. False (vectors untouched) for an empty or
   // inverted rectangle or n below 1.
   bool Triangulate(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices,
                    std::vector<std::uint16_t>& indices, int n) const;
   // v linear in the Mercator ordinate, for images in Mercator projection.
   bool Triangulate2(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices,
                     std::vector<std::uint16_t>& indices, int n) const;

   // ln(tan(phi / 2 + pi / 4)).
   static double Mercator(double latitude) noexcept;
   // The largest grid whose vertices 16-bit indices still address.
   static constexpr int MaxN = 254;

private:
   bool Build(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices, std::vector<std::uint16_t>& indices,
              int n, bool mercator) const;

   map::Sphere m_sphere;
};

// Appends a strip to a list of strips drawn as one: a non-empty list first
// gets its last index and the strip's first (two degenerate triangles).
void MergeIndices(std::vector<std::uint16_t>& list, const std::vector<std::uint16_t>& strip);

} // namespace opengl
