/*
 * Checks the triangulations and convex partitions of TPPLPartition on small hand-made shapes and
 * on random polygons. The helpers build polygons whose point ids tell where a corner came from,
 * and measure the result by signed area, piece count and convexity. Outer rings must run
 * counterclockwise and holes clockwise, so the areas of all rings add up to the area to be
 * covered. An exhaustive search supplies the true minimum for the optimal convex partition. The
 * partition methods return 1 on success and 0 on refusal, and append pieces to the given list,
 * hence the clear calls between them.
 */
#include "foundation/geometry/Partition.h"
#include "foundation/tests/support/RandomPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using geometry::TPPLPartition;
using geometry::TPPLPoint;
using geometry::TPPLPoly;
using geometry::TPPLPolyList;

namespace {

// Each point's id is its index in the list, so a test can name the corners of a resulting piece.
TPPLPoly Poly(std::initializer_list<std::pair<double, double>> pts, bool hole = false)
{
   TPPLPoly p;
   p.Init(static_cast<long>(pts.size()));
   int id = 0;
   for (const auto& [x, y] : pts) {
      p[id] = {x, y, id};
      ++id;
   }
   p.SetHole(hole);
   return p;
}

// Ids go on from firstId so that several rings can share one numbering. The orientation is set
// after the points are filled in, since it is worked out from them; reversing the ring moves the
// ids with their points.
TPPLPoly FromRing(const gui::Polygon& ring, int firstId, int orientation, bool hole)
{
   TPPLPoly p;
   p.Init(static_cast<long>(ring.GetCount()));
   for (std::size_t i = 0; i < ring.GetCount(); ++i) {
      p[static_cast<long>(i)] = {static_cast<double>(ring[i].x), static_cast<double>(ring[i].y),
                                 firstId + static_cast<int>(i)};
   }
   p.SetOrientation(orientation);
   p.SetHole(hole);
   return p;
}

// Half the sum of the cross products of neighbouring points. The result is positive for a
// counterclockwise ring and negative for a clockwise one, so it checks orientation as well as
// size.
double Area(const TPPLPoly& p)
{
   double a = 0;
   for (long i = 0; i < p.GetNumPoints(); ++i) {
      const TPPLPoint& u = p[i];
      // The modulo adds the closing edge from the last point to the first.
      const TPPLPoint& v = p[(i + 1) % p.GetNumPoints()];
      a += u.x * v.y - u.y * v.x;
   }
   return a / 2;
}

// Signed areas are added, so a missing piece, an overlap or a piece turned the wrong way shifts
// the total.
double Area(const TPPLPolyList& list)
{
   double a = 0;
   for (const TPPLPoly& p : list) {
      a += Area(p);
   }
   return a;
}

// Looks for reflex corners instead of demanding IsConvex at each one, because IsConvex is false
// for a straight corner and such corners are allowed in a piece. The area test then rules out
// clockwise and flat pieces.
bool IsConvexPiece(const TPPLPoly& p)
{
   for (long i = 0; i < p.GetNumPoints(); ++i) {
      const long n = p.GetNumPoints();
      if (TPPLPartition::IsReflex(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) {
         return false;
      }
   }
   return Area(p) > 0;
}

// Shared between tests and therefore const; a test that needs the clockwise form copies it first.
const TPPLPoly SquarePoly = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
// An L of three unit squares; one reflex corner at (1, 1).
const TPPLPoly LShape = Poly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});

// The fewest convex pieces by brute force: the smallest set of pairwise
// non-crossing diagonals that splits every corner into angles of at most
// 180 degrees.
std::size_t FewestConvexPieces(const TPPLPoly& poly)
{
   // Collects all valid diagonals first, then tries sets of them that do not cross. The cost grows
   // exponentially with the number of diagonals, so this is meant for small polygons without
   // holes.
   const long n = poly.GetNumPoints();
   std::vector<std::pair<long, long>> diagonals;
   for (long i = 0; i < n; ++i) {
      for (long j = i + 2; j < n; ++j) {
         // The first and last corner are neighbours across the closing edge, so they form a side
         // and not a diagonal.
         if (i == 0 && j == n - 1) {
            continue;
         }
         // The diagonal must leave into the interior at both ends. One that runs outside the
         // polygon may cross no side at all, so the crossing test below would not reject it.
         bool ok = TPPLPartition::InCone(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n], poly[j])
                && TPPLPartition::InCone(poly[(j + n - 1) % n], poly[j], poly[(j + 1) % n], poly[i]);
         for (long k = 0; k < n && ok; ++k) {
            // Sides that meet the diagonal at its own ends do not count, as Intersects gives 0 for
            // a shared end.
            ok = TPPLPartition::Intersects(poly[i], poly[j], poly[k], poly[(k + 1) % n]) == 0;
         }
         if (ok) {
            diagonals.emplace_back(i, j);
         }
      }
   }
   // At each corner, sorts the directions of the two sides and the chosen diagonals and checks
   // each gap between neighbours. In LShape the corner (1, 1) spans 270 degrees; the diagonal to
   // (0, 0) cuts it into 135 and 135, which passes.
   const auto cornersConvex = [&](const std::vector<std::pair<long, long>>& set) {
      for (long v = 0; v < n; ++v) {
         const TPPLPoint& p = poly[v];
         const auto angle = [&](const TPPLPoint& q) { return std::atan2(q.y - p.y, q.x - p.x); };
         // Angles are measured from the side to the next corner. In a counterclockwise ring the
         // interior then sweeps from 0 up to the side to the previous corner.
         const double start = angle(poly[(v + 1) % n]);
         const auto rel = [&](const TPPLPoint& q) {
            double a = angle(q) - start;
            // atan2 jumps at 180 degrees, so a negative difference gets a full turn added to keep
            // the cuts in sweep order.
            while (a < 0) {
               a += 2 * std::numbers::pi;
            }
            return a;
         };
         std::vector<double> cuts{0, rel(poly[(v + n - 1) % n])};
         for (const auto& [a, b] : set) {
            if (a == v || b == v) {
               cuts.push_back(rel(poly[a == v ? b : a]));
            }
         }
         std::sort(cuts.begin(), cuts.end());
         for (std::size_t k = 1; k < cuts.size(); ++k) {
            // The tolerance lets a gap of exactly 180 degrees pass despite rounding.
            if (cuts[k] - cuts[k - 1] > std::numbers::pi + 1e-9) {
               return false;
            }
         }
      }
      return true;
   };
   std::vector<std::pair<long, long>> set;
   // A safe starting bound: a full triangulation has n - 2 pieces, so a better answer is found for
   // a simple polygon.
   std::size_t best = static_cast<std::size_t>(n);
   // The lambda receives itself as an argument because it cannot call itself by name.
   const auto search = [&](auto&& self, std::size_t from) -> void {
      // k diagonals that do not cross make k + 1 pieces, so a set that cannot beat the best is
      // dropped here.
      if (set.size() + 1 >= best) {
         return;
      }
      if (cornersConvex(set)) {
         best = set.size() + 1;
         // Adding more diagonals to a set that already works would only raise the count.
         return;
      }
      // Starting at from tries each set once, in rising order of index, and not in every
      // permutation.
      for (std::size_t d = from; d < diagonals.size(); ++d) {
         bool crosses = false;
         for (const auto& [a, b] : set) {
            crosses = crosses
                   || TPPLPartition::Intersects(poly[a], poly[b], poly[diagonals[d].first], poly[diagonals[d].second])
                         != 0;
         }
         if (!crosses) {
            set.push_back(diagonals[d]);
            self(self, d + 1);
            // Restores the set before the next diagonal is tried.
            set.pop_back();
         }
      }
   };
   search(search, 0);
   return best;
}

} // namespace

TEST(Partition, OrientationAndPredicates)
{
   EXPECT_EQ(SquarePoly.GetOrientation(), 1);
   TPPLPoly cw = SquarePoly;
   cw.Invert();
   EXPECT_EQ(cw.GetOrientation(), -1);
   cw.SetOrientation(1);
   EXPECT_EQ(cw.GetOrientation(), 1);
   TPPLPoly flat = Poly({{0, 0}, {1, 1}, {2, 2}});
   const TPPLPoly before = flat;
   // The three points lie on one line, so there is no orientation to change and the order must
   // stay.
   flat.SetOrientation(1);
   EXPECT_EQ(flat.GetPoints()[0].id, before.GetPoints()[0].id);
   EXPECT_EQ(flat.GetPoints()[0], before.GetPoints()[0]);
   EXPECT_EQ(TPPLPoly{}.GetOrientation(), 0);

   const TPPLPoint a{0, 0, 0}, b{10, 0, 0}, c{0, 10, 0};
   EXPECT_TRUE(TPPLPartition::IsConvex(a, b, c));
   EXPECT_TRUE(TPPLPartition::IsReflex(a, c, b));
   // A straight corner is not convex: the test is strict.
   EXPECT_FALSE(TPPLPartition::IsConvex(a, b, TPPLPoint{20, 0, 0}));
   EXPECT_TRUE(TPPLPartition::IsInside(a, b, c, TPPLPoint{5, 0, 0})); // on a side
   // The slanted side is x + y = 10, and 6 + 6 = 12 lies beyond it.
   EXPECT_FALSE(TPPLPartition::IsInside(a, b, c, TPPLPoint{6, 6, 0}));
   EXPECT_EQ(TPPLPartition::Intersects(a, b, b, c), 0); // shared end
   EXPECT_EQ(TPPLPartition::Intersects(a, TPPLPoint{10, 10, 0}, b, c), 1);
   EXPECT_EQ(TPPLPartition::Intersects(a, b, TPPLPoint{0, 1, 0}, TPPLPoint{10, 1, 0}), 0);
   EXPECT_TRUE(TPPLPartition::Below(TPPLPoint{5, 0, 0}, TPPLPoint{0, 1, 0}));
   // At equal y the smaller x counts as below, which gives points at the same height a definite
   // order.
   EXPECT_TRUE(TPPLPartition::Below(TPPLPoint{0, 1, 0}, TPPLPoint{5, 1, 0}));
   // A zero vector has no length to divide by, and must give 0 and not NaN.
   EXPECT_EQ(TPPLPartition::Normalize(TPPLPoint{0, 0, 3}).x, 0);
}

TEST(Partition, EarClippingBasics)
{
   TPPLPartition pp;
   TPPLPolyList tris;
   ASSERT_EQ(pp.Triangulate_EC(SquarePoly, &tris), 1);
   ASSERT_EQ(tris.size(), 2u);
   // Equal corners: the lowest index is the first ear.
   EXPECT_EQ(tris.front()[0].id, 3);
   EXPECT_EQ(tris.front()[1].id, 0);
   EXPECT_EQ(tris.front()[2].id, 1);
   EXPECT_DOUBLE_EQ(Area(tris), 100);

   TPPLPoly cw = SquarePoly;
   cw.Invert();
   tris.clear();
   // Clockwise input is refused, and nothing is added to the list.
   EXPECT_EQ(pp.Triangulate_EC(cw, &tris), 0);
   EXPECT_TRUE(tris.empty());

   const TPPLPoly triangle = Poly({{0, 0}, {4, 0}, {0, 3}});
   ASSERT_EQ(pp.Triangulate_EC(triangle, &tris), 1);
   ASSERT_EQ(tris.size(), 1u);
   EXPECT_EQ(tris.front()[2].id, 2);
   EXPECT_EQ(pp.Triangulate_EC(Poly({{0, 0}, {4, 0}}), &tris), 0);
}

TEST(Partition, EarClippingSkipsAnEarWithAVertexOnItsChord)
{
   // (2, 2) lies on the chord (0, 0)-(4, 4) of the corner at (4, 0).
   const TPPLPoly notch = Poly({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
   TPPLPolyList tris;
   ASSERT_EQ(TPPLPartition{}.Triangulate_EC(notch, &tris), 1);
   ASSERT_EQ(tris.size(), 3u);
   for (const TPPLPoly& t : tris) {
      // Cutting off the corner at (4, 0) would leave (2, 2) touching the new side.
      EXPECT_FALSE(t[0].id == 0 && t[1].id == 1 && t[2].id == 2);
      EXPECT_GT(Area(t), 0);
   }
   // The 4 by 4 square less the notch with base 4 and height 2: 16 - 4 = 12.
   EXPECT_DOUBLE_EQ(Area(tris), 12);
}

TEST(Partition, HolesAreBridged)
{
   // The hole is listed clockwise, so its area counts as -16 and the total is 100 - 16 = 84.
   const TPPLPolyList polys{SquarePoly, Poly({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, true)};
   TPPLPartition pp;
   TPPLPolyList joined;
   ASSERT_EQ(pp.RemoveHoles(polys, &joined), 1);
   ASSERT_EQ(joined.size(), 1u);
   // The bridge is walked in both directions, so its two end points appear twice: 4 + 4 + 2 = 10.
   // Ten corners then give 10 - 2 = 8 triangles below.
   EXPECT_EQ(joined.front().GetNumPoints(), 10);
   EXPECT_FALSE(joined.front().IsHole());
   EXPECT_DOUBLE_EQ(Area(joined.front()), 84);

   TPPLPolyList tris;
   ASSERT_EQ(pp.Triangulate_EC(polys, &tris), 1);
   EXPECT_EQ(tris.size(), 8u);
   EXPECT_DOUBLE_EQ(Area(tris), 84);

   // A hole with nothing to its right to bridge to.
   const TPPLPolyList outside{SquarePoly, Poly({{20, 3}, {20, 7}, {24, 7}, {24, 3}}, true)};
   EXPECT_EQ(pp.RemoveHoles(outside, &joined), 0);
   // Without holes the list is copied.
   TPPLPolyList plain;
   ASSERT_EQ(pp.RemoveHoles(TPPLPolyList{SquarePoly, LShape}, &plain), 1);
   EXPECT_EQ(plain.size(), 2u);
}

TEST(Partition, MinimumWeightTriangulation)
{
   // Diagonal 0-2 (about 10.05) is shorter than 1-3 (about 11.18).
   const TPPLPoly quad = Poly({{0, 0}, {10, 0}, {10, 1}, {0, 5}});
   TPPLPolyList tris;
   ASSERT_EQ(TPPLPartition{}.Triangulate_OPT(quad, &tris), 1);
   ASSERT_EQ(tris.size(), 2u);
   for (const TPPLPoly& t : tris) {
      bool has0 = false, has2 = false;
      for (long i = 0; i < 3; ++i) {
         has0 = has0 || t[i].id == 0;
         has2 = has2 || t[i].id == 2;
      }
      // Both triangles contain corners 0 and 2 only if the cut runs between them; a cut from 1 to
      // 3 would leave each triangle without one of them.
      EXPECT_TRUE(has0 && has2);
   }
   EXPECT_DOUBLE_EQ(Area(tris), Area(quad));

   TPPLPoly cw = quad;
   cw.Invert();
   tris.clear();
   EXPECT_EQ(TPPLPartition{}.Triangulate_OPT(cw, &tris), 0);
   EXPECT_TRUE(tris.empty());
}

TEST(Partition, MonotoneTriangulationWithHoles)
{
   TPPLPartition pp;
   const TPPLPolyList polys{SquarePoly, Poly({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, true)};
   TPPLPolyList pieces;
   ASSERT_EQ(pp.MonotonePartition(polys, &pieces), 1);
   EXPECT_GE(pieces.size(), 2u);
   EXPECT_DOUBLE_EQ(Area(pieces), 84);
   TPPLPolyList tris;
   ASSERT_EQ(pp.Triangulate_MONO(polys, &tris), 1);
   EXPECT_EQ(tris.size(), 8u);
   EXPECT_DOUBLE_EQ(Area(tris), 84);
   for (const TPPLPoly& t : tris) {
      EXPECT_GT(Area(t), 0);
   }
   // Not y-monotone: the U opens upward.
   const TPPLPoly u = Poly({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
   // The two arms form two separate peaks, so the sweep over y does not see a single left and a
   // single right chain.
   EXPECT_EQ(pp.TriangulateMonotone(u, &tris), 0);
   tris.clear();
   ASSERT_EQ(pp.Triangulate_MONO(u, &tris), 1);
   // Eight corners give 8 - 2 = 6 triangles, and the area is 3 * 3 less the 1 by 2 gap.
   EXPECT_EQ(tris.size(), 6u);
   EXPECT_DOUBLE_EQ(Area(tris), 7);
}

TEST(Partition, ConvexPartitions)
{
   TPPLPartition pp;
   TPPLPolyList parts;
   ASSERT_EQ(pp.ConvexPartition_HM(SquarePoly, &parts), 1);
   EXPECT_EQ(parts.size(), 1u);
   parts.clear();
   ASSERT_EQ(pp.ConvexPartition_HM(LShape, &parts), 1);
   // One reflex corner needs one diagonal, and that makes two pieces.
   EXPECT_EQ(parts.size(), 2u);
   EXPECT_DOUBLE_EQ(Area(parts), 3);

   parts.clear();
   ASSERT_EQ(pp.ConvexPartition_OPT(LShape, &parts), 1);
   EXPECT_EQ(parts.size(), 2u);
   for (const TPPLPoly& p : parts) {
      EXPECT_TRUE(IsConvexPiece(p));
   }
   EXPECT_DOUBLE_EQ(Area(parts), 3);

   // A waist: the one diagonal between the two notches serves both.
   const TPPLPoly waist = Poly({{0, 0}, {3, 1}, {6, 0}, {6, 4}, {3, 3}, {0, 4}});
   parts.clear();
   ASSERT_EQ(pp.ConvexPartition_OPT(waist, &parts), 1);
   EXPECT_EQ(parts.size(), 2u);
   EXPECT_DOUBLE_EQ(Area(parts), Area(waist));

   // Straight corners go back into the piece that holds their edge.
   const TPPLPoly rect = Poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
   parts.clear();
   ASSERT_EQ(pp.ConvexPartition_OPT(rect, &parts), 1);
   ASSERT_EQ(parts.size(), 1u);
   // The corner (5, 0) is straight and needs no cut, but it must not get lost from the outline:
   // the piece keeps all five points.
   EXPECT_EQ(parts.front().GetNumPoints(), 5);
   TPPLPoly cw = SquarePoly;
   cw.Invert();
   EXPECT_EQ(pp.ConvexPartition_OPT(cw, &parts), 0);
}

TEST(Partition, OptimalConvexPartitionMatchesExhaustiveSearch)
{
   // The fixed seed gives the same generator sequence on each run, so a failing round number can
   // be repeated.
   std::mt19937 rng(1402);
   TPPLPartition pp;
   int several = 0;
   for (int round = 0; round < 60; ++round) {
      // The size argument runs from 6 to 10, which keeps the exhaustive search affordable.
      const gui::Polygon ring = randompoly::StarRing(rng, 0, 0, 200, 1000, 6 + round % 5, false);
      const TPPLPoly poly = FromRing(ring, 0, 1, false);
      TPPLPolyList parts;
      ASSERT_EQ(pp.ConvexPartition_OPT(poly, &parts), 1) << round;
      EXPECT_EQ(parts.size(), FewestConvexPieces(poly)) << round;
      // The tolerance is relative, as the area differs from shape to shape.
      EXPECT_NEAR(Area(parts), Area(poly), 1e-6 * Area(poly));
      several += parts.size() >= 3 ? 1 : 0;
   }
   EXPECT_GT(several, 10); // the shapes are not trivially convex
}

TEST(Partition, RandomPolygonsAllMethodsCoverTheArea)
{
   std::mt19937 rng(140);
   TPPLPartition pp;
   for (int round = 0; round < 40; ++round) {
      const auto rings = randompoly::PolygonWithHoles(rng, 10000, 8 + round % 30, round % 4, round % 2 == 0);
      TPPLPolyList polys;
      int id = 0;
      for (std::size_t r = 0; r < rings.size(); ++r) {
         // Ring 0 is the outline and turns counterclockwise; the others are holes and turn
         // clockwise, so their areas are subtracted in the sum below.
         polys.push_back(FromRing(rings[r], id, r == 0 ? 1 : -1, r != 0));
         id += static_cast<int>(rings[r].GetCount());
      }
      double area = 0;
      for (const TPPLPoly& p : polys) {
         area += Area(p);
      }
      // Each hole adds two corners through its bridge, and n corners give n - 2 triangles. A
      // square with one square hole gives 8 + 2 * 1 - 2 = 8.
      const std::size_t expected = static_cast<std::size_t>(id) + 2 * (rings.size() - 1) - 2;
      SCOPED_TRACE(round);

      TPPLPolyList ec;
      ASSERT_EQ(pp.Triangulate_EC(polys, &ec), 1);
      EXPECT_EQ(ec.size(), expected);
      EXPECT_NEAR(Area(ec), area, 1e-6 * area);

      TPPLPolyList mono;
      ASSERT_EQ(pp.Triangulate_MONO(polys, &mono), 1);
      // The methods may choose different triangles, but their number depends only on corners and
      // holes.
      EXPECT_EQ(mono.size(), expected);
      EXPECT_NEAR(Area(mono), area, 1e-6 * area);

      TPPLPolyList hm;
      ASSERT_EQ(pp.ConvexPartition_HM(polys, &hm), 1);
      EXPECT_NEAR(Area(hm), area, 1e-6 * area);
      for (const TPPLPoly& p : hm) {
         EXPECT_TRUE(IsConvexPiece(p));
      }
      // The two optimal methods take a single polygon and not a list, so they are tried only when
      // there are no holes.
      if (rings.size() == 1) {
         TPPLPolyList opt;
         ASSERT_EQ(pp.Triangulate_OPT(polys.front(), &opt), 1);
         EXPECT_EQ(opt.size(), expected);
         EXPECT_NEAR(Area(opt), area, 1e-6 * area);

         TPPLPolyList copt;
         ASSERT_EQ(pp.ConvexPartition_OPT(polys.front(), &copt), 1);
         // The minimum can equal the result of the other method but must not exceed it.
         EXPECT_LE(copt.size(), hm.size());
         EXPECT_NEAR(Area(copt), area, 1e-6 * area);
         for (const TPPLPoly& p : copt) {
            EXPECT_TRUE(IsConvexPiece(p));
         }
      }
   }
}
