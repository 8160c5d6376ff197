// The main window's frame pacing: frames on demand at most at the display's
// rate, the keep-alive slot, and spacing where the buffer swap does not pace.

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

TEST(FramePacerTest, FramesOnDemandStartAPeriodApart)
{
   FramePacer pacer(60.0);
   EXPECT_EQ(pacer.GetDemandDelayMs(5000), 0) << "the first frame at once";
   pacer.FrameStarted(5000);
   struct Case
   {
      std::uint32_t at; // asked for this long after the last frame started
      int delay;
   };
   for (const Case c : {Case{0, 17}, Case{5, 12}, Case{17, 0}, Case{400, 0}}) {
      EXPECT_EQ(pacer.GetDemandDelayMs(5000 + c.at), c.delay) << c.at;
   }
}

TEST(FramePacerTest, KeepAliveSlotsFallOnTheBlinkEdges)
{
   const std::uint32_t edge = 0x400u * 7; // the blink bit changes here
   struct Case
   {
      std::uint32_t now;
      int delay;
   };
   constexpr int slot = static_cast<int>(FramePacer::KeepAliveMs);
   for (const Case c :
        {Case{edge - 30, 30}, Case{edge - 1, 1}, Case{edge, slot}, Case{edge + slot - 1, 1}, Case{0xFFFFFFFFu, 1}}) {
      EXPECT_EQ(FramePacer::GetKeepAliveDelayMs(c.now), c.delay) << c.now;
      EXPECT_EQ((c.now + static_cast<std::uint32_t>(c.delay)) % 0x400u % FramePacer::KeepAliveMs, 0u);
   }
}

TEST(FramePacerTest, FramesKeepComingAWhileAfterInput)
{
   FramePacer pacer(60.0);
   EXPECT_FALSE(pacer.IsAfterInput(1000)) << "no input yet";
   pacer.NoteInput(1000);
   EXPECT_TRUE(pacer.IsAfterInput(1000));
   EXPECT_TRUE(pacer.IsAfterInput(1000 + FramePacer::AfterInputMs - 1));
   EXPECT_FALSE(pacer.IsAfterInput(1000 + FramePacer::AfterInputMs));
}

TEST(FramePacerTest, AnImplausibleRefreshRateMeans60Hz)
{
   for (double hz : {0.0, -1.0, 1e9}) {
      EXPECT_EQ(FramePacer(hz).GetPeriodMs(), 17) << hz;
   }
   EXPECT_EQ(FramePacer(50.0).GetPeriodMs(), 20);
}

} // namespace
