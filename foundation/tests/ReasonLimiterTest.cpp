#include "foundation/log/ReasonLimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::log::ReasonLimiter;

// A reason that differs from the last one is told at once, with the count
// of the last one's lines held back; each reason keeps its own burst, and a
// reason that comes back within the period stays counted until its next
// line.
TEST(ReasonLimiter, ANewReasonIsToldAtOnceAndEachReasonHasItsOwnBurst)
{
   struct Step
   {
      std::uint32_t ms;
      const char* reason;
      const char* line; // empty when held back
   };
   const Step steps[] = {
      {1000, "A", "A"},
      {2000, "A", "A"},
      {3000, "A", "A"},
      {4000, "A", ""},
      {5000, "A", ""},
      {6000, "B", "B (2 lines held back before it: A)"},
      {7000, "B", "B"},
      {8000, "B", "B"},
      {9000, "B", ""},
      {10000, "A", ""}, // A's burst is spent this period
      {11000, "C", "C (1 lines held back before it: A)"},
      {61000, "A", "A"}, // A's new period: its count went with C's line
      {62000, "B", ""},  // B's period runs until 66000
      {66000, "B", "B (2 similar lines held back)"},
      {67000, "B", "B"},
   };
   ReasonLimiter limiter(3, 60000);
   for (const Step& s : steps) {
      EXPECT_EQ(limiter.LineAt(s.ms, s.reason), s.line) << s.ms << ' ' << s.reason;
   }
   EXPECT_EQ(limiter.GetHeldTotal(), 5u);
}

// Two reasons that take turns at every retry write no more than a burst a
// period each, and no line is lost from the counts.
TEST(ReasonLimiter, ReasonsTakingTurnsStayWithinTheirBursts)
{
   ReasonLimiter limiter(3, 60000);
   int written = 0;
   for (std::uint32_t i = 0; i < 1000; ++i) {
      written += limiter.LineAt(1000 + i * 50, i % 2 == 0 ? "A" : "B").empty() ? 0 : 1;
   }
   EXPECT_EQ(written, 6);
   EXPECT_EQ(limiter.GetHeldTotal(), 994u);
   EXPECT_EQ(limiter.LineAt(61000, "A"), "A (497 similar lines held back) (497 lines held back before it: B)");
}

// Beyond the reasons it remembers, the least recently seen one is
// forgotten: it comes back as a new reason, told at once.
TEST(ReasonLimiter, TheLeastRecentReasonIsForgottenBeyondTheLimit)
{
   ReasonLimiter limiter(1, 60000);
   EXPECT_EQ(limiter.LineAt(0, "first"), "first");
   EXPECT_EQ(limiter.LineAt(1, "first"), "");
   for (std::size_t i = 0; i < ReasonLimiter::MaxReasons - 1; ++i) {
      EXPECT_EQ(limiter.LineAt(2, std::to_string(i)),
                std::to_string(i) + (i == 0 ? " (1 lines held back before it: first)" : ""));
   }
   EXPECT_EQ(limiter.LineAt(3, "first"), ""); // still known: its burst is spent
   // A ninth reason: "0", the least recently seen, goes.
   EXPECT_EQ(limiter.LineAt(4, "last"), "last (1 lines held back before it: first)");
   EXPECT_EQ(limiter.LineAt(5, "0"), "0");
}

} // namespace
