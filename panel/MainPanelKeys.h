#pragma once

#include "app/input/KeyTarget.h"

namespace panel {

class MainPanel;

// What the key handlers act on in the main window: its OK, Cancel and knob,
// the active panel's own keys, the power-off countdown and the commands
// the user keys can run. The window must outlive the target's use (the
// application clears it when the window goes).
core::KeyTarget MakeKeyTarget(MainPanel& window);

} // namespace panel
