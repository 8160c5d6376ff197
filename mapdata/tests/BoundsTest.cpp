// Circular spans, bounding rects and cubes, and the coordinate records.

#include "foundation/file/MemoryFile.h"
#include "mapdata/geo/BoundingRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using map::DegToRad;

// The period is 360, so the cases can be written in whole degrees. A negative width makes an empty
// span.
common::CircularValueSpan<float> SpanDeg(float start, float width)
{
   return {360, start, width};
}

// The union must take the shorter way round: 10 to 20 joined with 300 to 310 starts at 300 and is
// 80 wide, passing 360, and not 300 wide from 10.
TEST(CircularSpan, UnionAndIntersection)
{
   struct Case
   {
      common::CircularValueSpan<float> a, b, expected;
   };
   for (const Case& c : {
           Case{SpanDeg(10, 10), SpanDeg(40, 10), SpanDeg(10, 40)},
           Case{SpanDeg(10, 10), SpanDeg(300, 10), SpanDeg(300, 80)},
           Case{SpanDeg(10, 10), SpanDeg(20, 10), SpanDeg(10, 20)},  // touching
           Case{SpanDeg(0, -1), SpanDeg(40, 10), SpanDeg(40, 10)},   // empty
           Case{SpanDeg(350, 20), SpanDeg(5, 10), SpanDeg(350, 25)}, // one wraps
        }) {
      const auto u = common::Union(c.a, c.b);
      EXPECT_FLOAT_EQ(u.start, c.expected.start) << c.a.start << "+" << c.b.start;
      EXPECT_FLOAT_EQ(u.width, c.expected.width) << c.a.start << "+" << c.b.start;
   }
   // The first span runs past 360 to 60, so the overlap has two parts, 300 to 359 and 0 to 60. The
   // expected result is the part at the first span's start, 59 wide.
   const auto i = common::Intersection(SpanDeg(300, 120), SpanDeg(0, 359));
   EXPECT_FLOAT_EQ(i.start, 300);
   EXPECT_FLOAT_EQ(i.width, 59);
   EXPECT_TRUE(common::Intersection(SpanDeg(10, 10), SpanDeg(40, 10)).IsEmpty());
   // Spans that close the circle cover it, just short of the period.
   const auto all = common::Union(SpanDeg(0, 180), SpanDeg(180, 180));
   EXPECT_LT(all.width, 360.0f);
   EXPECT_GT(all.width, 359.99f);
}

TEST(BoundingRect, GrowsTheShortWayRound)
{
   map::BoundingRect r;
   EXPECT_FALSE(r.IsInside({0, 0}));
   r.Union({10 * DegToRad, 50 * DegToRad});
   r.Union({20 * DegToRad, 40 * DegToRad});
   EXPECT_FLOAT_EQ(r.GetLatitudeMin(), 40 * DegToRad);
   EXPECT_FLOAT_EQ(r.GetLatitudeMax(), 50 * DegToRad);
   EXPECT_NEAR(r.GetLongitude().start, 10 * DegToRad, 1e-6f);
   EXPECT_NEAR(r.GetLongitudeSpan(), 10 * DegToRad, 1e-6f);

   // The first corner is the western one, so 170 to -170 means 20 degrees across the antimeridian
   // and not 340 the other way.
   const map::BoundingCube wide({170 * DegToRad, 0}, {-170 * DegToRad, 10 * DegToRad}, 0, 100);
   EXPECT_NEAR(wide.GetLongitude().start, 170 * DegToRad, 1e-5f);
   EXPECT_NEAR(wide.GetLongitudeSpan(), 20 * DegToRad, 1e-5f);
   EXPECT_TRUE(wide.IsInside(map::Coordinate2D(179 * DegToRad, 5 * DegToRad)));
   EXPECT_TRUE(wide.IsInside(map::Coordinate2D(-179 * DegToRad, 5 * DegToRad)));
   EXPECT_FALSE(wide.IsInside(map::Coordinate2D(0, 5 * DegToRad)));
   // The centre lies on the antimeridian, where rounding may give either sign of pi, so only the
   // size is compared.
   EXPECT_NEAR(std::fabs(wide.GetCenter().longitude), map::Pi, 1e-5f);
   EXPECT_TRUE(wide.IsCrossingAntimeridian());
   // The cube is 20 degrees wide and 10 high, yet 11 is expected for the height.
   EXPECT_TRUE(map::GetKeys(wide).size() == 20u * 11u);

   // The second point stays just short of 180 degrees. Adding -178 must extend the span east to
   // 182, 12 wide; the same start with 150 added must extend it west, 30 wide.
   map::BoundingRect eastwards(std::vector<map::Coordinate2D>{{170 * DegToRad, 0}, {180 * DegToRad - 1e-6f, 0}});
   eastwards.Union({-178 * DegToRad, 0});
   EXPECT_NEAR(eastwards.GetLongitude().start, 170 * DegToRad, 1e-5f);
   EXPECT_NEAR(eastwards.GetLongitudeSpan(), 12 * DegToRad, 1e-5f);
   map::BoundingRect westwards(std::vector<map::Coordinate2D>{{170 * DegToRad, 0}, {180 * DegToRad - 1e-6f, 0}});
   westwards.Union({150 * DegToRad, 0});
   EXPECT_NEAR(westwards.GetLongitude().start, 150 * DegToRad, 1e-5f);
   EXPECT_NEAR(westwards.GetLongitudeSpan(), 30 * DegToRad, 1e-5f);

   // An empty rect adds nothing to a union.
   EXPECT_EQ(map::Union(map::BoundingRect(), r), r);
   EXPECT_TRUE(map::Intersection(r, wide).IsEmpty());
   // 10 to 20 meets 15 to 30 in 5 degrees of longitude, and latitudes 40 to 50 meet 45 to 60 from
   // 45 up.
   const map::BoundingRect both = map::Intersection(
      r, map::BoundingCube({15 * DegToRad, 45 * DegToRad}, {30 * DegToRad, 60 * DegToRad}, 0, 1));
   EXPECT_NEAR(both.GetLongitudeSpan(), 5 * DegToRad, 1e-5f);
   EXPECT_FLOAT_EQ(both.GetLatitudeMin(), 45 * DegToRad);
}

TEST(BoundingRect, CubeRecordsComeBackWhole)
{
   // The cube crosses the antimeridian, so a record that lost the direction would come back 340
   // degrees wide instead of 20.
   const map::BoundingCube cube({170 * DegToRad, -10 * DegToRad}, {-170 * DegToRad, 10 * DegToRad}, -50, 3000);
   file::MemoryFile file(256);
   ASSERT_TRUE(map::Write(file, cube));
   ASSERT_TRUE(map::Write(file, map::Coordinate3D(0.1f, 0.2f, 300)));
   // The cube takes 24 bytes and the coordinate 12. Both are read back in the order written, since
   // nothing in the test marks where one ends.
   EXPECT_EQ(file.GetPos(), 24u + 12u);
   file.Seek(0);
   map::BoundingCube back;
   map::Coordinate3D c;
   map::Read(file, back);
   map::Read(file, c);
   EXPECT_NEAR(back.GetLongitude().start, cube.GetLongitude().start, 1e-5f);
   EXPECT_NEAR(back.GetLongitudeSpan(), cube.GetLongitudeSpan(), 1e-5f);
   EXPECT_EQ(back.GetAltitudeMax(), 3000.0f);
   EXPECT_EQ(c, map::Coordinate3D(0.1f, 0.2f, 300));
}

} // namespace
