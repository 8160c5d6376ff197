#include "can/compass/AngularRateCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using teso::AngularRateCalibration;
using teso::Snapshot;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Deg = Pi / 180.0f;
constexpr float Rate = 5.0f * Deg; // a standard-rate turn is 3°/s

// A level snapshot whose field points at magnetic azimuth t, attitude yaw y.
Snapshot At(float t, float yaw = 0.0f)
{
   return Snapshot{std::cos(t), -std::sin(t), 0.0f, 0.0f, 0.0f, yaw};
}

TEST(CompassCalibrationTest, Azimuths)
{
   EXPECT_FLOAT_EQ(teso::CalculateAzimuth(1, 0), 0.0f);
   EXPECT_FLOAT_EQ(teso::CalculateAzimuth(0, 1), 3 * Pi / 2);
   EXPECT_FLOAT_EQ(teso::CalculateAzimuth(0, -1), Pi / 2);
   EXPECT_NEAR(teso::GetAzimuth(At(1.0f)), 1.0f, 1e-6f);
   // Tilt compensation: a vertical component seen through 90° of pitch.
   const teso::Vec2 g = teso::ConvertLocal3DToGlobal2D(0.0f, Pi / 2, teso::Vec3{0, 0, 1});
   EXPECT_NEAR(g.x, 1.0f, 1e-6f);
   EXPECT_NEAR(g.y, 0.0f, 1e-6f);

   const teso::Coefficients zero{};
   EXPECT_EQ(teso::CalculateError(1.0f, zero), 0.0f);
   EXPECT_EQ(teso::CalculateCorrection(1.0f, zero), 0.0f);
   const teso::Coefficients c{0.1f, 0.0f, 0.0f, 0.0f, 0.05f};
   EXPECT_NEAR(teso::CalculateError(Pi / 2, c), 0.15f, 1e-6f);
   EXPECT_NEAR(teso::CalculateCorrection(Pi / 2, c), 0.1f * std::sin(Pi / 2 - 0.15f) + 0.05f, 1e-6f);
}

TEST(CompassCalibrationTest, CollectingFollowsRateAndStep)
{
   AngularRateCalibration cal;
   EXPECT_FALSE(cal.AddItem(At(0.0f), 2 * Deg)); // too slow to start
   EXPECT_EQ(cal.GetCount(), 0u);
   cal.AddItem(At(0.0f), -4 * Deg); // either direction
   EXPECT_EQ(cal.GetCount(), 1u);
   cal.AddItem(At(4 * Deg), Rate); // less than 5° on
   EXPECT_EQ(cal.GetCount(), 1u);
   cal.AddItem(At(6 * Deg), Rate);
   EXPECT_EQ(cal.GetCount(), 2u);
   cal.AddItem(At(358 * Deg), Rate); // 8° back across north
   EXPECT_EQ(cal.GetCount(), 3u);
   cal.AddItem(At(1 * Deg), Rate); // 3° across north: refused
   EXPECT_EQ(cal.GetCount(), 3u);
   cal.AddItem(At(20 * Deg), 0.5f * Deg); // the turn stopped
   EXPECT_EQ(cal.GetCount(), 0u);
   EXPECT_EQ(cal.GetProgress(), 0);
}

TEST(CompassCalibrationTest, StartAzimuthAndProgress)
{
   AngularRateCalibration up;
   for (int i = 0; i < 4; ++i) {
      up.AddItem(At(static_cast<float>(i) * 10 * Deg), Rate);
   }
   EXPECT_EQ(up.GetStartAzimuth(), -1.0f);
   // After the run-in (which ends at 30°): 182.5° in steps of 18.25°.
   for (int i = 1; i <= 10; ++i) {
      up.AddItem(At((30.0f + static_cast<float>(i) * 18.25f) * Deg), Rate);
      if (i == 1) {
         EXPECT_NEAR(up.GetStartAzimuth(), 48.25f * Deg, 1e-5f);
      }
   }
   EXPECT_EQ(up.GetProgress(), 50);

   AngularRateCalibration down;
   bool enough = false;
   float t = 0.0f;
   for (int i = 0; i < 30; ++i) { // 4 run-in snapshots, then 400° down in 25 steps
      enough = down.AddItem(At(t), -Rate);
      t -= (i < 4 ? 10.0f : 16.0f) * Deg;
      t = t < 0 ? t + 2 * Pi : t;
   }
   EXPECT_EQ(down.GetProgress(), -100);
   EXPECT_TRUE(enough);
   EXPECT_GE(down.GetCount(), 20u);
}

TEST(CompassCalibrationTest, SolveRecoversTheErrorModel)
{
   // The compass reads t for the true heading h with h = t - E(t).
   const teso::Coefficients truth{0.04f, -0.03f, 0.02f, 0.01f, 0.0f};
   // Only the field's direction counts, whatever its strength (the records
   // listed on the way hold field values beyond any int).
   for (const float field : {1.0f, 1.0e12f}) {
      SCOPED_TRACE(field);
      AngularRateCalibration cal;
      bool enough = false;
      for (int i = 0; i < 60 && !enough; ++i) {
         const float h = static_cast<float>(i) * 8.0f * Deg;
         float t = h;
         for (int k = 0; k < 20; ++k) {
            t = h + teso::CalculateError(t, truth);
         }
         Snapshot s = At(std::fmod(t + 4 * Pi, 2 * Pi), teso::WrapPi(h));
         s.mx *= field;
         s.my *= field;
         enough = cal.AddItem(s, Rate);
      }
      ASSERT_TRUE(enough);
      const teso::Solution s = cal.Solve();
      ASSERT_TRUE(s.valid);
      for (int i = 0; i < 4; ++i) {
         EXPECT_NEAR(s.c[static_cast<std::size_t>(i)], truth[static_cast<std::size_t>(i)], 0.006f) << i;
      }
      EXPECT_EQ(s.c[4], 0.0f);
   }
}

TEST(CompassCalibrationTest, SolveRefusesTooFewOrFrozenData)
{
   AngularRateCalibration few;
   for (int i = 0; i < 19; ++i) {
      few.AddItem(At(static_cast<float>(i) * 10 * Deg), Rate);
   }
   EXPECT_FALSE(few.Solve().valid);

   // The attitude heading never moves: no rate to compare with.
   AngularRateCalibration frozen;
   for (int i = 0; i < 40; ++i) {
      frozen.AddItem(At(static_cast<float>(i) * 10 * Deg, 0.3f), Rate);
   }
   EXPECT_FALSE(frozen.Solve().valid);
}

} // namespace
