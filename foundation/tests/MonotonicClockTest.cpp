#include "foundation/system/RootedPath.h"
#include "foundation/time/MonotonicClock.h"
#include "foundation/time/StampedValue.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MonotonicClock, AgesWrapModulo32Bits)
{
   common::FakeMonotonicClock clock(0xFFFFFF00u);
   const std::uint32_t stamp = common::GetTime();
   clock.Advance(0x200);
   EXPECT_EQ(common::MsSince(stamp, common::GetTime()), 0x200u);
}

TEST(MonotonicClock, ValueMadeWithoutDataIsStale)
{
   common::FakeMonotonicClock clock(1000);
   common::StampedValue<float> v;
   EXPECT_EQ(v.GetAge(), 25000u);
   clock.Advance(10);
   EXPECT_EQ(v.GetAge(), 25010u);
}

TEST(RootedPath, PrefixesAbsolutePathsOnce)
{
   ::setenv("TARVO_ROOT", "/tmp/r/", 1);
   EXPECT_EQ(common::RootedPath("/dev/rtc0"), "/tmp/r/dev/rtc0");
   EXPECT_EQ(common::RootedPath("/tmp/r/dev/rtc0"), "/tmp/r/dev/rtc0");
   EXPECT_EQ(common::RootedPath("relative"), "relative");
   ::unsetenv("TARVO_ROOT");
   EXPECT_EQ(common::RootedPath("/dev/rtc0"), "/dev/rtc0");
}
