#pragma once

#include <array>
#include <cstdint>

namespace vazu::traffic {

// A magnitude packed into a few bits for the 8-byte traffic records: a 2-bit
// range r over an m-bit mantissa c, (r << m) | c, with the sign in the bit
// above where the code has one. Range r counts in steps s(r) from its base
// b(r); magnitudes from the limit on saturate to the last code.
class RangeCode
{
public:
   constexpr RangeCode(float unit, unsigned mantissaBits, std::array<std::uint32_t, 4> steps, bool hasSign) noexcept
      : m_unit(unit), m_bits(mantissaBits), m_steps(steps), m_hasSign(hasSign)
   {
      std::uint32_t base = 0;
      for (unsigned r = 0; r < 4; ++r) {
         m_bases[r] = base;
         base += (1u << m_bits) * m_steps[r];
      }
      m_limit = base;
   }

   // |x| in units (a), where the caller computed it in its own order.
   std::uint32_t EncodeUnits(float a, bool negative) const noexcept;
   // The value of x (metres, m/s) in this code's unit.
   std::uint32_t Encode(float x) const noexcept { return EncodeUnits((x < 0 ? -x : x) / m_unit, x < 0); }
   float Decode(std::uint32_t code) const noexcept;

   std::uint32_t GetLimit() const noexcept { return m_limit; }
   std::uint32_t GetMask() const noexcept { return (1u << (m_bits + (m_hasSign ? 3u : 2u))) - 1u; }

private:
   float m_unit;
   unsigned m_bits;
   std::array<std::uint32_t, 4> m_steps;
   std::array<std::uint32_t, 4> m_bases{};
   std::uint32_t m_limit = 0;
   bool m_hasSign;
};

// The codes of the traffic records and of the FLARM alarm record.
namespace code {
// 0.0225 m/s (0.15 x 0.15); the magnitude only.
inline constexpr RangeCode HorizontalSpeed(0.0225f, 6, {3, 9, 27, 81}, false);
inline constexpr RangeCode VerticalSpeed(0.1f, 5, {2, 4, 8, 16}, true);
// Relative altitude of the dynamic record and of the alarm record, 0.5 m.
inline constexpr RangeCode RelativeAltitude(0.5f, 5, {5, 25, 125, 625}, true);
// East and north offsets, 1 m.
inline constexpr RangeCode Offset(1.0f, 7, {5, 25, 125, 625}, true);
// Distance of the alarm record, 1 m.
inline constexpr RangeCode AlarmDistance(1.0f, 6, {5, 25, 125, 625}, true);
} // namespace code

// Track in 256 steps a turn.
std::uint8_t EncodeTrack(float radians) noexcept;
float DecodeTrack(std::uint8_t code) noexcept;

} // namespace vazu::traffic
