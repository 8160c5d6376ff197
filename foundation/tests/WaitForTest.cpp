// A named wait the pilot may leave: what WaitFor hands its caller, and that
// every named wait it begins it ends, whichever way out.

#include "foundation/parallel/Wait.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A wait whose named waits the test leaves: a poll throws once one of those
// running was left, as the display's does.
class LeavableWait final : public common::Wait
{
public:
   void Poll() override
   {
      for (const Named& n : named) {
         if (n.left) {
            throw common::WaitLeft();
         }
      }
   }
   void Begin(std::string what) override { named.push_back({std::move(what), false}); }
   bool End() noexcept override
   {
      const bool left = named.back().left;
      named.pop_back();
      return left;
   }

   struct Named
   {
      std::string what;
      bool left;
   };
   std::vector<Named> named;
};

TEST(WaitFor, GivesTheResultOrNothingWhenLeftAndEndsWhatItBegan)
{
   LeavableWait wait;
   // Not left: the result, also of an operation without one.
   EXPECT_EQ(common::WaitFor(wait, "Reading A", [&] {
                EXPECT_EQ(wait.named.back().what, "Reading A");
                wait.Poll();
                return 7;
             }),
             std::optional<int>(7));
   EXPECT_TRUE(common::WaitFor(wait, "Reading A", [&] { wait.Poll(); }));
   // Left: nothing, and the rest of the operation does not run.
   bool after = false;
   EXPECT_EQ(common::WaitFor(wait, "Reading A",
                             [&] {
                                wait.named.back().left = true;
                                wait.Poll();
                                after = true;
                                return 7;
                             }),
             std::nullopt);
   EXPECT_FALSE(after);
   EXPECT_FALSE(common::WaitFor(wait, "Reading A", [&] {
      wait.named.back().left = true;
      wait.Poll();
   }));
   // An error goes on to the caller, the named wait ended.
   EXPECT_THROW(common::WaitFor(wait, "Reading A", [] { throw std::runtime_error("bus"); }), std::runtime_error);
   EXPECT_TRUE(wait.named.empty());
}

// The display ends: the outer named wait is left too. The inner one gives
// up first, and the outer one's caller gets nothing.
TEST(WaitFor, AnOuterWaitLeftGoesOnToItsOwnCaller)
{
   LeavableWait wait;
   bool innerReturned = false;
   const auto outer = common::WaitFor(wait, "Restoring A", [&] {
      const auto inner = common::WaitFor(wait, "Reading A", [&] {
         wait.named.front().left = true;
         wait.Poll();
         return 1;
      });
      innerReturned = true;
      return inner.value_or(0);
   });
   EXPECT_EQ(outer, std::nullopt);
   EXPECT_FALSE(innerReturned);
   EXPECT_TRUE(wait.named.empty());
}

// The wait that runs nothing names nothing and is never left.
TEST(WaitFor, OnTheWaitThatRunsNothingItOnlyRuns)
{
   EXPECT_EQ(common::WaitFor(common::Wait::None(), "Reading A", [] { return 3; }), std::optional<int>(3));
}

} // namespace
