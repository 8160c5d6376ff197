#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// Which airspace zones are shown (option block 27). Fields are read directly
// and changed with Set (dirty rule).
struct AirspaceFilter : Base
{
   static constexpr std::uint8_t FirType = 14;

   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   float floorLimit = 3600.0f;  // m: zones whose floor is at or above it are hidden; <= 0 off
   float aboveMargin = 1000.0f; // m, altitude test: floor this far above the aircraft hides; <= 0 off
   float belowMargin = 2000.0f; // m, altitude test: ceiling this far below the aircraft hides; <= 0 off
   bool hideFir = true;         // hide flight information regions

   // True when the zone is shown. floor is the zone's floor with ground 0 (a
   // ground-referenced floor counts as its bare value), ceiling its ceiling
   // with ground 2500 (a ground-referenced ceiling counts 2500 m higher), in
   // metres. The altitude test applies only when the caller asks for it; an
   // altitude that is not a number hides nothing by it.
   bool Filter(std::uint8_t type, float floor, float ceiling, float altitude, bool altitudeTest) const noexcept;

   // The same for an airspace zone: its type code, GetFloor(ground) and
   // GetCeiling(ground) in metres.
   template <class Zone>
   bool Filter(const Zone& zone, float altitude, bool altitudeTest) const
   {
      return Filter(static_cast<std::uint8_t>(zone.GetType()), zone.GetFloor(0.0f), zone.GetCeiling(2500.0f), altitude,
                    altitudeTest);
   }
};

namespace serialize {

class AirspaceFilter : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
