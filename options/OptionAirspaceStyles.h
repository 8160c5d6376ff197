#pragma once

#include "options/OptionBase.h"
#include "options/OptionPen.h"
#include "options/OptionSerialize.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace option {

// How one category of airspace zones is drawn. NoColor in a colour means
// none (no band, no fill).
struct AirspaceStyle
{
   Pen outline;
   std::uint32_t band = NoColor; // drawn just inside the outline, ARGB
   std::uint32_t fill = NoColor; // ARGB

   friend bool operator==(const AirspaceStyle&, const AirspaceStyle&) = default;
};

// The 16 airspace drawing styles (option block 26); a zone's type and class
// select one through GetCategory. Written directly with the dirty rule.
class AirspaceStyles : public Base
{
public:
   static constexpr std::size_t CategoryCount = 16;
   using Category = std::uint8_t;

   AirspaceStyles() { UseDefault(); }

   // The 16 default styles; the dirty flag stays as it is.
   void UseDefault() noexcept;

   // Category of a zone by its airspace type (0-22, others allowed) and class
   // code (0-8: 1 A ... 7 G).
   static Category GetCategory(std::uint8_t type, std::uint8_t airspaceClass) noexcept;
   const AirspaceStyle& GetStyle(std::uint8_t type, std::uint8_t airspaceClass) const noexcept
   {
      return styles[GetCategory(type, airspaceClass)];
   }

   std::array<AirspaceStyle, CategoryCount> styles{};
};

namespace serialize {

class AirspaceStyles : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
