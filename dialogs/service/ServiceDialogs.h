#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/service/ServiceHost.h"

namespace dialog {
class Registry;
}

namespace dialog::service {

// Registers the service settings: the menu, the code list, flaps,
// propeller pitch, serial ports and the CO calibration.
void Install(Registry& registry, const Host& host);

} // namespace dialog::service
