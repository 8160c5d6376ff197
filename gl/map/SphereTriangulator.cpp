/*
 * Turns a longitude/latitude rectangle into a grid of points on the sphere and one triangle strip
 * over it. Both public variants share Build and differ only in how the texture's v runs with
 * latitude. MergeIndices joins separate strips in the same way Build links its rows.
 */
#include "gl/map/SphereTriangulator.h"

#include "mapdata/geo/BoundingRect.h"

#include <cmath>

namespace opengl {

namespace {

// The west edge wrapped into [-pi, pi): the fraction keeps the sign of lon.
float WrapWest(float lon) noexcept
{
   // fmod leaves a value within one turn either side of 0, so one correction is enough: 270
   // degrees becomes -90, and -270 becomes 90.
   float w = std::fmod(lon / map::TwoPi, 1.0f) * map::TwoPi;
   if (w < -map::Pi) {
      w += map::TwoPi;
   } else if (w >= map::Pi) {
      w -= map::TwoPi;
   }
   return w;
}

} // namespace

double SphereTriangulator::Mercator(double latitude) noexcept
{
   return std::log(std::tan(latitude / 2.0 + M_PI / 4.0));
}

bool SphereTriangulator::Triangulate(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices,
                                     std::vector<std::uint16_t>& indices, int n) const
{
   return Build(rect, vertices, indices, n, false);
}

bool SphereTriangulator::Triangulate2(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices,
                                      std::vector<std::uint16_t>& indices, int n) const
{
   return Build(rect, vertices, indices, n, true);
}

bool SphereTriangulator::Build(const map::BoundingRect& rect, std::vector<VertexTexture>& vertices,
                               std::vector<std::uint16_t>& indices, int n, bool mercator) const
{
   const float latMin = rect.GetLatitudeMin();
   const float latMax = rect.GetLatitudeMax();
   // Rejected before either list is touched, so on false both still hold what the caller passed.
   if (rect.GetLongitudeSpan() < 0 || latMax < latMin || n < 1 || n > MaxN) {
      return false;
   }
   const auto side = static_cast<std::size_t>(n) + 1;
   vertices.resize(side * side);
   // Only the west edge is wrapped; the columns run on from it. A patch from 170 degrees spanning
   // 20 ends at 190 and does not jump to -170 midway.
   const float west = WrapWest(rect.GetLongitude().start);
   const float dlon = rect.GetLongitudeSpan() / static_cast<float>(n);
   const float dlat = (latMax - latMin) / static_cast<float>(n);
   const double m0 = Mercator(latMin);
   const double mSpan = Mercator(latMax) - m0;
   for (int i = 0; i <= n; ++i) {
      const float lat = latMin + static_cast<float>(i) * dlat;
      float v = static_cast<float>(i) / static_cast<float>(n);
      if (mercator) {
         // Spaces v evenly in Mercator height: from 0 to 60 degrees, the row at 30 gets 0.549 /
         // 1.317 = 0.42, not 0.5. A rectangle without height would divide by zero and takes 0.
         v = mSpan != 0 ? static_cast<float>((Mercator(lat) - m0) / mSpan) : 0.0f;
      }
      for (int j = 0; j <= n; ++j) {
         VertexTexture& vt = vertices[static_cast<std::size_t>(i) * side + static_cast<std::size_t>(j)];
         float xyz[3];
         m_sphere.GetCartesianCoordinate(west + static_cast<float>(j) * dlon, lat, xyz);
         vt.x = xyz[0];
         vt.y = xyz[1];
         vt.z = xyz[2];
         vt.u = static_cast<float>(j) / static_cast<float>(n);
         vt.v = v;
      }
   }
   indices.clear();
   indices.reserve(static_cast<std::size_t>(2 * n * (n + 2)));
   const auto row = static_cast<std::uint16_t>(side);
   for (int r = 0; r < n; ++r) {
      const auto first = static_cast<std::uint16_t>(r * row);
      for (std::uint16_t c = 0; c <= n; ++c) {
         indices.push_back(static_cast<std::uint16_t>(first + c));
         indices.push_back(static_cast<std::uint16_t>(first + row + c));
      }
      // Two repeated indices link the rows through triangles without area. For n = 2 the strip is
      // 0 3 1 4 2 5, 5 3, 3 6 4 7 5 8; the even count per row keeps the winding.
      if (r + 1 < n) {
         indices.push_back(indices.back());
         indices.push_back(static_cast<std::uint16_t>(first + row));
      }
   }
   return true;
}

void MergeIndices(std::vector<std::uint16_t>& list, const std::vector<std::uint16_t>& strip)
{
   if (strip.empty()) {
      return;
   }
   // 0 1 2 3 and 4 5 6 7 become 0 1 2 3 3 4 4 5 6 7. The added strip keeps its winding only if the
   // list had an even length before.
   if (!list.empty()) {
      list.push_back(list.back());
      list.push_back(strip.front());
   }
   list.insert(list.end(), strip.begin(), strip.end());
}

} // namespace opengl
