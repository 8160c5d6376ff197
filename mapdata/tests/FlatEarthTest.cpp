/*
 * Checks the flat projection both ways: angles to metres east and north of an origin and back,
 * then the inverse at its edges, where longitude wraps and latitude stops at the pole.
 */
#include "mapdata/FlatEarth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float Pi = 3.1415927f;

TEST(FlatEarth, MetresEastAndNorthOfTheOrigin)
{
   const map::FlatEarth flat({0.2f, 1.0f});
   // Float angles near 1 rad resolve to about 0.4 m.
   const map::FlatPoint p = flat.GetFlatFromWGS(0.2f + 1e-4f, 1.0f - 2e-4f);
   EXPECT_NEAR(p.x, 1e-4f * std::cos(1.0f) * map::EarthRadius, 0.5f);
   EXPECT_NEAR(p.y, -2e-4f * map::EarthRadius, 0.5f);

   const map::Coordinate2D back = flat.GetWGSFromFlat(p.x, p.y);
   EXPECT_NEAR(back.longitude, 0.2f + 1e-4f, 1e-6f);
   EXPECT_NEAR(back.latitude, 1.0f - 2e-4f, 1e-6f);
}

TEST(FlatEarth, WrapsLongitudeAndClampsLatitude)
{
   const map::FlatEarth flat({Pi - 1e-3f, 1.5f});
   // 0.01 rad of longitude east of a point just west of the date line.
   const map::Coordinate2D east = flat.GetWGSFromFlat(0.01f * std::cos(1.5f) * map::EarthRadius, 0);
   // The origin lies 1e-3 rad short of Pi, so 0.01 rad east passes the date line by 9e-3 and must
   // come back as -Pi + 9e-3.
   EXPECT_NEAR(east.longitude, -Pi + 9e-3f, 1e-4f);
   const map::Coordinate2D north = flat.GetWGSFromFlat(0, 0.2f * map::EarthRadius);
   // 1.5 + 0.2 rad would be 1.7, beyond Pi / 2.
   EXPECT_FLOAT_EQ(north.latitude, Pi / 2);
}

TEST(FlatEarth, AtThePoleKeepsTheOriginLongitude)
{
   const map::FlatEarth flat({0.5f, Pi / 2});
   const map::Coordinate2D c = flat.GetWGSFromFlat(1000, -1000);
   EXPECT_TRUE(std::isfinite(c.longitude));
   EXPECT_FLOAT_EQ(c.longitude, 0.5f);
}

} // namespace
