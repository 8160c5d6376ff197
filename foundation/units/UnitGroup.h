#pragma once

#include "foundation/units/Unit.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The unit groups: kinds of quantity for which the pilot chooses a unit. They
// name the parameters' unit choices and index the units option block.
namespace parameter {

// Which of the pilot's unit choices applies; 18 (None) means a fixed unit.
enum class UnitGroup : std::uint8_t
{
   Distance = 0,
   Speed = 1,
   Altitude = 2,
   VerticalSpeed = 3,
   BaroCorrection = 4,
   Mass = 5,
   Temperature = 6,
   Pressure = 7,
   Volume = 8,
   Flow = 9,
   WindSpeed = 10,
   EngineRPM = 11,
   RotorRPM = 12,
   Lambda = 13,
   Manifold = 14,
   EngineRPMText = 15,
   RotorRPMText = 16,
   Position = 17,
   None = 18,
};

inline constexpr int UnitGroupCount = 18;

namespace unit_group_util {

const char* GetUnitName(UnitGroup g) noexcept;
// The group whose name equals the text exactly; None when no group does.
UnitGroup GetUnitGroup(std::string_view name) noexcept;
// The default key of a group; -1 for None or a value outside the table.
unit::Key GetDetaultKey(UnitGroup g) noexcept;
std::vector<unit::Key> GetUnits(UnitGroup g);
std::vector<UnitGroup> GetGroups();

} // namespace unit_group_util

} // namespace parameter
