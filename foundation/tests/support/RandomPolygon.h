#pragma once

// Random simple polygons with holes for the triangulation tests, and an
// exact check that a list of triangles covers such a polygon.

#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/Wide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace randompoly {

using Int128 = gui::detail::Int128;

// A ring around (cx, cy) with strictly increasing angles (so it is simple)
// and radii in [rMin, rMax]; all coordinates even, and with collinear set,
// some edge midpoints are added as straight corners.
inline gui::Polygon StarRing(std::mt19937& rng, std::int64_t cx, std::int64_t cy, double rMin, double rMax, int n,
                             bool collinear)
{
   std::uniform_real_distribution<double> jitter(0.1, 0.9);
   std::uniform_real_distribution<double> radius(rMin, rMax);
   std::bernoulli_distribution midpoint(collinear ? 0.2 : 0.0);
   std::vector<gui::Point> pts;
   for (int k = 0; k < n; ++k) {
      const double a = 2 * std::numbers::pi * (k + jitter(rng)) / n;
      const double r = radius(rng);
      pts.emplace_back(static_cast<std::int32_t>(2 * std::llround((cx + r * std::cos(a)) / 2)),
                       static_cast<std::int32_t>(2 * std::llround((cy + r * std::sin(a)) / 2)));
   }
   gui::Polygon ring;
   for (int k = 0; k < n; ++k) {
      const gui::Point& a = pts[k];
      const gui::Point& b = pts[(k + 1) % n];
      ring.Append(a);
      if (midpoint(rng)) {
         ring.Append({static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
                      static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)});
      }
   }
   return ring;
}

// An outer star ring of radius up to r around the origin and up to
// maxHoles star holes in separate cells well inside it; each ring in a
// random orientation.
inline std::vector<gui::Polygon> PolygonWithHoles(std::mt19937& rng, double r, int outerPoints, int maxHoles,
                                                  bool collinear)
{
   std::vector<gui::Polygon> rings;
   // Twelve points or more keep every outer edge beyond 0.53 r from the
   // centre, clear of the holes within 0.5 r.
   rings.push_back(StarRing(rng, 0, 0, 0.6 * r, r, maxHoles > 0 ? std::max(outerPoints, 12) : outerPoints, collinear));
   const int grid = 4;
   const double cell = 0.7 * r / grid;
   std::vector<int> cells(grid * grid);
   for (int i = 0; i < grid * grid; ++i) {
      cells[i] = i;
   }
   std::shuffle(cells.begin(), cells.end(), rng);
   std::uniform_int_distribution<int> holes(0, maxHoles);
   std::uniform_int_distribution<int> holePoints(3, 12);
   const int h = holes(rng);
   for (int i = 0; i < h && i < grid * grid; ++i) {
      const double cx = -0.35 * r + (cells[i] % grid + 0.5) * cell;
      const double cy = -0.35 * r + (cells[i] / grid + 0.5) * cell;
      rings.push_back(
         StarRing(rng, std::llround(cx), std::llround(cy), 0.2 * cell, 0.45 * cell, holePoints(rng), collinear));
   }
   std::bernoulli_distribution flip(0.5);
   for (gui::Polygon& ring : rings) {
      if (flip(rng)) {
         ring.Reverse();
      }
   }
   return rings;
}

inline Int128 Cross(const gui::Point& a, const gui::Point& b, const gui::Point& c)
{
   return gui::detail::Cross(a, b, c);
}

// Twice the signed area (positive: clockwise on the screen).
inline Int128 DoubleArea(const gui::Polygon& ring)
{
   Int128 sum = 0;
   for (std::size_t i = 0; i < ring.GetCount(); ++i) {
      const gui::Point& a = ring[i];
      const gui::Point& b = ring[(i + 1) % ring.GetCount()];
      sum += Int128{a.x} * b.y - Int128{a.y} * b.x;
   }
   return sum;
}

// The triangles cover the polygon exactly: n + 2h - 2 of them, all turning
// clockwise on the screen, their areas summing to the polygon's, every ring
// edge used once in the ring's outward sense and every other edge shared by
// two triangles in opposite senses.
inline void ExpectExactCover(const std::vector<gui::Polygon>& rings, const std::vector<std::uint32_t>& indices)
{
   std::vector<gui::Point> all;
   for (const gui::Polygon& r : rings) {
      all.insert(all.end(), r.begin(), r.end());
   }
   const std::size_t holes = rings.size() - 1;
   ASSERT_EQ(indices.size() % 3, 0u);
   ASSERT_EQ(indices.size() / 3, all.size() + 2 * holes - 2);
   Int128 expected = DoubleArea(rings[0]) < 0 ? -DoubleArea(rings[0]) : DoubleArea(rings[0]);
   for (std::size_t h = 1; h < rings.size(); ++h) {
      const Int128 a = DoubleArea(rings[h]);
      expected -= a < 0 ? -a : a;
   }
   Int128 covered = 0;
   std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
   for (std::size_t t = 0; t < indices.size(); t += 3) {
      for (int k = 0; k < 3; ++k) {
         ASSERT_LT(indices[t + k], all.size());
      }
      const Int128 c = Cross(all[indices[t]], all[indices[t + 1]], all[indices[t + 2]]);
      ASSERT_GT(c, 0) << "triangle " << t / 3 << " is flat or turned";
      covered += c;
      for (int k = 0; k < 3; ++k) {
         ++edges[{indices[t + k], indices[t + (k + 1) % 3]}];
      }
   }
   EXPECT_TRUE(covered == expected) << "covered " << static_cast<double>(covered) << " of "
                                    << static_cast<double>(expected);
   std::uint32_t base = 0;
   for (std::size_t r = 0; r < rings.size(); ++r) {
      const auto n = static_cast<std::uint32_t>(rings[r].GetCount());
      const bool forward = (DoubleArea(rings[r]) > 0) == (r == 0);
      for (std::uint32_t i = 0; i < n; ++i) {
         const std::uint32_t a = base + i;
         const std::uint32_t b = base + (i + 1) % n;
         const auto key = forward ? std::make_pair(a, b) : std::make_pair(b, a);
         ASSERT_EQ(edges[key], 1) << "ring " << r << " edge " << i;
         --edges[key];
      }
      base += n;
   }
   for (const auto& [edge, count] : edges) {
      if (count != 0) {
         const auto reverse = edges.find({edge.second, edge.first});
         EXPECT_EQ(count, reverse == edges.end() ? 0 : reverse->second) << edge.first << "-" << edge.second;
      }
   }
}

} // namespace randompoly
