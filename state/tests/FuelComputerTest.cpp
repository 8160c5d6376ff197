/*
 * Feeds a fuel computer one Update at a time and checks what it derives from fuel amount, fuel
 * flow and speed. Options builds the settings passed with each call. The computer keeps its
 * consumption samples and the fuel used between calls, so the number and order of updates in a
 * test decide the expected figures. The average consumption gives the endurance, and endurance
 * times speed gives the range.
 */
#include "state/engine/FuelComputer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vazu::engine::FuelComputer;
using Mode = option::FuelComputer::Mode;

option::FuelComputer Options(Mode mode, float consumption = 30.0f, std::int32_t period = 60, float reserve = 1800.0f)
{
   option::FuelComputer o;
   o.mode = mode;
   o.averageConsumption = consumption;
   o.movingAveragePeriod = period;
   o.enduranceReserve = reserve;
   return o;
}

TEST(FuelComputer, EnduranceAndRange)
{
   FuelComputer f;
   // 90 l at 30 l/h last 10800 s; less the 1800 s reserve that leaves 9000 s, and 9000 s at 50 m/s
   // are 450000 m.
   f.Update(777, 90.0f, 0.0f, 50.0f, false, false, Options(Mode::Fixed));
   EXPECT_FLOAT_EQ(f.GetEndurance(), 9000.0f);
   EXPECT_FLOAT_EQ(f.GetRange(), 450000.0f);
   EXPECT_EQ(f.GetAverageConsumption().ms, 777u);
   EXPECT_EQ(f.GetTimeStamp(), 777u);

   // Reserve beyond the fuel: negative endurance, no range.
   f.Update(778, 10.0f, 0.0f, 50.0f, false, false, Options(Mode::Fixed));
   EXPECT_FLOAT_EQ(f.GetEndurance(), 1200.0f - 1800.0f);
   EXPECT_FLOAT_EQ(f.GetRange(), 0.0f);

   // An average of 0.1 l/h or less: endurance is -reserve.
   f.Update(779, 10.0f, 0.0f, 50.0f, false, false, Options(Mode::Fixed, 0.1f));
   // 10 l at 0.1 l/h would work out as 100 h. The limit is inclusive, so 0.1 itself already counts
   // as no usable consumption.
   EXPECT_FLOAT_EQ(f.GetEndurance(), -1800.0f);
}

TEST(FuelComputer, NewComputerAndPeriodChange)
{
   FuelComputer f;
   EXPECT_EQ(f.GetWindowSize(), 60);
   // A period of 60 keeps the 60 starting samples of 18 l/h.
   f.Update(1, 100.0f, 24.0f, 0.0f, true, true, Options(Mode::MovingAverage, 30.0f, 60));
   // One update replaces one of the 60 samples: (1062 + 24) / 60 = 18.1 l/h. The option's 30 l/h
   // plays no part here.
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, (59 * 18.0f + 24.0f) / 60.0f);

   // Any other period refills the window with the option's consumption.
   f.Update(2, 100.0f, 24.0f, 0.0f, false, true, Options(Mode::MovingAverage, 30.0f, 120));
   EXPECT_EQ(f.GetWindowSize(), 120);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);
}

TEST(FuelComputer, IntegralNeedsElevenSamplesAndClearsOnLanding)
{
   FuelComputer f;
   const option::FuelComputer o = Options(Mode::Integral, 30.0f);
   for (int i = 0; i < 10; ++i)
      f.Update(i, 100.0f, 20.0f, 50.0f, true, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);
   f.Update(10, 100.0f, 26.0f, 50.0f, true, true, o);
   // The eleventh sample switches from the option to the measured mean: 226 / 11 = 20.55 l/h.
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, (10 * 20.0f + 26.0f) / 11.0f);
   f.Update(11, 100.0f, 26.0f, 50.0f, false, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);

   // A sum of 1.0 or less also falls back.
   for (int i = 0; i < 20; ++i)
      f.Update(20 + i, 100.0f, 0.04f, 50.0f, true, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);
}

TEST(FuelComputer, InstantReportsTheNewestSample)
{
   FuelComputer f;
   const option::FuelComputer o = Options(Mode::Instant, 30.0f, 60);
   // A hundred samples overrun the 60-sample window, so the newest must also be found once older
   // ones are dropping out.
   for (int i = 0; i < 100; ++i) {
      const float flow = 10.0f + static_cast<float>(i);
      f.Update(i, 100.0f, flow, 50.0f, true, true, o);
      ASSERT_FLOAT_EQ(f.GetAverageConsumption().value, flow) << i;
   }
   // On the ground the sample is the option's consumption.
   f.Update(200, 100.0f, 5.0f, 0.0f, false, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);
}

TEST(FuelComputer, MovingAverageRollsOverTheWindow)
{
   FuelComputer f;
   const option::FuelComputer o = Options(Mode::MovingAverage, 10.0f, 60);
   f.Update(0, 100.0f, 0.0f, 0.0f, false, false, o); // period unchanged: 59 x 18 + 10
   for (int i = 0; i < 60; ++i)
      f.Update(1 + i, 100.0f, 40.0f, 50.0f, true, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 40.0f);
   // Half of the window is now 20 and half still 40: (30 x 20 + 30 x 40) / 60 = 30 l/h.
   for (int i = 0; i < 30; ++i)
      f.Update(100 + i, 100.0f, 20.0f, 50.0f, true, true, o);
   EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 30.0f);
}

TEST(FuelComputer, FuelUsedGrowsWhileTheEngineRuns)
{
   FuelComputer f;
   const option::FuelComputer o = Options(Mode::Fixed);
   // An update counts as one second, although the stamps are 1 ms apart: 36 l/h adds 0.01 l per
   // call, and the 1800 calls with the engine running make 18 l.
   for (int i = 0; i < 3600; ++i)
      f.Update(i, 100.0f, 36.0f, 0.0f, false, i < 1800, o);
   EXPECT_NEAR(f.GetFuelUsed(), 18.0, 1e-9);
}

TEST(FuelComputer, UnusableFuelFlowIsNoSample)
{
   FuelComputer f;
   const option::FuelComputer o = Options(Mode::Integral, 30.0f);
   // Twenty samples put the integral past its minimum count, so an average of 20 proves that
   // measured flow is in use and not the option's 30.
   for (int i = 0; i < 20; ++i)
      f.Update(i, 100.0f, 20.0f, 50.0f, true, true, o);
   const double used = f.GetFuelUsed();
   for (float bad : {-9999.0f, -9997.0f, 9.99e20f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()}) {
      f.Update(100, 100.0f, bad, 50.0f, true, true, o);
      EXPECT_FLOAT_EQ(f.GetAverageConsumption().value, 20.0f) << bad;
      // The comparison is exact on purpose: a rejected flow must add nothing, since a single NaN
      // would stay in the total for good.
      EXPECT_EQ(f.GetFuelUsed(), used) << bad;
   }
   FuelComputer instant;
   instant.Update(1, 100.0f, 25.0f, 50.0f, true, true, Options(Mode::Instant));
   instant.Update(2, 100.0f, -9999.0f, 50.0f, true, true, Options(Mode::Instant));
   EXPECT_FLOAT_EQ(instant.GetAverageConsumption().value, 25.0f);
}

TEST(FuelComputer, DamagedPeriodStaysWithinTheDialogRange)
{
   FuelComputer f;
   // A period of zero or less becomes 60 and a huge one is cut to 1200, so a damaged setting can
   // neither empty the window nor blow it up.
   f.Update(1, 100.0f, 20.0f, 50.0f, true, true, Options(Mode::MovingAverage, 30.0f, 0));
   EXPECT_EQ(f.GetWindowSize(), 60);
   f.Update(2, 100.0f, 20.0f, 50.0f, true, true, Options(Mode::MovingAverage, 30.0f, -5));
   EXPECT_EQ(f.GetWindowSize(), 60);
   f.Update(3, 100.0f, 20.0f, 50.0f, true, true, Options(Mode::MovingAverage, 30.0f, 0x7FFFFFFF));
   EXPECT_EQ(f.GetWindowSize(), 1200);
}

TEST(FuelComputer, SampleRounding)
{
   // Samples are whole hundredths, so 0.125 is 12.5 before rounding. NaN becomes 0, and large
   // values are capped before the conversion to an integer could overflow.
   EXPECT_EQ(FuelComputer::ToSample(18.0f), 1800);
   EXPECT_EQ(FuelComputer::ToSample(0.125f), 13);   // halves go up
   EXPECT_EQ(FuelComputer::ToSample(-0.125f), -12); // also for negative values
   EXPECT_EQ(FuelComputer::ToSample(std::numeric_limits<float>::quiet_NaN()), 0);
   EXPECT_EQ(FuelComputer::ToSample(1e30f), 1000000000);
}

} // namespace

namespace {

// A total fuel of "NC" (tanks not connected or disagreeing) is no amount:
// endurance and range are not available, not minus the reserve.
TEST(FuelComputer, NoFuelAmountLeavesEnduranceAndRangeNotAvailable)
{
   const option::FuelComputer o = Options(Mode::Fixed);
   for (float marker : {-9999.0f, -9997.0f, 9.99e20f, std::numeric_limits<float>::quiet_NaN()}) {
      // Each marker meets a new computer that already has a result, so the marker must withdraw it
      // and not merely fail to produce one.
      FuelComputer f;
      f.Update(5, 90.0f, 0.0f, 50.0f, false, false, o);
      ASSERT_TRUE(f.IsEnduranceAvailable());
      f.Update(6, marker, 0.0f, 50.0f, false, false, o);
      EXPECT_FALSE(f.IsEnduranceAvailable()) << marker;
      EXPECT_FLOAT_EQ(f.GetEndurance(), -9999.0f) << marker;
      EXPECT_FLOAT_EQ(f.GetRange(), -9999.0f) << marker;
   }
   // A total a little below empty is still an amount: empty.
   FuelComputer f;
   // The amount is taken as 0 l, which leaves just the reserve. Calculated with -0.2 l the
   // endurance would be 24 s lower.
   f.Update(7, -0.2f, 0.0f, 50.0f, false, false, o);
   EXPECT_TRUE(f.IsEnduranceAvailable());
   EXPECT_FLOAT_EQ(f.GetEndurance(), -1800.0f);
}

} // namespace
