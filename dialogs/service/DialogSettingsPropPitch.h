#pragma once

#include "dialogs/base/DialogSettingsTable.h"

namespace dialog::service {

// "Propeller pitch limits": the two blade angles, edited in degrees and
// kept in radians; no order between them is enforced.
const settings::Declaration& PropPitch();

} // namespace dialog::service
