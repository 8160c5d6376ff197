#pragma once

#include "can/firmware/BinInfo.h"

#include <optional>

namespace can {
class UnitInfoBase;
}

namespace menu {
class MenuItemBase;
}

namespace dialog {

// A row of a unit list: hardware name and version, "SN serial/date", the
// installed firmware ("I") and the firmware file the display holds for it
// ("A", "N/A" without one); the row's data is the serial.
void FillUnitRow(menu::MenuItemBase& row, const can::UnitInfoBase& unit, const std::optional<firmware::BinInfo>& file);

} // namespace dialog
