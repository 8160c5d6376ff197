#include "can/receiver/RangeCode.h"

#include <cmath>

namespace vazu::traffic {

namespace {
constexpr float TrackTwoPi = 6.2831855f;
} // namespace

std::uint32_t RangeCode::EncodeUnits(float a, bool negative) const noexcept
{
   const std::uint32_t full = (1u << m_bits) - 1u;
   std::uint32_t code = 0;
   if (!(a < static_cast<float>(m_limit))) {
      code = (3u << m_bits) | full; // also NaN: the far end, never the near one
   } else {
      unsigned r = 3;
      while (r > 0 && a < static_cast<float>(m_bases[r])) {
         --r;
      }
      const auto c = static_cast<std::uint32_t>((a - static_cast<float>(m_bases[r])) / static_cast<float>(m_steps[r])
                                                + 0.5f);
      if (c <= full) {
         code = (r << m_bits) | c;
      } else if (r < 3) {
         code = (r + 1) << m_bits; // rounded up into the next range
      } else {
         code = (3u << m_bits) | full;
      }
   }
   if (m_hasSign && negative) {
      code |= 1u << (m_bits + 2);
   }
   return code;
}

float RangeCode::Decode(std::uint32_t code) const noexcept
{
   const std::uint32_t full = (1u << m_bits) - 1u;
   const std::uint32_t r = (code >> m_bits) & 3u;
   const std::uint32_t c = code & full;
   const float value = static_cast<float>(m_bases[r] + m_steps[r] * c) * m_unit;
   return m_hasSign && (code & (1u << (m_bits + 2))) != 0 ? -value : value;
}

std::uint8_t EncodeTrack(float radians) noexcept
{
   if (!std::isfinite(radians)) {
      return 0;
   }
   float a = radians - TrackTwoPi * std::trunc(radians / TrackTwoPi);
   if (a < 0) {
      a += TrackTwoPi;
   }
   if (a >= TrackTwoPi) {
      a -= TrackTwoPi;
   }
   return static_cast<std::uint8_t>(static_cast<std::uint32_t>(a * 256.0f / TrackTwoPi + 0.5f) & 0xFFu);
}

float DecodeTrack(std::uint8_t code) noexcept
{
   return static_cast<float>(code) * TrackTwoPi / 256.0f;
}

} // namespace vazu::traffic
