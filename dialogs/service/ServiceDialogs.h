#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/service/ServiceHost.h"

namespace dialog {
class Registry;
}

namespace dialog::service {

// "Propeller pitch limits": the two blade angles, edited in degrees and
// kept in radians; no order between them is enforced.
const settings::Declaration& PropPitch();

// Registers the service settings: the menu, the code list, flaps,
// propeller pitch, serial ports and the CO calibration.
void Install(Registry& registry, const Host& host);

} // namespace dialog::service
