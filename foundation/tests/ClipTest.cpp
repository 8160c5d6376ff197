#include "foundation/geometry/Clip.h"

#include <gtest/gtest.h>

#include <algorithm>

using gui::Clipper;
using gui::Point;
using gui::Polygon;
using gui::Rect;

namespace {

const Clipper box(Rect{0, 0, 9, 9});

// The points of a ring as a sorted list, for results whose start is free.
std::vector<Point> Sorted(const Polygon& p)
{
   std::vector<Point> v = p.GetPoints();
   std::sort(v.begin(), v.end(), [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
   return v;
}

} // namespace

TEST(Clip, PositionCodes)
{
   EXPECT_EQ(box.ComputePosCode({5, 5}), 0);
   EXPECT_EQ(box.ComputePosCode({0, 9}), 0);
   EXPECT_EQ(box.ComputePosCode({-1, 5}), Clipper::Left);
   EXPECT_EQ(box.ComputePosCode({10, 10}), Clipper::Right | Clipper::Bottom);
   EXPECT_EQ(box.ComputePosCode({-1, -1}), Clipper::Left | Clipper::Top);
}

TEST(Clip, Segments)
{
   const struct
   {
      Point p1, p2;
      bool inside;
      Point o1, o2;
   } cases[] = {
      {{-5, 5}, {15, 5}, true, {0, 5}, {9, 5}}, {{2, 3}, {4, 5}, true, {2, 3}, {4, 5}}, // inside: unchanged
      {{5, -5}, {5, 20}, true, {5, 0}, {5, 9}},                                         // code 12 needs no side test
      {{-5, -5}, {-1, 20}, false, {}, {}},                                              // common left bit
      {{-5, 3}, {3, -5}, false, {}, {}},        // code 9: meets the top at x = -2
      {{-5, 4}, {4, -5}, false, {}, {}},        // passes the corner at (0, -1)
      {{-5, 5}, {5, -5}, true, {0, 0}, {0, 0}}, // touches the corner
   };
   for (const auto& c : cases) {
      Point o1;
      Point o2;
      const bool in = box.Clip(c.p1, c.p2, o1, o2);
      EXPECT_EQ(in, c.inside) << c.p1.x << "," << c.p1.y;
      if (c.inside) {
         EXPECT_EQ(o1, c.o1);
         EXPECT_EQ(o2, c.o2);
      }
   }
   EXPECT_TRUE(box.TestIntersectionLeft({-5, 5}, {15, 5}));
   EXPECT_FALSE(box.TestIntersectionTop({-5, 3}, {3, -5}));
   Point o1;
   Point o2;
   EXPECT_TRUE(box.Clip({-5, 0}, {5, 10}, o1, o2));
   EXPECT_EQ(o1, (Point{0, 5}));
   EXPECT_EQ(o2, (Point{4, 9}));
}

TEST(Clip, DefaultClipperRejectsEverything)
{
   const Clipper none;
   Point o1;
   Point o2;
   EXPECT_NE(none.ComputePosCode({0, 0}), 0);
   EXPECT_FALSE(none.Clip(Point{0, 0}, Point{0, 0}, o1, o2));
   EXPECT_FALSE(none.Clip(Point{-5, -5}, Point{5, 5}, o1, o2));
   Polygon out;
   // A square around the origin: without the empty-rectangle check the side
   // passes of (0, 0, -1, -1) keep a square from -1 to 0.
   EXPECT_FALSE(none.Clip(Polygon{{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}}, out));
   EXPECT_TRUE(out.IsEmpty());
   EXPECT_TRUE(none.ClipPolyline(Polygon{{{-5, -5}, {5, 5}}}).empty());
}

TEST(Clip, Polygons)
{
   Polygon out;
   const Polygon inside{{{1, 1}, {8, 1}, {8, 8}, {1, 8}}};
   EXPECT_TRUE(box.Clip(inside, out));
   EXPECT_EQ(out, inside);

   EXPECT_TRUE(box.Clip(Polygon{{{-5, -5}, {20, -5}, {20, 20}, {-5, 20}}}, out));
   EXPECT_EQ(Sorted(out), (std::vector<Point>{{0, 0}, {0, 9}, {9, 0}, {9, 9}}));

   // One corner inside, two outside: the corner and the four crossings.
   EXPECT_TRUE(box.Clip(Polygon{{{4, 4}, {20, 4}, {4, 20}}}, out));
   EXPECT_EQ(Sorted(out), (std::vector<Point>{{4, 4}, {4, 9}, {9, 4}, {9, 9}}));

   EXPECT_FALSE(box.Clip(Polygon{{{20, 20}, {30, 20}, {30, 30}}}, out));
   EXPECT_TRUE(out.IsEmpty());
   EXPECT_FALSE(box.Clip(Polygon{}, out));
   EXPECT_FALSE(box.Clip(Polygon{{{1, 1}, {5, 5}}}, out));
}

TEST(Clip, PolygonsFarBeyondTheRectangleCutExactly)
{
   // An airspace outline in 1e-7 degree around a small grid cell: the side
   // crossings need more than 64-bit fixed-point products.
   const Clipper cell(Rect{0, 0, 1000, 1000});
   Polygon out;
   EXPECT_TRUE(cell.Clip(
      Polygon{
         {{-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}}},
      out));
   EXPECT_EQ(Sorted(out), (std::vector<Point>{{0, 0}, {0, 1000}, {1000, 0}, {1000, 1000}}));
}

TEST(Clip, Polylines)
{
   // Leaves and re-enters: two pieces.
   const auto pieces = box.ClipPolyline(Polygon{{{1, 1}, {5, 1}, {5, 20}, {7, 20}, {7, 2}, {8, 2}}});
   ASSERT_EQ(pieces.size(), 2u);
   EXPECT_EQ(pieces[0], (Polygon{{{1, 1}, {5, 1}, {5, 9}}}));
   EXPECT_EQ(pieces[1], (Polygon{{{7, 9}, {7, 2}, {8, 2}}}));
   // Ending on the border: one piece.
   const auto one = box.ClipPolyline(Polygon{{{1, 1}, {5, 1}, {5, 9}}});
   ASSERT_EQ(one.size(), 1u);
   EXPECT_EQ(one[0].GetCount(), 3u);
   EXPECT_TRUE(box.ClipPolyline(Polygon{{{1, 1}}}).empty());
   EXPECT_TRUE(box.ClipPolyline(Polygon{{{20, 20}, {30, 30}}}).empty());
}
