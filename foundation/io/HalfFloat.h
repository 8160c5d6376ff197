#pragma once

#include <cstdint>

namespace numeric {

// Field access of IEEE 754 single (sign 1, exponent 8 bias 127, mantissa 23)
// and half floats (sign 1, exponent 5 bias 15, mantissa 10).
constexpr std::uint32_t GetFloatSign(std::uint32_t bits) noexcept
{
   return bits >> 31;
}
constexpr std::uint32_t GetFloatExp(std::uint32_t bits) noexcept
{
   return (bits >> 23) & 0xFFu;
}
constexpr std::uint32_t GetFloatMantissa(std::uint32_t bits) noexcept
{
   return bits & 0x7FFFFFu;
}
constexpr std::uint16_t GetHalfSign(std::uint16_t bits) noexcept
{
   return static_cast<std::uint16_t>(bits >> 15);
}
constexpr std::uint16_t GetHalfExp(std::uint16_t bits) noexcept
{
   return static_cast<std::uint16_t>((bits >> 10) & 0x1Fu);
}
constexpr std::uint16_t GetHalfMantissa(std::uint16_t bits) noexcept
{
   return static_cast<std::uint16_t>(bits & 0x3FFu);
}

constexpr std::uint32_t ComposeFloat(std::uint32_t sign, std::uint32_t exp, std::uint32_t mantissa) noexcept
{
   return ((sign & 1u) << 31) | ((exp & 0xFFu) << 23) | (mantissa & 0x7FFFFFu);
}

constexpr std::uint16_t ComposeHalf(std::uint32_t sign, std::uint32_t exp, std::uint32_t mantissa) noexcept
{
   return static_cast<std::uint16_t>(((sign & 1u) << 15) | ((exp & 0x1Fu) << 10) | (mantissa & 0x3FFu));
}

// A 16-bit float as stored in the flight log and the I/O box block.
struct HalfFloat
{
   // Truncates the mantissa to 10 bits. Finite values beyond the half range
   // saturate at +-65504; values below 2^-14 become half subnormals, and
   // below 2^-24 zero. Infinities stay infinite and NaNs stay NaN.
   static std::uint16_t FloatToHalf(float value) noexcept;
   static float HalfToFloat(std::uint16_t half) noexcept;
};

} // namespace numeric
