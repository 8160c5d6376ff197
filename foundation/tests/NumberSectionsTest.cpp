/*
 * Checks how a number is split into separately adjustable digits and combined again, as in an
 * editor that steps one digit at a time. Split rounds to the resolution, clamps and fills the
 * sections; Move changes one section; Combine builds the value and keeps it within the range.
 * Digits do not carry into each other, so a step may need the final clamp.
 */
#include "foundation/math/NumberSections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Values(const numeric::NumberSections& s)
{
   std::vector<int> v;
   for (int i = 0; i < s.GetCount(); ++i)
      v.push_back(s[i]);
   return v;
}

TEST(NumberSections, DegreesSplitCombineWrapAndClamp)
{
   // The two radices describe the lower digits, and the leading section takes the rest. Its
   // maximum is 359 / 100 = 3, and it does not wrap.
   numeric::NumberSections s(1.0, 0.0, 359.0, {10, 10}, false);
   ASSERT_EQ(s.GetCount(), 3);
   EXPECT_EQ(s.GetSection(0).place, 100);
   EXPECT_EQ(s.GetSection(0).radix, 0);
   EXPECT_EQ(s.GetSection(0).minimum, 0);
   EXPECT_EQ(s.GetSection(0).maximum, 3);
   EXPECT_FALSE(s.GetSection(0).wrap);
   EXPECT_EQ(s.GetSection(1).place, 10);
   EXPECT_EQ(s.GetSection(1).maximum, 9);
   EXPECT_TRUE(s.GetSection(1).wrap);
   EXPECT_EQ(s.GetSection(2).place, 1);

   s.Split(123.4);
   EXPECT_EQ(Values(s), (std::vector<int>{1, 2, 3}));
   EXPECT_DOUBLE_EQ(s.Combine(), 123.0);

   // The units digit wraps without carrying into the tens.
   s.Split(359.0);
   s.Move(2, +1);
   EXPECT_DOUBLE_EQ(s.Combine(), 350.0);

   // Past the maximum the whole value is clamped back.
   s.Split(299.0);
   // The hundreds go from 2 to 3, giving 399. That is above 359, so the sections themselves are
   // corrected too, not just the returned value.
   s.Move(0, +1);
   EXPECT_DOUBLE_EQ(s.Combine(), 359.0);
   EXPECT_EQ(Values(s), (std::vector<int>{3, 5, 9}));

   // Out of range values are clamped before splitting.
   s.Split(-5.0);
   EXPECT_DOUBLE_EQ(s.Combine(), 0.0);
   s.Split(1000.0);
   EXPECT_DOUBLE_EQ(s.Combine(), 359.0);
}

TEST(NumberSections, SignSection)
{
   numeric::NumberSections s(0.1, -10.0, 10.0, {10}, true);
   ASSERT_EQ(s.GetCount(), 3);
   EXPECT_EQ(s.GetSection(0).radix, 2);
   EXPECT_EQ(s.GetSection(1).minimum, 0);
   EXPECT_EQ(s.GetSection(1).maximum, 10);

   s.Split(-2.5);
   // The sign section holds 0 for negative and 1 for positive. At a step of 0.1, 2.5 is 25 steps:
   // 2 whole and 5 tenths.
   EXPECT_EQ(Values(s), (std::vector<int>{0, 2, 5}));
   EXPECT_DOUBLE_EQ(s.Combine(), -2.5);
   EXPECT_TRUE(s.IsNegative());

   s.Move(0, +1);
   EXPECT_EQ(s[0], 1);
   EXPECT_DOUBLE_EQ(s.Combine(), 2.5);
   EXPECT_FALSE(s.IsNegative());

   // Moving below the minimum clamps to it.
   s.Split(-9.5);
   // The whole part goes from 9 to 10 with the sign kept: -10.5, clamped to -10.
   s.Move(1, +1);
   EXPECT_DOUBLE_EQ(s.Combine(), -10.0);
}

TEST(NumberSections, SquawkOctalDigits)
{
   numeric::NumberSections s(1.0, 0.0, 7777.0, {10, 10, 10}, false);
   // Limiting each digit to 7 makes it wrap from 7 to 0, so the digits 8 and 9 cannot be reached
   // by moving.
   for (int i = 0; i < s.GetCount(); ++i)
      s.SetMax(i, 7);
   s.Split(7777.0);
   EXPECT_EQ(Values(s), (std::vector<int>{7, 7, 7, 7}));
   s.Move(3, +1);
   EXPECT_EQ(s[3], 0);
   EXPECT_DOUBLE_EQ(s.Combine(), 7770.0);
   s.Move(3, -1);
   EXPECT_EQ(s[3], 7);
}

TEST(NumberSections, ToResRoundsHalvesAwayFromZero)
{
   const numeric::NumberSections s(1.0, -10.0, 10.0, {10}, true);
   EXPECT_EQ(s.ToRes(2.5), 3);
   EXPECT_EQ(s.ToRes(-2.5), -3);
   // A step count too large for an int stops at the largest int instead of overflowing.
   EXPECT_EQ(s.ToRes(1e20), 2147483647);
}

TEST(NumberSections, SectionWithoutWrapStopsAtItsEnds)
{
   numeric::NumberSection n{1, 0, 0, 5, false, 5};
   n.Move(+1);
   EXPECT_EQ(n.value, 5);
   n.value = 0;
   n.Move(-1);
   EXPECT_EQ(n.value, 0);
   // Set keeps the sign of the steps in a digit (remainder of the dividend).
   numeric::NumberSection d{10, 10, 0, 9, true, 0};
   d.Set(-123);
   // -123 / 10 is -12, and -12 % 10 is -2, so the value can lie below the section's minimum of 0.
   EXPECT_EQ(d.value, -2);
}

TEST(NumberSections, IndexOutsideDoesNothing)
{
   numeric::NumberSections s(1.0, 0.0, 99.0, {10}, false);
   s.Split(42.0);
   s.Move(7, +1);
   s.Move(-1, +1);
   s.SetMax(9, 1);
   // Reading a section that does not exist gives 0, and the calls above have left 42 unchanged.
   EXPECT_EQ(s[9], 0);
   EXPECT_DOUBLE_EQ(s.Combine(), 42.0);
}

} // namespace
