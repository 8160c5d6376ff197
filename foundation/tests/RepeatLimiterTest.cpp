/*
 * Checks the limiter that lets a burst of lines through per period and counts the rest, and the
 * helpers that format the held count and escape outside bytes. Times are passed in as
 * milliseconds, so the tests need no waiting.
 */
#include "foundation/log/Printable.h"
#include "foundation/log/RepeatLimiter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using common::log::RepeatLimiter;

TEST(RepeatLimiter, PrintsTheBurstThenCountsAndReportsTheHeldLinesInTheNextPeriod)
{
   RepeatLimiter limiter(3, 60000);
   // Starts at a wrong value on purpose, so the check for 0 proves that AllowAt sets it.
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
   // The count is handed over once, with the first line of the new period; the next line gets 0
   // again.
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
   // The unsigned difference survives the wrap: 0x400 - 0xFFFFFF00 is 0x500, past the period of
   // 1000.
   EXPECT_TRUE(limiter.AllowAt(0x00000400u, held)); // 1280 ms later, across the wrap
   EXPECT_EQ(held, 1u);
}

} // namespace

TEST(Printable, OutsideBytesBecomeOneSafeLine)
{
   struct Case
   {
      std::string in;
      std::size_t max;
      std::string out;
   };
   const Case cases[] = {
      {"$GPGGA,1*47", 160, "$GPGGA,1*47"},
      {std::string("a\r\n\t\\b\0\x1b\x7f\xff", 10), 160, "a\\r\\n\\t\\\\b\\x00\\x1B\\x7F\\xFF"},
      {"abcdef", 3, "abc..."},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(common::log::Printable(c.in, c.max), c.out);
   }
}
