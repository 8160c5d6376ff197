#include "foundation/io/HalfFloat.h"

#include <bit>
#include <cmath>

namespace numeric {

namespace {
constexpr std::uint16_t kHalfMaxMagnitude = 0x7BFF; // 65504
constexpr std::uint16_t kHalfQuietNaN = 0x200;      // top mantissa bit
} // namespace

std::uint16_t HalfFloat::FloatToHalf(float value) noexcept
{
   const auto bits = std::bit_cast<std::uint32_t>(value);
   if ((bits & 0x7FFFFFFFu) == 0) {
      return 0x0000; // either zero
   }
   const std::uint32_t sign = GetFloatSign(bits);
   const std::uint32_t exp = GetFloatExp(bits);
   const std::uint32_t mantissa = GetFloatMantissa(bits);
   const std::uint32_t top = mantissa >> 13; // truncated to 10 bits

   if (exp == 255) {
      if (mantissa == 0) {
         return sign != 0 ? 0xFC00 : 0x7C00;
      }
      // A NaN stays a NaN even when its payload lies in the dropped bits.
      return ComposeHalf(sign, 31, top != 0 ? top : kHalfQuietNaN);
   }
   if (exp > 112 + 30) {
      // Beyond the half range: the largest finite half, not infinity or NaN.
      return static_cast<std::uint16_t>((sign << 15) | kHalfMaxMagnitude);
   }
   if (exp > 112) {
      return ComposeHalf(sign, exp - 112, top);
   }
   // Below 2^-14: a half subnormal counts units of 2^-24. Float subnormals
   // and anything below 2^-24 truncate to zero.
   if (exp == 0) {
      return 0x0000;
   }
   const std::uint32_t shift = 126 - exp; // at least 14
   if (shift >= 24) {
      return 0x0000;
   }
   const std::uint32_t units = (0x800000u | mantissa) >> shift;
   return units == 0 ? std::uint16_t{0} : ComposeHalf(sign, 0, units);
}

float HalfFloat::HalfToFloat(std::uint16_t half) noexcept
{
   const std::uint32_t sign = GetHalfSign(half);
   const std::uint32_t exp = GetHalfExp(half);
   const std::uint32_t mantissa = GetHalfMantissa(half);

   if (exp == 0) {
      // Zero or subnormal: mantissa x 2^-24, exact in single precision.
      const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
      return sign != 0 ? -magnitude : magnitude;
   }
   if (exp == 31) {
      return std::bit_cast<float>(ComposeFloat(sign, 255, mantissa << 13));
   }
   return std::bit_cast<float>(ComposeFloat(sign, exp + 112, mantissa << 13));
}

} // namespace numeric
