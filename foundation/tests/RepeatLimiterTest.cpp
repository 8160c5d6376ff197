#include "foundation/log/RepeatLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::log::RepeatLimiter;

TEST(RepeatLimiter, PrintsTheBurstThenCountsAndReportsTheHeldLinesInTheNextPeriod)
{
   RepeatLimiter limiter(3, 60000);
   std::uint64_t held = 99;
   int printed = 0;
   for (int i = 0; i < 6000; ++i) {
      if (limiter.AllowAt(1000 + static_cast<std::uint32_t>(i), held)) {
         ++printed;
         EXPECT_EQ(held, 0u);
      }
   }
   EXPECT_EQ(printed, 3);
   EXPECT_EQ(limiter.GetHeldTotal(), 5997u);

   // The next period prints again and tells what was held back.
   ASSERT_TRUE(limiter.AllowAt(1000 + 60000, held));
   EXPECT_EQ(held, 5997u);
   EXPECT_EQ(std::string(common::log::Held(held)), " (5997 similar lines held back)");
   ASSERT_TRUE(limiter.AllowAt(1000 + 60001, held));
   EXPECT_EQ(held, 0u);
   EXPECT_EQ(std::string(common::log::Held(0)), "");
}

TEST(RepeatLimiter, ClockWrapStillStartsANewPeriod)
{
   RepeatLimiter limiter(1, 1000);
   std::uint64_t held = 0;
   EXPECT_TRUE(limiter.AllowAt(0xFFFFFF00u, held));
   EXPECT_FALSE(limiter.AllowAt(0xFFFFFFF0u, held));
   EXPECT_TRUE(limiter.AllowAt(0x00000400u, held)); // 1280 ms later, across the wrap
   EXPECT_EQ(held, 1u);
}

} // namespace
