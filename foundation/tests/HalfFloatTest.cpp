/*
 * Checks the conversion between 32-bit floats and 16-bit halves, which truncates toward zero
 * instead of rounding to nearest. Fixed tables cover the edges of the range, and random values
 * check that each result is the nearest half toward zero. Widening is compared with numpy for all
 * 65536 patterns, and that test is skipped when numpy gives no complete answer. Zero loses its
 * sign on the way to a half, an exception that several expectations allow for.
 */
#include "foundation/io/HalfFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using numeric::HalfFloat;

namespace {

// Comparing bits tells -0.0f from 0.0f, which compare equal as floats.
std::uint32_t Bits(float f)
{
   return std::bit_cast<std::uint32_t>(f);
}

// Every half pattern widened to single precision by numpy, as float bits;
// empty when numpy is not there.
std::vector<std::uint32_t> NumpyHalfToFloat()
{
   const char* script = "/usr/bin/python3 -c \"import numpy as np,sys;"
                        "v=np.arange(65536,dtype=np.uint16).view(np.float16).astype(np.float32).view(np.uint32);"
                        "sys.stdout.write(' '.join('%x' % x for x in v))\" 2>/dev/null";
   std::vector<std::uint32_t> out;
   // popen starts a shell, so it can succeed even without python or numpy. That case shows up as
   // missing output and is caught by the size check below.
   FILE* pipe = ::popen(script, "r");
   if (pipe == nullptr) {
      return out;
   }
   unsigned value = 0;
   while (std::fscanf(pipe, "%x", &value) == 1) {
      out.push_back(value);
   }
   ::pclose(pipe);
   // Callers index the result by half pattern, so a partial list is as useless as none.
   if (out.size() != 65536) {
      out.clear();
   }
   return out;
}

} // namespace

TEST(HalfFloat, KnownValues)
{
   struct Case
   {
      float value;
      std::uint16_t half;
   };
   // 1.0 has the biased exponent 15 and mantissa 0, so 15 << 10 = 0x3C00. Negative zero is stored
   // as 0x0000, although 0x8000 still widens to -0.
   const Case cases[] = {
      {1.0f, 0x3C00}, {-2.0f, 0xC000},         {65504.0f, 0x7BFF},  {-0.0f, 0x0000},
      {0.0f, 0x0000}, {1.0009765625f, 0x3C01}, {1.0004f, 0x3C00},   // truncated, not rounded
      {0.5f, 0x3800}, {0x1p-14f, 0x0400},      {-0x1p-14f, 0x8400}, // smallest normal
   };
   for (const Case& c : cases) {
      EXPECT_EQ(HalfFloat::FloatToHalf(c.value), c.half) << c.value;
   }
   EXPECT_EQ(HalfFloat::HalfToFloat(0x3C00), 1.0f);
   EXPECT_EQ(HalfFloat::HalfToFloat(0x7C00), std::numeric_limits<float>::infinity());
   EXPECT_EQ(HalfFloat::HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
   EXPECT_EQ(Bits(HalfFloat::HalfToFloat(0x8000)), Bits(-0.0f));
}

TEST(HalfFloat, BeyondRangeSaturatesInsteadOfInfinityOrNaN)
{
   const float inf = std::numeric_limits<float>::infinity();
   // Finite values above 65504 stop at the largest finite half. Rounding to nearest would turn
   // 65520 into infinity; here only a real infinity gives one.
   for (float v : {65520.0f, 65536.0f, 70000.0f, 1e10f, std::numeric_limits<float>::max()}) {
      EXPECT_EQ(HalfFloat::FloatToHalf(v), 0x7BFF) << v;
      EXPECT_EQ(HalfFloat::FloatToHalf(-v), 0xFBFF) << v;
   }
   EXPECT_EQ(HalfFloat::FloatToHalf(inf), 0x7C00);
   EXPECT_EQ(HalfFloat::FloatToHalf(-inf), 0xFC00);
   // A NaN stays a NaN, also when its payload lies only in the dropped bits.
   for (std::uint32_t nan : {0x7FC00000u, 0x7F800001u, 0xFF800100u}) {
      const std::uint16_t h = HalfFloat::FloatToHalf(std::bit_cast<float>(nan));
      EXPECT_EQ(numeric::GetHalfExp(h), 31u);
      // Narrowing keeps the top 10 of 23 mantissa bits. For 0x7F800001 these are all zero, and a
      // zero mantissa with exponent 31 would mean infinity.
      EXPECT_NE(numeric::GetHalfMantissa(h), 0u) << std::hex << nan;
      EXPECT_TRUE(std::isnan(HalfFloat::HalfToFloat(h)));
   }
}

TEST(HalfFloat, BelowSmallestNormalBecomesSubnormalOrZero)
{
   // Subnormal halves count steps of 2^-24: 2^-15 is 512 steps, or 0x0200, and 6e-5 is 1006.6
   // steps, truncated to 1006 = 0x03EE.
   const struct
   {
      float value;
      std::uint16_t half;
   } cases[] = {
      {0x1p-15f, 0x0200},
      {0x1p-24f, 0x0001},
      {-0x1p-24f, 0x8001},
      {0x1.ff8p-15f, 0x03FF},
      {0x1.8p-20f, 0x0018},
      {0x1p-25f, 0x0000}, // below 2^-24
      {1e-40f /* subnormal float */, 0x0000},
      {6e-5f, 0x03EE}, // truncated, numpy rounds to 0x03EF
   };
   for (const auto& c : cases) {
      EXPECT_EQ(HalfFloat::FloatToHalf(c.value), c.half) << c.value;
   }
   EXPECT_EQ(HalfFloat::HalfToFloat(0x0001), 0x1p-24f);
   EXPECT_EQ(HalfFloat::HalfToFloat(0x83FF), -0x1.ff8p-15f);
}

TEST(HalfFloat, EveryHalfMatchesNumpyBothWays)
{
   const std::vector<std::uint32_t> numpy = NumpyHalfToFloat();
   if (numpy.empty()) {
      GTEST_SKIP() << "numpy not available to /usr/bin/python3";
   }
   // The counter is wider than 16 bits because a 16-bit one would wrap to 0 and never end the
   // loop.
   for (std::uint32_t h = 0; h < 65536; ++h) {
      const auto half = static_cast<std::uint16_t>(h);
      const float ours = HalfFloat::HalfToFloat(half);
      const float theirs = std::bit_cast<float>(numpy[h]);
      // NaN payloads may differ between the two, so only being a NaN is compared, and the round
      // trip is left out.
      if (std::isnan(theirs)) {
         EXPECT_TRUE(std::isnan(ours)) << std::hex << h;
         continue;
      }
      ASSERT_EQ(Bits(ours), numpy[h]) << std::hex << h;
      // Representable values come back unchanged (-0 is stored as 0).
      ASSERT_EQ(HalfFloat::FloatToHalf(theirs), h == 0x8000 ? 0 : h) << std::hex << h;
   }
}

TEST(HalfFloat, TruncatesTowardZeroAcrossTheRange)
{
   // The stored half is the representable value next to zero: never larger
   // in magnitude, and the next half up is larger.
   std::mt19937 rng(7);
   // Spans from below the smallest subnormal, 2^-24, to beyond 65504, so zero, subnormal, normal
   // and saturated results can all occur.
   std::uniform_real_distribution<float> exponent(-26.0f, 16.0f);
   for (int i = 0; i < 20000; ++i) {
      const float x = std::exp2(exponent(rng));
      const std::uint16_t h = HalfFloat::FloatToHalf(x);
      if (x >= 65504.0f) {
         EXPECT_EQ(h, 0x7BFF);
         continue;
      }
      ASSERT_LE(HalfFloat::HalfToFloat(h), x) << x;
      // Adding 1 to a positive half gives the next larger value, also across the step from
      // subnormal 0x03FF to normal 0x0400.
      ASSERT_GT(HalfFloat::HalfToFloat(static_cast<std::uint16_t>(h + 1)), x) << x;
      // A negative value that truncates to zero gives plain 0, not 0x8000.
      ASSERT_EQ(HalfFloat::FloatToHalf(-x), h == 0 ? 0 : (h | 0x8000)) << x;
   }
}

TEST(HalfFloat, FieldsComposeAndSplit)
{
   // The exponent and mantissa passed here are wider than their 8 and 23 bits.
   const std::uint32_t f = numeric::ComposeFloat(1, 0x1FF, 0xFFFFFFFF);
   EXPECT_EQ(f, 0xFFFFFFFFu);
   EXPECT_EQ(numeric::ComposeFloat(0, 127, 0), Bits(1.0f));
   // 0x8000 for the sign, 15 << 10 = 0x3C00 for the exponent, and 1 for the mantissa.
   EXPECT_EQ(numeric::ComposeHalf(1, 15, 1), 0xBC01);
   // Exponents are returned with their bias, 127 for a float and 15 for a half.
   EXPECT_EQ(numeric::GetFloatExp(Bits(1.0f)), 127u);
   EXPECT_EQ(numeric::GetHalfExp(0x3C00), 15u);
   EXPECT_EQ(numeric::GetHalfSign(0x8000), 1u);
   EXPECT_EQ(numeric::GetHalfMantissa(0x3FF), 0x3FFu);
}
