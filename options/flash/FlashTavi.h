#pragma once

#include "options/FieldInfo.h"
#include "options/flash/FlashRecord.h"

#include <cstdint>

// The settings a servo of hardware 1.x keeps itself, carried as the four
// bytes of one command register.
namespace flash::tavi {

struct V1PowerAndReduction
{
   std::uint8_t power = 0;     // %
   std::uint8_t hold = 0;      // %
   std::uint8_t reduction = 0; // tenths
   std::uint8_t reserve = 0;   // carried through

   static constexpr V1PowerAndReduction FromRegister(std::uint32_t v) noexcept
   {
      return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
              static_cast<std::uint8_t>(v >> 24)};
   }
   constexpr std::uint32_t ToRegister() const noexcept
   {
      return power | (static_cast<std::uint32_t>(hold) << 8) | (static_cast<std::uint32_t>(reduction) << 16)
           | (static_cast<std::uint32_t>(reserve) << 24);
   }
   friend bool operator==(const V1PowerAndReduction&, const V1PowerAndReduction&) = default;
};

using PowerRecord = Record<V1PowerAndReduction>;
inline constexpr option::Key PowerKey = 0xA06B;

// "Power", "Hold power" and "Reduction" (kept in tenths; the row shows the
// reduction itself).
const option::field::Block& PowerFields() noexcept;

} // namespace flash::tavi
