#pragma once

#include "dialogs/units/UnitsHost.h"

namespace dialog {
class Registry;
}

namespace dialog::units {

// Registers the unit set-up dialogs; those that need a unit or a record
// their opener hands them are reached only through it.
void Install(Registry& registry, Host host);

} // namespace dialog::units
