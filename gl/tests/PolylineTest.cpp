/*
 * Compares triangle strips built from polylines with coordinates worked out by hand, first for
 * flat lines and single corners, then for lines on the sphere. The Lines test goes one step
 * further and checks how strips get texture coordinates and are joined in one vertex array. Flat
 * strips alternate between the two sides of the line, each half the width away from it.
 */
#include "mapdata/geo/FlatEarth.h"
#include "gl/Lines.h"
#include "gl/TriangulatePolyline.h"

#include <gtest/gtest.h>

#include <cmath>

using opengl::Point2D;

namespace {

void ExpectPoints(const std::vector<Point2D>& got, const std::vector<Point2D>& want)
{
   // A size mismatch leaves only this helper, before the loop can index past the shorter list; the
   // calling test goes on.
   ASSERT_EQ(got.size(), want.size());
   for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << "point " << i;
      EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << "point " << i;
   }
}

} // namespace

TEST(Polyline, StripsOfTheTwoAndThreePointCases)
{
   opengl::TriangulatePolyline2D t;
   // Width 2 puts the edges 1 away. At the corner the inner edges y = 1 and x = 9 meet in (9, 1),
   // which is given twice, while the outer side is cut from (10, -1) to (11, 0).
   ExpectPoints(t.Triangulate({{0, 0}, {10, 0}, {10, 20}}, 2, false),
                {{0, 1}, {0, -1}, {9, 1}, {10, -1}, {9, 1}, {11, 0}, {9, 20}, {11, 20}});
   ExpectPoints(t.Triangulate({{0, 0}, {10, 0}}, 2, false), {{0, 1}, {0, -1}, {10, 1}, {10, -1}});
   // The caps lengthen the line by half the width at both ends, from x = 0 to -1 and from 10 to
   // 11.
   ExpectPoints(t.Triangulate({{0, 0}, {10, 0}}, 2, true),
                {{-1, 1}, {-1, -1}, {0, 1}, {0, -1}, {10, 1}, {10, -1}, {11, 1}, {11, -1}});
   // A straight line of equal directions: the corner gives only its
   // closing pair, which the ending drops.
   ExpectPoints(t.Triangulate({{0, 0}, {5, 0}, {10, 0}}, 2, false), {{0, 1}, {0, -1}, {10, 1}, {10, -1}});
}

TEST(Polyline, CornerBevelMiterAndTurnBack)
{
   opengl::TriangulatePolylineVertex2D c;
   c.SetHalfWidth(1);
   c.Triangulate({0, 0}, {10, 0}, {10, 10});
   ASSERT_EQ(c.GetCount(), 6);
   const std::vector<Point2D> want{{9, 1}, {10, -1}, {9, 1}, {11, 0}, {9, 10}, {11, 10}};
   for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(c.GetPoint(i).x, want[static_cast<std::size_t>(i)].x, 1e-4f);
      EXPECT_NEAR(c.GetPoint(i).y, want[static_cast<std::size_t>(i)].y, 1e-4f);
   }
   // The same object is used again: the count has to start afresh with each call, not add to the
   // six points above.
   c.Triangulate({0, 0}, {10, 0}, {20, 3}); // a slight turn: mitred
   EXPECT_EQ(c.GetCount(), 4);
   c.Triangulate({0, 0}, {10, 0}, {0, 0}); // back on itself
   EXPECT_EQ(c.GetCount(), 7);
}

TEST(Polyline, RepeatedPointsGiveNoNaN)
{
   opengl::TriangulatePolyline2D t;
   // A repeated point makes a segment of length zero, which has no direction to normalise.
   for (const auto& points : std::vector<std::vector<Point2D>>{
           {{5, 5}, {5, 5}}, {{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, {{1, 1}}, {}}) {
      for (const Point2D& p : t.Triangulate(points, 3, true)) {
         EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      }
   }
   EXPECT_TRUE(t.Triangulate({{5, 5}, {5, 5}}, 2, false).empty());
   // The repeated start adds nothing: four points, as for a single segment.
   EXPECT_EQ(t.Triangulate({{0, 0}, {0, 0}, {10, 0}}, 2, false).size(), 4u);
}

TEST(Polyline, SphereLineAlongAMeridianIsWidenedEastAndWest)
{
   opengl::TriangulateSpherePolyline t;
   const float lat = 0.8f;
   const float width = 1000.0f / map::EarthRadius; // 1 km
   const auto strip = t.Triangulate({{0.1f, lat}, {0.1f, lat + 0.001f}}, width, false);
   ASSERT_EQ(strip.size(), 4u);
   // A degree of longitude shrinks with the cosine of the latitude. With cos(0.8) about 0.697, 500
   // m takes about 1.43 times the angle it takes at the equator.
   const float expected = 500.0f / (map::EarthRadius * std::cos(lat));
   EXPECT_NEAR(strip[0].longitude, 0.1f - expected, 1e-6f); // n points west when heading north
   EXPECT_NEAR(strip[1].longitude, 0.1f + expected, 1e-6f);
}

TEST(Lines, TextureColumnsAndJoinedStrips)
{
   opengl::Lines lines;
   const QRectF pen(0.5, 0.25, 0.25, 0.125);
   lines.Add({{0, 0}, {10, 0}}, 0.5f, 2, pen, true);
   // A reference, so the checks below see the vertices that later calls add.
   const auto& v = lines.GetVertices();
   ASSERT_EQ(v.size(), 8u);
   EXPECT_FLOAT_EQ(v[0].u, 0.5f);   // start cap: left edge
   EXPECT_FLOAT_EQ(v[1].v, 0.375f); // odd: bottom edge
   EXPECT_FLOAT_EQ(v[3].u, 0.625f); // middle column
   EXPECT_FLOAT_EQ(v[7].u, 0.75f);  // end cap: right edge
   EXPECT_FLOAT_EQ(v[5].z, 0.5f);
   lines.Add({{0, 5}, {10, 5}}, 0, 2, pen, false);
   // Two joining vertices come before the four of the new strip: v[8] repeats the old end and v[9]
   // the new start, so the triangles between the strips have no area.
   ASSERT_EQ(v.size(), 8u + 2 + 4);
   EXPECT_EQ(v[8].x, v[7].x);
   EXPECT_EQ(v[9].y, v[10].y);
   lines.AddSphere({{0, 0}, {0.01f, 0}}, 0.001f, QRectF(0, 0, 1, 0), false);
   // A pen rectangle of zero height adds no vertices.
   EXPECT_EQ(v.size(), 14u);
   lines.AddSpherePoint({0, 0}, 0.001f, pen);
   EXPECT_EQ(v.size(), 20u);
}
