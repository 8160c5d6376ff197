/*
 * Checks the straight value-to-position mapping of LinearScale and the piecewise linear lookup of
 * InterpolatePolyline, with expected values that can be worked out by hand.
 */
#include "foundation/math/LinearScale.h"
#include "foundation/math/Polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(LinearScale, ReferenceAndSlope)
{
   // Value 0 sits at 100, and 10 units of value move the position by -50, so the slope is -5 and
   // value 10 lands at 100 - 50 = 50.
   const geometry::LinearScale s(0.0f, 100.0f, 10.0f, -50.0f, {0.0f, 300.0f});
   EXPECT_FLOAT_EQ(s.GetSlope(), -5.0f);
   EXPECT_FLOAT_EQ(s.GetPosition(0.0f), 100.0f);
   EXPECT_FLOAT_EQ(s.GetPosition(10.0f), 50.0f);
   EXPECT_EQ(s.GetRange(), (common::Range<float>{0.0f, 300.0f}));
}

TEST(LinearScale, OffsetIsOneRoundingFromTheReference)
{
   // slope 1/3 is inexact: a fused multiply-subtract keeps the reference
   // value's position within one rounding of the asked one.
   const float r = 1234.567f;
   const geometry::LinearScale s(r, 400.0f, 3.0f, 1.0f, {});
   EXPECT_FLOAT_EQ(s.GetOffset(), std::fma(-s.GetSlope(), r, 400.0f));
   EXPECT_NEAR(s.GetPosition(r), 400.0f, 1e-3f);
}

TEST(Polyline, InterpolatesAndExtrapolates)
{
   const float x[] = {0.0f, 10.0f, 20.0f};
   const float y[] = {0.0f, 100.0f, 50.0f};
   const common::InterpolatePolyline p(x, y, 3);
   EXPECT_FLOAT_EQ(p.CalcY(5.0f), 50.0f);
   EXPECT_FLOAT_EQ(p.CalcY(15.0f), 75.0f);
   // Beyond the table CalcY continues the end segment: 50 + (30 - 20) * -5 = 0. CalcClampedY holds
   // the end value, 50.
   EXPECT_FLOAT_EQ(p.CalcY(30.0f), 0.0f);
   EXPECT_FLOAT_EQ(p.CalcY(-10.0f), -100.0f);
   EXPECT_FLOAT_EQ(p.CalcClampedY(30.0f), 50.0f);
   EXPECT_FLOAT_EQ(p.CalcClampedY(-10.0f), 0.0f);
   EXPECT_FLOAT_EQ(p.CalcClampedY(10.0f), 100.0f);
}

TEST(Polyline, TwoPointsAndMissingTables)
{
   const float x[] = {1.0f, 3.0f};
   const float y[] = {10.0f, 30.0f};
   common::InterpolatePolyline p;
   // Without a table there is nothing to interpolate, and both calls report that as NaN.
   EXPECT_TRUE(std::isnan(p.CalcY(1.0f)));
   EXPECT_TRUE(std::isnan(p.CalcClampedY(1.0f)));
   p.SetPolyline(x, y, 2);
   EXPECT_FLOAT_EQ(p.CalcY(5.0f), 50.0f);
   EXPECT_FLOAT_EQ(p.CalcClampedY(5.0f), 30.0f);
   // One point has no slope, so its y holds for x = 5 as well.
   p.SetPolyline(x, y, 1);
   EXPECT_FLOAT_EQ(p.CalcY(5.0f), 10.0f);
}

} // namespace
