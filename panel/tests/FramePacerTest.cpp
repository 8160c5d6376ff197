// The main window's frame pacing where the buffer swap does not pace frames.

#include "panel/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using panel::FramePacer;

TEST(FramePacerTest, APacedSwapIsLeftAlone)
{
   FramePacer pacer(60.0);
   EXPECT_EQ(pacer.GetPeriodMs(), 17);
   std::uint32_t t = 1000;
   for (int i = 0; i < 100; ++i, t += 17) {
      pacer.FrameStarted(t);
      EXPECT_EQ(pacer.NextDelayMs(t + 5), 0); // the next frame at once
   }
   EXPECT_FALSE(pacer.IsPacing());
   // Frames that take longer than a period are not slowed either.
   for (int i = 0; i < 20; ++i, t += 40) {
      pacer.FrameStarted(t);
   }
   EXPECT_FALSE(pacer.IsPacing());
}

TEST(FramePacerTest, AnUnpacedSwapGetsFramesOnePeriodApart)
{
   FramePacer pacer(60.0);
   std::uint32_t t = 0xFFFFFF00u; // across the clock's wrap
   // A short frame now and then (a busy machine) does not switch.
   for (int i = 0; i < FramePacer::UnpacedRun - 1; ++i, t += 2) {
      pacer.FrameStarted(t);
   }
   pacer.FrameStarted(t += 17);
   EXPECT_FALSE(pacer.IsPacing());
   for (int i = 0; i < FramePacer::UnpacedRun; ++i) {
      pacer.FrameStarted(t += 2);
   }
   ASSERT_TRUE(pacer.IsPacing());
   pacer.FrameStarted(t += 17);
   EXPECT_EQ(pacer.NextDelayMs(t + 3), 14); // the rest of the period
   EXPECT_EQ(pacer.NextDelayMs(t + 30), 0); // a slow frame: at once
   EXPECT_EQ(pacer.NextDelayMs(t), 17);
}

TEST(FramePacerTest, AnImplausibleRefreshRateMeans60Hz)
{
   for (double hz : {0.0, -1.0, 1e9}) {
      EXPECT_EQ(FramePacer(hz).GetPeriodMs(), 17) << hz;
   }
   EXPECT_EQ(FramePacer(50.0).GetPeriodMs(), 20);
}

} // namespace
