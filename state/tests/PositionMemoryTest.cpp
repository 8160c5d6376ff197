/*
 * Checks when the last known position is replaced, along with the flat-earth distance and
 * coordinate checks of the map code. A new position is stored only if it is valid, at least a
 * minute after the last stored one and far enough from it.
 */
#include "state/flight/LastKnownCoordinate.h"

#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns metres along a meridian into radians of latitude.
constexpr float MetresToRadians = 1.0f / map::EarthRadius;

TEST(PositionMemory, StoresOnlyAfterAMinuteAndAKilometre)
{
   common::FakeMonotonicClock clock(200000);
   vazu::LastKnownCoordinate memory;
   const map::Coordinate3D start(0.25f, 0.8f, 300.0f);
   memory.Initialize(start);
   EXPECT_EQ(memory.GetTimeMs(), 200000u);

   // 2 km north, one millisecond too early.
   const map::Coordinate3D far(0.25f, 0.8f + 2000.0f * MetresToRadians, 500.0f);
   clock.Advance(59999);
   EXPECT_FALSE(memory.Update(far, true));
   EXPECT_EQ(memory.GetCoordinate(), start);

   // In time, but not valid.
   clock.Advance(1);
   EXPECT_FALSE(memory.Update(far, false));

   // In time but only 990 m away.
   const map::Coordinate3D near(0.25f, 0.8f + 990.0f * MetresToRadians, 500.0f);
   EXPECT_FALSE(memory.Update(near, true));

   // Refused updates leave the stored time alone: exactly 60000 ms after Initialize this one
   // passes.
   EXPECT_TRUE(memory.Update(far, true));
   EXPECT_EQ(memory.GetCoordinate(), far);
   EXPECT_EQ(memory.GetTimeMs(), 260000u);

   // The next one again needs a minute and 1000 m (here 1010 m east).
   const float eastStep = 1010.0f * MetresToRadians / std::cos(far.latitude);
   const map::Coordinate3D east(far.longitude + eastStep, far.latitude, 500.0f);
   clock.Advance(30000);
   EXPECT_FALSE(memory.Update(east, true));
   clock.Advance(30000);
   EXPECT_TRUE(memory.Update(east, true));
}

TEST(PositionMemory, FlatDistanceAndValidity)
{
   const map::Coordinate2D a(0.0f, 0.0f);
   EXPECT_NEAR(map::GetDistanceFlat(a, map::Coordinate2D(0.001f, 0.0f)), 6371.0f, 0.5f);
   // Across the date line the short way round.
   EXPECT_NEAR(map::GetDistanceFlat(map::Coordinate2D(3.14f, 0.0f), map::Coordinate2D(-3.14f, 0.0f)),
               (2 * 3.1415927f - 6.28f) * map::EarthRadius, 50.0f);

   EXPECT_TRUE(map::IsValid(map::Coordinate2D(3.1415925f, 1.5707963f)));
   EXPECT_TRUE(map::IsValid(map::Coordinate2D(-3.1415927f, -1.5707964f)));
   EXPECT_FALSE(map::IsValid(map::Coordinate2D(3.1416f, 0.0f)));
   EXPECT_FALSE(map::IsValid(map::Coordinate2D(0.0f, 1.58f)));
   EXPECT_FALSE(map::IsValid(map::Coordinate2D(std::nanf(""), 0.0f)));

   // Each axis is compared by itself: the length of this vector, about 0.00018, already exceeds
   // the tolerance.
   EXPECT_TRUE(map::IsToleranceZero(map::Coordinate2D(0.0001f, -0.00015f), 0.00015696124f));
   EXPECT_FALSE(map::IsToleranceZero(map::Coordinate2D(0.0001f, 0.0002f), 0.00015696124f));
}

} // namespace
