/*
 * Drives the tail on a fake clock and checks when it records a point, which points it hands back
 * and how many it keeps. The clock moves only through Advance, so each test sets the sample
 * spacing exactly.
 */
#include "state/flight/Tail.h"

#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

map::Coordinate3D At(int i)
{
   return map::Coordinate3D(0.001f * static_cast<float>(i), 0.5f, 100.0f);
}

class TailTest : public testing::Test
{
protected:
   // n samples, one every 6 s, the i-th with value i.
   void Grow(int n)
   {
      for (int i = 0; i < n; ++i) {
         clock.Advance(6000);
         tail.Update(true, At(i), static_cast<float>(i));
      }
   }
   // Declared before the tail, so fake time is in place when the tail is constructed; its first 6
   // s interval counts from there.
   common::FakeMonotonicClock clock{300000};
   vazu::Tail tail;
};

TEST_F(TailTest, SamplesEverySixSecondsWhileMoving)
{
   tail.Update(true, At(0), 0); // construction was just now
   EXPECT_EQ(tail.GetSize(), 0u);
   clock.Advance(5999);
   tail.Update(true, At(0), 0);
   EXPECT_EQ(tail.GetSize(), 0u);
   clock.Advance(1);
   tail.Update(true, At(0), 0);
   EXPECT_EQ(tail.GetSize(), 1u);
   clock.Advance(60000);
   tail.Update(false, At(1), 1);
   EXPECT_EQ(tail.GetSize(), 1u);
}

TEST_F(TailTest, GetTailGivesTheNewestPointsNewestFirst)
{
   Grow(10);
   auto [begin, end] = tail.GetTail(30);
   // 30 s at one sample per 6 s give 5 points, values 9 down to 5.
   ASSERT_EQ(std::distance(begin, end), 5);
   EXPECT_FLOAT_EQ(begin->value, 9.0f);
   EXPECT_FLOAT_EQ(std::prev(end)->value, 5.0f);
   EXPECT_EQ(std::distance(tail.GetTail(3600).first, tail.GetTail(3600).second), 10);

   // 11 s hold one whole 6 s step, hence one point, which is not enough for a line; zero and
   // negative spans are empty too.
   for (int seconds : {11, 0, -30}) {
      auto r = tail.GetTail(seconds);
      EXPECT_EQ(r.first, r.second) << seconds;
   }
}

TEST_F(TailTest, OnePointDrawsNothing)
{
   Grow(1);
   auto r = tail.GetTail(600);
   EXPECT_EQ(r.first, r.second);
}

TEST_F(TailTest, KeepsAboutSixHours)
{
   Grow(3700);
   EXPECT_EQ(tail.GetSize(), vazu::Tail::MaxPoints + 1);
   // After the limit is passed the newest sample must still come first, even for a span whose
   // milliseconds would not fit in 32 bits.
   EXPECT_FLOAT_EQ(tail.GetTail(1 << 30).first->value, 3699.0f);
}

} // namespace
