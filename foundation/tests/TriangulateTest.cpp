/*
 * These tests check the triangulation of polygons with holes, on fixed shapes, random ones and
 * broken input. The first ring is the outer one and the others are holes; indices number the
 * points of all rings in sequence. Most tests hand the rings and the resulting indices to
 * ExpectExactCover instead of expecting particular triangles, since many triangulations are
 * equally right. Self-crossing and degenerate input has no such answer, so there mainly the index
 * count and range are checked. Random tests use fixed seeds and name the failing round.
 */
#include "foundation/geometry/EarTriangulator.h"
#include "foundation/geometry/Triangulate.h"
#include "foundation/tests/support/RandomPolygon.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using gui::Point;
using gui::Polygon;

namespace {

// A 20 x 20 square with a 10 x 10 hole, in 1e-7 degree.
std::vector<Polygon> SquareWithHole()
{
   // The two rings run in opposite directions; the orientation test below reverses them to get the
   // other combinations.
   return {Polygon{{{0, 0}, {200, 0}, {200, 200}, {0, 200}}}, Polygon{{{50, 50}, {50, 150}, {150, 150}, {150, 50}}}};
}

} // namespace

TEST(Triangulate, SquareWithSquareHole)
{
   const auto rings = SquareWithHole();
   std::vector<map::Coordinate2D> vertices;
   // Starts with leftover values, which the call must discard: the count of 24 below leaves no
   // room for them.
   std::vector<std::uint32_t> indices{99, 98};
   EXPECT_TRUE(geometry::TriangulateEC(rings, vertices, indices));
   ASSERT_EQ(vertices.size(), 8u);
   // A polygon with n points and h holes gives n + 2h - 2 triangles: 8 + 2 - 2 = 8, so 24 indices.
   ASSERT_EQ(indices.size(), 24u);
   EXPECT_EQ(std::set<std::uint32_t>(indices.begin(), indices.end()),
             (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
   for (std::size_t i = 0; i < 4; ++i) {
      // The hole's vertices follow the four outer ones, so its point i has index 4 + i.
      EXPECT_EQ(vertices[4 + i], geometry::ToCoordinate(rings[1][i]));
   }
   randompoly::ExpectExactCover(rings, indices);
}

TEST(Triangulate, DegreesToRadians)
{
   // Coordinates are whole numbers in units of 1e-7 degree, with x as the longitude: 150000000 is
   // 15 degrees, or 0.2617994 radians.
   const map::Coordinate2D c = geometry::ToCoordinate({150000000, 450000000});
   EXPECT_NEAR(c.longitude, 0.2617994f, 1e-7f);
   EXPECT_NEAR(c.latitude, 0.7853982f, 1e-7f);
   const map::Coordinate2D w = geometry::ToCoordinate({-1800000000, -900000000});
   // The tolerance is wider here because neighbouring floats near pi are already more than 2e-7
   // apart.
   EXPECT_NEAR(w.longitude, -3.1415927f, 1e-6f);
   EXPECT_NEAR(w.latitude, -1.5707964f, 1e-6f);
}

TEST(Triangulate, EmptyInputKeepsVerticesAndEmptiesIndices)
{
   // The vertices hold an entry beforehand to show that empty input leaves them alone, while old
   // indices are still cleared.
   std::vector<map::Coordinate2D> vertices{{1, 2}};
   std::vector<std::uint32_t> indices{1, 2, 3};
   EXPECT_TRUE(geometry::TriangulateEC({}, vertices, indices));
   EXPECT_EQ(vertices.size(), 1u);
   EXPECT_TRUE(indices.empty());
   // Filled again because the first call emptied it; otherwise the second check would prove
   // nothing.
   indices = {1, 2, 3};
   EXPECT_TRUE(geometry::Triangulate({}, vertices, indices));
   EXPECT_EQ(vertices.size(), 1u);
   EXPECT_TRUE(indices.empty());
}

TEST(Triangulate, EitherRingOrientation)
{
   // The two low bits choose which ring to reverse, so 0 to 3 cover all four combinations of
   // direction.
   for (int flips = 0; flips < 4; ++flips) {
      auto rings = SquareWithHole();
      if ((flips & 1) != 0) {
         rings[0].Reverse();
      }
      if ((flips & 2) != 0) {
         rings[1].Reverse();
      }
      SCOPED_TRACE(flips);
      randompoly::ExpectExactCover(rings, geometry::EarClip(rings));
   }
}

TEST(Triangulate, SingleRingByMinimumWeightKeepsTheVertexOrder)
{
   // Both diagonals of this four-sided ring lie inside it, so only their length decides: about
   // 100.5 from (0, 0) to (100, 10) against about 111.8 for the other.
   const Polygon ring{{{0, 0}, {100, 0}, {100, 10}, {0, 50}}};
   for (bool reversed : {false, true}) {
      Polygon r = ring;
      if (reversed) {
         r.Reverse();
      }
      std::vector<map::Coordinate2D> vertices;
      std::vector<std::uint32_t> indices;
      EXPECT_TRUE(geometry::Triangulate({r}, vertices, indices));
      ASSERT_EQ(vertices.size(), 4u);
      for (std::size_t i = 0; i < 4; ++i) {
         EXPECT_EQ(vertices[i], geometry::ToCoordinate(r[i]));
      }
      ASSERT_EQ(indices.size(), 6u);
      for (std::uint32_t i : indices) {
         EXPECT_LT(i, 4u);
      }
      // The shorter diagonal joins (0, 0) and (100, 10).
      const std::uint32_t a = reversed ? 3 : 0;
      // Reversing turns the point order round, so (0, 0) moves from index 0 to 3 and (100, 10)
      // from 2 to 1.
      const std::uint32_t c = reversed ? 1 : 2;
      for (std::size_t t = 0; t < 6; t += 3) {
         // Each three indices form a triangle. Both triangles must contain both ends of the chosen
         // diagonal, in whatever order they are listed.
         const std::set<std::uint32_t> tri(indices.begin() + static_cast<long>(t),
                                           indices.begin() + static_cast<long>(t) + 3);
         EXPECT_TRUE(tri.count(a) == 1 && tri.count(c) == 1);
      }
   }
}

TEST(Triangulate, LargeSingleRingGoesToEarClipping)
{
   std::mt19937 rng(7);
   const Polygon ring = randompoly::StarRing(rng, 0, 0, 5000, 100000, 2000, false);
   std::vector<map::Coordinate2D> vertices;
   std::vector<std::uint32_t> indices;
   EXPECT_TRUE(geometry::Triangulate({ring}, vertices, indices));
   // The output has one vertex for each ring point, none added or dropped.
   EXPECT_EQ(vertices.size(), ring.GetCount());
   randompoly::ExpectExactCover({ring}, indices);
}

TEST(Triangulate, RandomPolygonsWithHolesAreCoveredExactly)
{
   std::mt19937 rng(1143);
   for (int round = 0; round < 1000; ++round) {
      const double r = round % 3 == 0 ? 1.0e9 : 1.0e5; // both arithmetic widths
      // The third argument runs from 3 to 202 and the fourth from 0 to 16. Their periods 200 and
      // 17 share no factor, so no pair of values repeats within the 1000 rounds.
      const auto rings = randompoly::PolygonWithHoles(rng, r, 3 + round % 200, round % 17, round % 2 == 0);
      SCOPED_TRACE(round);
      randompoly::ExpectExactCover(rings, geometry::EarClip(rings));
      // A fatal failure inside the helper returns only from the helper. Without this check the
      // loop would go on and bury the first failing round under later ones.
      if (HasFatalFailure()) {
         return;
      }
   }
}

TEST(Triangulate, GridsOfHolesWithSharedCoordinates)
{
   // Square holes in a grid: many holes share their rightmost x and lie
   // level with the straight corners of the outer ring.
   std::mt19937 rng(1431);
   // Used for two choices: whether a cell gets a hole, about 60 of 100, and whether that hole is
   // reversed, about 36 of 100.
   std::bernoulli_distribution take(0.6);
   for (int round = 0; round < 40; ++round) {
      // Each side's loop leaves out its far corner, which the next loop adds, so no point appears
      // twice. The ring has 40 points, and all but the four corners lie on straight sides.
      Polygon outer;
      for (int x = 0; x < 100; x += 10) {
         outer.Append({x, 0});
      }
      for (int y = 0; y < 100; y += 10) {
         outer.Append({100, y});
      }
      for (int x = 100; x > 0; x -= 10) {
         outer.Append({x, 100});
      }
      for (int y = 100; y > 0; y -= 10) {
         outer.Append({0, y});
      }
      std::vector<Polygon> rings{outer};
      for (int i = 0; i < 10; ++i) {
         for (int j = 0; j < 10; ++j) {
            if (take(rng)) {
               const int x = 10 * i;
               const int y = 10 * j;
               // The diamond stays 2 units inside its 10 x 10 cell, so holes never touch each
               // other or the outer ring. All holes with the same i have their rightmost point at
               // x + 8.
               Polygon hole{{{x + 2, y + 5}, {x + 5, y + 2}, {x + 8, y + 5}, {x + 5, y + 8}}};
               if (take(rng)) {
                  hole.Reverse();
               }
               rings.push_back(hole);
            }
         }
      }
      SCOPED_TRACE(round);
      randompoly::ExpectExactCover(rings, geometry::EarClip(rings));
      if (HasFatalFailure()) {
         return;
      }
   }
}

TEST(Triangulate, HolesTouchingTheBridgeLine)
{
   // Holes in a column share the x of their rightmost points, and a hole's
   // rightmost point lies level with outer vertices: the bridges must pick
   // the right copy of an outer vertex used twice.
   std::vector<Polygon> rings{Polygon{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}};
   for (int k = 0; k < 4; ++k) {
      // The squares start at y = 10, 32, 54 and 76 and are 10 high, so 12 units stay free between
      // them.
      const int y = 10 + 22 * k;
      rings.push_back(Polygon{{{40, y}, {40, y + 10}, {60, y + 10}, {60, y}}});
   }
   // Stands to the right of the column and spans y from 45 to 55, so a level line going right from
   // the corner (60, 54) meets this hole before the outer ring.
   rings.push_back(Polygon{{{70, 45}, {70, 55}, {80, 50}}});
   randompoly::ExpectExactCover(rings, geometry::EarClip(rings));
   // Two holes bridged to the same outer corner.
   const std::vector<Polygon> corner{Polygon{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
                                     Polygon{{{80, 80}, {90, 90}, {90, 85}}}, Polygon{{{80, 85}, {85, 90}, {80, 90}}}};
   randompoly::ExpectExactCover(corner, geometry::EarClip(corner));
}

TEST(Triangulate, RandomSelfCrossingInputEnds)
{
   // Scribbles: rings of random points, crossing themselves and each other.
   std::mt19937 rng(11430);
   std::uniform_int_distribution<int> coord(-50, 50);
   // Zero is included, so some rings are empty, and the outer ring can be one of them.
   std::uniform_int_distribution<int> count(0, 30);
   for (int round = 0; round < 500; ++round) {
      std::vector<Polygon> rings(1 + round % 4);
      std::size_t n = 0;
      for (Polygon& r : rings) {
         const int k = count(rng);
         for (int i = 0; i < k; ++i) {
            r.Append({coord(rng), coord(rng)});
         }
         n += r.GetCount();
      }
      const auto indices = geometry::EarClip(rings);
      ASSERT_EQ(indices.size() % 3, 0u);
      // Crossing rings have no exact cover to compare with, so the triangle count is only bounded:
      // two rings of 10 points allow at most 20 + 4 = 24. The bound catches output that grows out
      // of proportion to the input.
      ASSERT_LE(indices.size() / 3, n + 2 * rings.size());
      for (std::uint32_t i : indices) {
         // When all rings are empty n is 0, and then any index at all would fail.
         ASSERT_LT(i, n);
      }
   }
}

TEST(Triangulate, DegenerateInputNeverCrashes)
{
   // Each entry is one polygon, outer ring first. The last entry is used again by its index, 12,
   // after the loop, so a case inserted before it would shift that number.
   const std::vector<std::vector<Polygon>> cases{
      {Polygon{}},
      {Polygon{{{0, 0}, {1, 1}}}},
      {Polygon{{{0, 0}, {5, 5}, {10, 10}, {3, 3}}}},                                                  // all on one line
      {Polygon{{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}},                                                    // one point
      {Polygon{{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}}}},                     // repeated points
      {Polygon{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}},                                                // bow tie
      {Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, Polygon{{{2, 2}, {4, 4}, {6, 6}}}},             // flat hole
      {Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, Polygon{{{20, 2}, {22, 2}, {22, 4}}}},          // hole outside
      {Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, Polygon{{{-5, 2}, {15, 2}, {15, 4}, {-5, 4}}}}, // hole across
      {Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, Polygon{{{2, 2}, {8, 2}, {8, 8}}},
       Polygon{{{2, 2}, {8, 2}, {8, 8}}}},
      {Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, Polygon{}, Polygon{{{1, 1}}}},
      {Polygon{{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, -5}, {5, 15}}}},
      {Polygon{{{-2147483647 - 1, -2147483647 - 1},
                {2147483647, -2147483647 - 1},
                {2147483647, 2147483647},
                {-2147483647 - 1, 2147483647}}},
       Polygon{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}},
   };
   for (std::size_t c = 0; c < cases.size(); ++c) {
      std::size_t n = 0;
      for (const Polygon& r : cases[c]) {
         n += r.GetCount();
      }
      std::vector<map::Coordinate2D> vertices;
      std::vector<std::uint32_t> indices;
      EXPECT_TRUE(geometry::TriangulateEC(cases[c], vertices, indices));
      // Every input point must keep its vertex, repeated and useless ones included, or the indices
      // would no longer match the rings.
      EXPECT_EQ(vertices.size(), n) << c;
      EXPECT_EQ(indices.size() % 3, 0u) << c;
      for (std::uint32_t i : indices) {
         EXPECT_LT(i, n) << c;
      }
   }
   // The full int32 square with a hole is still covered exactly.
   randompoly::ExpectExactCover(cases[12], geometry::EarClip(cases[12]));
}

TEST(Triangulate, HolesBridgedToTheSameOuterCorner)
{
   // Both holes' bridges end at the outer corner (19, 2); the second must
   // take the copy of that corner whose angle holds it.
   const std::vector<Polygon> rings{Polygon{{{-28, -32}, {-8, 27}, {46, 10}, {19, 2}}},
                                    Polygon{{{11, 4}, {6, -2}, {8, -3}}}, Polygon{{{-1, 12}, {-2, 11}, {1, 10}}}};
   // The sign of DoubleArea depends on the ring's direction, so the sizes are compared without it.
   const auto abs = [](randompoly::Int128 a) { return a < 0 ? -a : a; };
   // Guards the test data against edits: the doubled areas are 2984 for the outer ring and 17 and
   // 4 for the holes, and 2984 - 17 - 4 = 2963.
   EXPECT_TRUE(abs(randompoly::DoubleArea(rings[0])) - abs(randompoly::DoubleArea(rings[1]))
                  - abs(randompoly::DoubleArea(rings[2]))
               == 2963);
   const auto indices = geometry::EarClip(rings);
   // Ten points and two holes give 10 + 2 * 2 - 2 = 12 triangles.
   EXPECT_EQ(indices.size(), 12u * 3);
   randompoly::ExpectExactCover(rings, indices);
}

TEST(Triangulate, RingsOfHalfAUnitAreKept)
{
   // Doubled area 1: a lone half-unit triangle, and as a hole.
   const Polygon tiny{{{0, 0}, {1, 0}, {0, 1}}};
   // The smallest triangle possible on whole coordinates must not be taken for a flat one and
   // dropped.
   EXPECT_EQ(geometry::EarClip({tiny}).size(), 3u);
   const std::vector<Polygon> withHole{Polygon{{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}},
                                       Polygon{{{0, 0}, {1, 0}, {0, 1}}}};
   randompoly::ExpectExactCover(withHole, geometry::EarClip(withHole));
}

namespace {

// Whether the rings form a valid polygon with holes: no point twice, and no
// two edges meeting except neighbours at their shared end.
bool IsValidPolygon(const std::vector<Polygon>& rings)
{
   // Ring and index are stored with the end points so that neighbouring edges can be recognised
   // when pairs are compared.
   struct Edge
   {
      Point a, b;
      std::size_t ring, index;
   };
   std::vector<Edge> edges;
   // Shared by all rings, so a point that two rings have in common is refused just like one
   // repeated within a ring.
   std::set<std::pair<std::int32_t, std::int32_t>> seen;
   for (std::size_t r = 0; r < rings.size(); ++r) {
      const std::size_t n = rings[r].GetCount();
      for (std::size_t i = 0; i < n; ++i) {
         if (!seen.insert({rings[r][i].x, rings[r][i].y}).second) {
            return false;
         }
         // The remainder joins the last point to the first and so closes the ring.
         edges.push_back({rings[r][i], rings[r][(i + 1) % n], r, i});
      }
   }
   // Reduced to -1, 0 or 1 so that two results can be multiplied without overflow, however large
   // the cross products are.
   const auto sign = [](const Point& a, const Point& b, const Point& c) {
      const auto v = randompoly::Cross(a, b, c);
      return (v > 0) - (v < 0);
   };
   // Only tests the box around a and b, which is enough just when p is already known to lie on
   // their line. Every call therefore checks for a zero sign first.
   const auto onSegment = [](const Point& a, const Point& b, const Point& p) {
      return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
          && p.y <= std::max(a.y, b.y);
   };
   for (std::size_t i = 0; i < edges.size(); ++i) {
      for (std::size_t j = i + 1; j < edges.size(); ++j) {
         const Edge& e = edges[i];
         const Edge& f = edges[j];
         const std::size_t n = rings[e.ring].GetCount();
         // The remainder also makes the last and the first edge of a ring neighbours: with n = 4,
         // index 3 is followed by 0.
         const bool neighbours = e.ring == f.ring && ((e.index + 1) % n == f.index || (f.index + 1) % n == e.index);
         const int d1 = sign(e.a, e.b, f.a);
         const int d2 = sign(e.a, e.b, f.b);
         const int d3 = sign(f.a, f.b, e.a);
         const int d4 = sign(f.a, f.b, e.b);
         // A true crossing has the ends of each edge strictly on opposite sides of the other, as
         // with (0,0)-(2,2) and (0,2)-(2,0). Edges that merely touch give a zero and are left to
         // the test further down.
         if (d1 * d2 < 0 && d3 * d4 < 0) {
            return false;
         }
         if (neighbours) {
            // Neighbours share an end point, which the touch test below would otherwise report for
            // every ring.
            continue;
         }
         // A zero sign puts an end point on the other edge's line, and the box test then tells
         // whether it lies on the edge itself. This also catches edges that overlap along one
         // line.
         if ((d1 == 0 && onSegment(e.a, e.b, f.a)) || (d2 == 0 && onSegment(e.a, e.b, f.b))
             || (d3 == 0 && onSegment(f.a, f.b, e.a)) || (d4 == 0 && onSegment(f.a, f.b, e.b))) {
            return false;
         }
      }
   }
   return true;
}

} // namespace

TEST(Triangulate, RandomSmallPolygonsWithManyHolesShareBridgeCorners)
{
   // Small coordinates make rays from the holes hit outer corners exactly
   // and several bridges end at one corner.
   std::mt19937 rng(2207);
   int checked = 0;
   for (int round = 0; round < 3000; ++round) {
      const auto rings = randompoly::PolygonWithHoles(rng, 160.0, 4 + round % 9, 3 + round % 8, round % 2 == 0);
      // At this small size the generated rings can touch or repeat a point. An exact cover is only
      // expected of valid polygons, so other rounds are skipped.
      if (!IsValidPolygon(rings)) {
         continue;
      }
      ++checked;
      SCOPED_TRACE(round);
      randompoly::ExpectExactCover(rings, geometry::EarClip(rings));
      // HasFailure also reports non-fatal failures, so the loop stops at the first bad polygon of
      // either kind.
      if (HasFatalFailure() || HasFailure()) {
         return;
      }
   }
   // Keeps the test from passing by skipping: more than 1000 of the 3000 rounds must have produced
   // a valid polygon.
   EXPECT_GT(checked, 1000);
}
