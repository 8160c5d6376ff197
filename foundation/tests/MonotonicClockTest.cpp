/*
 * Drives time with a fake clock to check age arithmetic across the 32-bit wrap and the freshness
 * limit, then checks how TARVO_ROOT is put before paths. FakeMonotonicClock sets what GetTime
 * returns, so a test must create it before taking a stamp.
 */
#include "foundation/system/RootedPath.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/StampedValue.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MonotonicClock, AgesWrapModulo32Bits)
{
   common::FakeMonotonicClock clock(0xFFFFFF00u);
   const std::uint32_t stamp = common::GetTime();
   // The time wraps to 0x100, and 0x100 - 0xFFFFFF00 modulo 2^32 is 0x200 again.
   clock.Advance(0x200);
   EXPECT_EQ(common::MsSince(stamp, common::GetTime()), 0x200u);
}

TEST(MonotonicClock, ValueMadeWithoutDataIsStale)
{
   common::FakeMonotonicClock clock(1000);
   common::StampedValue<float> v;
   // A value without data counts as 25000 ms old when made, ten times the freshness limit. At time
   // 1000 such a stamp lies before zero, so it relies on the wrap too.
   EXPECT_EQ(v.GetAge(), 25000u);
   clock.Advance(10);
   EXPECT_EQ(v.GetAge(), 25010u);
}

// One rule for every reader: a value 2499 ms old is fresh, one exactly
// 2500 ms old is stale, across the 32-bit wrap as well.
TEST(Freshness, Fresh2499MsStaleAtExactly2500)
{
   EXPECT_EQ(common::FreshMs, 2500u);
   EXPECT_TRUE(common::IsFresh(0));
   EXPECT_TRUE(common::IsFresh(2499));
   EXPECT_FALSE(common::IsFresh(2500));
   EXPECT_FALSE(common::IsFresh(25000)); // never received
   // The last stamp wraps at once: 0xFFFFFFFF + 2499 is 2498.
   for (const std::uint32_t stamp : {0u, 0xFFFFF000u, 0xFFFFFFFFu}) {
      EXPECT_TRUE(common::IsFreshStamp(stamp, stamp + 2499)) << stamp;
      EXPECT_FALSE(common::IsFreshStamp(stamp, stamp + 2500)) << stamp;
   }
   common::FakeMonotonicClock clock(0xFFFFFF00u);
   const common::StampedValue<float> v{1.0f, common::GetTime()};
   clock.Advance(2499);
   EXPECT_TRUE(v.IsFresh());
   clock.Advance(1);
   EXPECT_FALSE(v.IsFresh());
}

TEST(RootedPath, PrefixesAbsolutePathsOnce)
{
   ::setenv("TARVO_ROOT", "/tmp/r/", 1);
   // The root ends in a slash, which must not be doubled.
   EXPECT_EQ(common::RootedPath("/dev/rtc0"), "/tmp/r/dev/rtc0");
   // A path already under the root is returned as it is, so applying the function twice does no
   // harm.
   EXPECT_EQ(common::RootedPath("/tmp/r/dev/rtc0"), "/tmp/r/dev/rtc0");
   EXPECT_EQ(common::RootedPath("relative"), "relative");
   ::unsetenv("TARVO_ROOT");
   EXPECT_EQ(common::RootedPath("/dev/rtc0"), "/dev/rtc0");
}
