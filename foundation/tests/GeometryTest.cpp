/*
 * Pins down the integer geometry conventions: y grows downward, positive angles turn clockwise on
 * the screen, and rectangles include their right and bottom pixels. The tests build small literal
 * shapes and compare exact results, so a change in rounding, point order or border handling shows
 * up as a failure. Polygons are rings whose last point joins the first without being repeated. The
 * later tests write a polygon to a memory file, read it back, and check that damaged records leave
 * the target polygon as it was.
 */
#include "foundation/file/MemoryFile.h"
#include "foundation/geometry/Edge.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/Rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

using gui::Edge;
using gui::Point;
using gui::Polygon;
using gui::Rect;

namespace {

// Clockwise on the screen, which gives the positive area of 100. Several tests depend on this
// order: top, right, bottom, then the closing left edge.
Polygon Square()
{
   return Polygon{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
}

} // namespace

TEST(Geometry, RoundsHalvesUpAndSaturates)
{
   // Results follow floor(v + 0.5), so halves go toward positive infinity: -2.5 becomes
   // floor(-2.0) = -2, while -0.51 becomes floor(-0.01) = -1. Values outside the 32-bit range stop
   // at its limits.
   const struct
   {
      float v;
      std::int32_t r;
   } cases[] = {{2.5f, 3},
                {2.49f, 2},
                {-2.5f, -2},
                {-2.6f, -3},
                {-0.5f, 0},
                {-0.51f, -1},
                {0.0f, 0},
                {1e20f, std::numeric_limits<std::int32_t>::max()},
                {-1e20f, std::numeric_limits<std::int32_t>::min()}};
   for (const auto& c : cases) {
      EXPECT_EQ(gui::RoundHalfUp(c.v), c.r) << c.v;
   }
   EXPECT_EQ(gui::RoundHalfUp(std::nanf("")), 0);
   // Truncation drops the fraction toward zero; rounding -2.9 would give -3.
   EXPECT_EQ(gui::TruncateToInt(-2.9f), -2);
}

TEST(Geometry, PointTurnsClockwiseOnScreen)
{
   Point p{10, 0};
   p.Rotate(std::numbers::pi_v<float> / 2);
   EXPECT_EQ(p, (Point{0, 10}));
   Point q{12, 5};
   // Turns about (2, 5): the offset (10, 0) becomes (-10, 0), and 2 - 10 = -8.
   q.Rotate({2, 5}, std::numbers::pi_v<float>);
   EXPECT_EQ(q, (Point{-8, 5}));
   // Azimuth 0 points up, 90 degrees right.
   EXPECT_EQ((Point{3, 4}.GetAzimuthPoint(10, 0)), (Point{3, -6}));
   // The target is (x + d sin a, y - d cos a), here (3 + 10, 4 - 0).
   EXPECT_EQ((Point{3, 4}.GetAzimuthPoint(10, std::numbers::pi_v<float> / 2)), (Point{13, 4}));
}

TEST(Geometry, RectNullReversedAndEmpty)
{
   EXPECT_TRUE(Rect::Null().IsNull());
   // With inclusive edges a right of left - 1 means zero columns, and likewise for rows. A
   // rectangle is null only when both are zero; the next line still has one row.
   EXPECT_TRUE((Rect{5, 5, 4, 4}).IsNull());
   EXPECT_FALSE((Rect{5, 5, 4, 5}).IsNull());

   const Rect reversed{10, 0, 0, 10};
   EXPECT_EQ(reversed.GetNormalized(), (Rect{0, 0, 10, 10}));
   EXPECT_TRUE(reversed.IsInside(5, 5));
   // Right is exactly left - 1: an empty span, not a reversed one. Neither column 2 nor column 3
   // is therefore inside, whereas the reversed rectangle above behaves like its normalised form.
   const Rect noColumns{3, 0, 2, 10};
   EXPECT_FALSE(noColumns.IsNull());
   EXPECT_FALSE(noColumns.IsReversedX());
   EXPECT_FALSE(noColumns.IsInside(2, 5));
   EXPECT_FALSE(noColumns.IsInside(3, 5));

   const Rect r{0, 0, 9, 9};
   EXPECT_TRUE(r.IsInside(9, 9));
   // The extra argument leaves out the border, so (9, 9) no longer counts and an equal rectangle
   // is not inside itself.
   EXPECT_FALSE(r.IsInside(9, 9, true));
   EXPECT_FALSE(r.IsInside(Rect::Null()));
   EXPECT_FALSE(Rect::Null().IsInside(r));
   EXPECT_TRUE(r.IsInside(Rect{0, 0, 9, 9}));
   EXPECT_FALSE(r.IsInside(Rect{0, 0, 9, 9}, true));
   EXPECT_TRUE(r.IsInside(Rect{1, 1, 8, 8}, true));

   Rect moved = r;
   // The centre of 0..9 is taken as 4, so all sides shift by -4: the result is -4..5, still 10
   // pixels wide.
   moved.MoveCenter({0, 0});
   EXPECT_EQ(moved, (Rect{-4, -4, 5, 5}));
}

TEST(Geometry, RectSetOperations)
{
   const Rect a{0, 0, 9, 9};
   EXPECT_TRUE(a.Intersects(Rect{9, 9, 20, 20})); // a shared corner pixel
   // Columns 9 and 10 are neighbours but share no pixel.
   EXPECT_FALSE(a.Intersects(Rect{10, 0, 20, 9}));
   EXPECT_FALSE(a.Intersects(Rect::Null()));

   const Rect reversed{20, 20, 10, 10};
   EXPECT_EQ(Rect::Null() | reversed, reversed); // unchanged, not normalised
   EXPECT_EQ(reversed | Rect::Null(), reversed);
   // Only a union with null keeps a reversed operand as it is. Here it counts as 10..20 on both
   // axes.
   EXPECT_EQ(a | reversed, (Rect{0, 0, 20, 20}));
   EXPECT_EQ(a & Rect(5, -5, 15, 5), (Rect{5, 0, 9, 5}));
   EXPECT_EQ(a & Rect(10, 10, 15, 15), Rect::Null());

   Rect grown = a;
   grown.Union({-3, 12});
   EXPECT_EQ(grown, (Rect{-3, 0, 9, 12}));

   EXPECT_EQ(a.GetEdge(0), (Edge{{0, 0}, {0, 9}}));
   EXPECT_EQ(a.GetEdge(5), (Edge{{0, 9}, {9, 9}})); // side 1, the bottom
   // A negative index gives a default edge, though 5 above wraps round to 1.
   EXPECT_EQ(a.GetEdge(-1), Edge{});
}

TEST(Geometry, EdgeCrossingCodes)
{
   // No expected crossing is (7, 7), so the checks of p also prove that the call wrote to it.
   // Parallel lines set it to the origin.
   Point p{7, 7};
   const Edge diag{{0, 0}, {10, 10}};
   EXPECT_EQ(diag.GetIntersection(Edge{{0, 10}, {10, 0}}, p), 12);
   EXPECT_EQ(p, (Point{5, 5}));

   p = {7, 7};
   EXPECT_EQ(diag.GetIntersection(Edge{{0, 1}, {10, 11}}, p), Edge::Parallel);
   EXPECT_EQ(p, (Point{0, 0}));
   // Coincident speaks of the infinite lines: these two segments lie on one line but have a gap
   // between (10, 10) and (20, 20).
   EXPECT_EQ(diag.GetIntersection(Edge{{20, 20}, {30, 30}}, p), Edge::Coincident);

   // The crossing lies on neither segment, then on the other one only.
   EXPECT_EQ((Edge{{0, 0}, {2, 2}}).GetIntersection(Edge{{0, 10}, {4, 6}}, p), 0);
   EXPECT_EQ(p, (Point{5, 5}));
   EXPECT_EQ((Edge{{0, 0}, {2, 2}}).GetIntersection(Edge{{0, 8}, {8, 0}}, p), Edge::OnOther);
   EXPECT_EQ(p, (Point{4, 4}));
   // A zero-length edge crosses nothing.
   EXPECT_EQ((Edge{{3, 3}, {3, 3}}).GetIntersection(diag, p), Edge::Coincident);
   // A point counts as coincident when it lies on the other line, as (3, 3) does, and as parallel
   // when it lies off it, as (3, 4) does.
   EXPECT_EQ((Edge{{3, 4}, {3, 4}}).GetIntersection(diag, p), Edge::Parallel);
}

TEST(Geometry, EdgeCrossingOfFarApartPointsStaysOnTheLines)
{
   // Coordinate differences of 2^31 and more: 64-bit fixed-point products
   // would overflow. The crossing is (1e9 / 3, 1e9 / 6); 16.16 fixed point
   // along an edge of length 4e9 is good to 4e9 / 65536.
   const Edge a{{-2000000000, -1000000000}, {2000000000, 1000000000}};
   const Edge b{{-1000000000, 1500000000}, {1000000000, -500000000}};
   Point p;
   EXPECT_EQ(a.GetIntersection(b, p), 12);
   EXPECT_NEAR(p.x, 333333333, 61036);
   // The second axis of the edge spans 2e9, and 2e9 / 65536 rounded up is 30518.
   EXPECT_NEAR(p.y, 166666667, 30518);
}

TEST(Geometry, EdgeSideAndSegmentContact)
{
   const Edge right{{0, 0}, {10, 0}};
   EXPECT_GT(right.GetRelPos({5, -1}), 0); // above on the screen: left of the way
   EXPECT_LT(right.GetRelPos({5, 1}), 0);
   // Zero means on the infinite line, even past the end of the edge.
   EXPECT_EQ(right.GetRelPos({20, 0}), 0);

   // Touching at one end point is enough. Unlike the Coincident code, collinear segments with a
   // gap between them give false, as the next two lines show.
   EXPECT_TRUE(right.IsIntersection(Edge{{10, 0}, {30, 0}}));
   EXPECT_FALSE(right.IsIntersection(Edge{{11, 0}, {30, 0}}));
   EXPECT_FALSE((Edge{{0, 0}, {10, 10}}).IsIntersection(Edge{{20, 20}, {30, 30}}));
   EXPECT_TRUE((Edge{{0, 0}, {10, 10}}).IsIntersection(Edge{{0, 10}, {10, 0}}));
   EXPECT_TRUE(right.IsIntersection(Edge{{5, -5}, {5, 0}}));
   EXPECT_FALSE(right.IsIntersection(Edge{{5, -5}, {5, -1}}));
}

TEST(Geometry, AreaAndPointInRing)
{
   Polygon sq = Square();
   EXPECT_EQ(gui::GetArea(sq), 100);
   EXPECT_TRUE(sq.IsInside(Point{0, 5}));
   // The left border belongs to the ring and the right one does not, so x = 0 is inside and x = 10
   // is outside.
   EXPECT_FALSE(sq.IsInside(Point{10, 5}));
   EXPECT_TRUE(sq.IsInside(Point{5, 5}));
   EXPECT_FALSE(sq.IsInside(Point{15, 5}));
   EXPECT_TRUE(sq.IsInside(Polygon{{{1, 1}, {9, 1}, {5, 9}}}));
   EXPECT_FALSE(sq.IsInside(Polygon{{{1, 1}, {19, 1}, {5, 9}}}));
   // An empty polygon has no point that could lie outside, yet it contains nothing itself.
   EXPECT_TRUE(sq.IsInside(Polygon{}));
   EXPECT_FALSE(Polygon{}.IsInside(Point{0, 0}));
   sq.Reverse();
   EXPECT_EQ(gui::GetArea(sq), -100);
   EXPECT_TRUE(sq.IsInside(Point{5, 5})); // non-zero rule: either turn
   EXPECT_EQ(gui::GetArea(std::span<const Point>{}), 0);

   // The rectangle constructor turns counter-clockwise, SetRect clockwise.
   const Rect r{0, 0, 10, 10};
   EXPECT_EQ(gui::GetArea(Polygon{r}), -100);
   Polygon set;
   set.SetRect(r);
   // The area is measured between the corner coordinates, 10 * 10, not over the 11 * 11 pixels
   // that the inclusive rectangle covers.
   EXPECT_EQ(gui::GetArea(set), 100);
   EXPECT_EQ(gui::GetBoundingBox(Polygon{{{3, -2}, {-1, 7}, {5, 1}}}), (Rect{-1, -2, 5, 7}));
   EXPECT_TRUE(gui::GetBoundingBox(Polygon{}).IsNull());

   // Areas far beyond 32-bit products stay exact.
   const Polygon big{
      {{-1000000000, -1000000000}, {1000000000, -1000000000}, {1000000000, 1000000000}, {-1000000000, 1000000000}}};
   // 2e9 * 2e9 = 4e18 still fits in 64 signed bits, whose limit is about 9.22e18.
   EXPECT_EQ(gui::GetArea(big), 4000000000000000000);
}

TEST(Geometry, NearestPointOfOutline)
{
   const Polygon sq = Square();
   std::int64_t d = 0;
   EXPECT_EQ(sq.GetNearestPoint({5, -3}, &d), (Point{5, 0}));
   // The distance is squared: 3 * 3 here, and 3 * 3 + 4 * 4 = 25 for the corner below.
   EXPECT_EQ(d, 9);
   EXPECT_EQ(sq.GetNearestPoint({13, 14}, &d), (Point{10, 10}));
   EXPECT_EQ(d, 25);
   // This point is 4 away from both the bottom and the left edge. The expected answer lies on the
   // closing left edge, so the test also fixes how ties are settled.
   EXPECT_EQ(sq.GetNearestPoint({4, 6}, &d), (Point{0, 6}));
   EXPECT_EQ(d, 16);
   // Without an outline the query point itself comes back, with the largest distance.
   EXPECT_EQ(Polygon{}.GetNearestPoint({4, 6}, &d), (Point{4, 6}));
   EXPECT_EQ(d, std::numeric_limits<std::int64_t>::max());
}

TEST(Geometry, AppendSkipsOnlyTheLastPoint)
{
   Polygon p;
   EXPECT_TRUE(p.Append({1, 1}, true));
   // False means that nothing was added, which is why the count below is 4 after five calls.
   EXPECT_FALSE(p.Append({1, 1}, true));
   EXPECT_TRUE(p.Append({2, 2}, true));
   EXPECT_TRUE(p.Append({1, 1}, true)); // equal to the first: added
   EXPECT_TRUE(p.Append({1, 1}, false));
   EXPECT_EQ(p.GetCount(), 4u);
}

TEST(Geometry, CollinearPointsAndSelfIntersection)
{
   Polygon p{{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}};
   p.RemoveColinearPoints();
   EXPECT_EQ(p, Square());
   Polygon two{{{0, 0}, {5, 0}}};
   two.RemoveColinearPoints();
   EXPECT_EQ(two.GetCount(), 2u);
   Polygon line{{{0, 0}, {5, 0}, {10, 0}}};
   line.RemoveColinearPoints();
   // A flat ring keeps two points; the removal does not go on to one or none.
   EXPECT_EQ(line.GetCount(), 2u);

   EXPECT_FALSE(Square().IsSelfIntersecting());
   EXPECT_TRUE((Polygon{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}).IsSelfIntersecting()); // bow tie
   EXPECT_TRUE((Polygon{{{0, 0}, {10, 0}, {5, 0}, {5, 5}}}).IsSelfIntersecting());    // turns back
   // The closing edge from (10, 0) runs back over the other two. Raising the middle point by one,
   // as in the next line, is enough to clear it.
   EXPECT_TRUE((Polygon{{{0, 0}, {5, 0}, {10, 0}}}).IsSelfIntersecting());
   EXPECT_FALSE((Polygon{{{0, 0}, {5, 1}, {10, 0}}}).IsSelfIntersecting());
   EXPECT_TRUE((Polygon{{{0, 0}, {10, 0}}}).IsSelfIntersecting());
   // A spike back along the closing edge at point 0.
   EXPECT_TRUE((Polygon{{{0, 0}, {0, 5}, {5, 5}, {0, 10}}}).IsSelfIntersecting());
}

TEST(Geometry, ShapeBuilders)
{
   Polygon e;
   e.SetEllipse(5, 5, 1, 1);
   EXPECT_EQ(e, (Polygon{{{6, 5}, {5, 4}, {4, 5}, {5, 6}}}));
   e.SetEllipse({0, 0}, 100, 50);
   // q = truncate(sqrt(100) * pi / 4) = 7: 32 points, symmetric.
   ASSERT_EQ(e.GetCount(), 32u);
   // The points start at +x and go counter-clockwise on the screen; a quarter turn is 32 / 4 = 8
   // indices.
   EXPECT_EQ(e[0], (Point{100, 0}));
   EXPECT_EQ(e[8], (Point{0, -50}));
   EXPECT_EQ(e[16], (Point{-100, 0}));
   EXPECT_EQ(e[24], (Point{0, 50}));
   // Indices 3 and 13 add up to 16, half a turn, so they mirror each other across the vertical
   // axis.
   EXPECT_EQ(e[3].x, -e[13].x);
   EXPECT_EQ(e[3].y, e[13].y);

   Polygon arc;
   arc.AppendArc({0, 0}, 100, 0, 0);
   EXPECT_TRUE(arc.IsEmpty());
   // Arc angles are in degrees, while Rotate and SetArrow take radians.
   arc.AppendArc({0, 0}, 100, 0, 90);
   // n = truncate(pi / 2 * 10) + 1 = 16 steps: 17 points, counter-clockwise
   // on the screen from +x to up.
   ASSERT_EQ(arc.GetCount(), 17u);
   EXPECT_EQ(arc[0], (Point{100, 0}));
   EXPECT_EQ(arc[16], (Point{0, -100}));
   Polygon inner;
   // The two flags drop the first and last points: 17 - 2 = 15.
   inner.AppendArc({0, 0}, 100, 0, 90, false, false);
   EXPECT_EQ(inner.GetCount(), 15u);
   EXPECT_EQ(inner[0], arc[1]);
   Polygon wild;
   wild.AppendArc({0, 0}, 100, 0, 1e30f); // finite, not billions of points
   EXPECT_LE(wild.GetCount(), 1000002u);

   Polygon arrow;
   arrow.SetArrow({10, 10}, 0, 8, 6, 2);
   // The tip is at (10, 10), the base 8 behind it at x = 2 with corners 3 to either side, and the
   // notch 2 ahead of the base at x = 4.
   EXPECT_EQ(arrow, (Polygon{{{10, 10}, {2, 7}, {4, 10}, {2, 13}}}));
   arrow.SetArrow({10, 10}, std::numbers::pi_v<float> / 2, 8, 6, 2);
   EXPECT_EQ(arrow, (Polygon{{{10, 10}, {13, 2}, {10, 4}, {7, 2}}})); // points down
}

TEST(Geometry, PolygonRecord)
{
   const Polygon p{{{1, -2}, {300000, 4}, {-5, 6}}};
   file::MemoryFile f(256);
   ASSERT_TRUE(p.Write(f));
   ASSERT_EQ(f.GetSize(), 2u + 4u + 3 * 8u);
   // Little-endian: a 16-bit version 1, a 32-bit count 3, then x = 1 and y = -2 in two's
   // complement.
   const std::uint8_t head[] = {1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF};
   EXPECT_EQ(0, std::memcmp(f.GetData(), head, sizeof(head)));
   ASSERT_TRUE(f.Seek(0));
   Polygon back;
   ASSERT_TRUE(back.Read(f));
   EXPECT_EQ(back, p);
}

TEST(Geometry, PolygonRecordRejectsDamageAndKeepsThePolygon)
{
   const Polygon keep = Square();
   const auto readFrom = [&](std::vector<std::uint8_t> bytes) {
      file::MemoryFile f(static_cast<std::uint32_t>(bytes.size() + 8));
      f.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      f.Seek(0);
      Polygon p = keep;
      // Keeps expected error output out of the test log. Each capture must be fetched before the
      // next begins, since gtest allows one at a time.
      testing::internal::CaptureStderr();
      const bool ok = p.Read(f);
      testing::internal::GetCapturedStderr();
      // ASSERT_EQ would not compile here: it returns void, and this lambda returns bool.
      EXPECT_EQ(p, keep);
      return ok;
   };
   EXPECT_FALSE(readFrom({2, 0, 0, 0, 0, 0}));                   // too new
   EXPECT_FALSE(readFrom({0, 0, 0, 0, 0, 0}));                   // no version
   EXPECT_FALSE(readFrom({1, 0, 0xFF, 0xFF, 0xFF, 0xFF}));       // 4 billion points in no bytes
   // The count promises 2 points, or 16 bytes, but only 6 follow.
   EXPECT_FALSE(readFrom({1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0})); // cut short
}
