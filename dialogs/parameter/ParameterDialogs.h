#pragma once

#include "dialogs/parameter/ParameterHost.h"

namespace dialog {

class Registry;

namespace parameters {

// Registers the parameter list, the software tank's parameter editor, and
// the band and alarm editors (opened by the parameter editor alone), and
// makes the list's picker the menus' parameter choice.
void Install(Registry& registry, const Host& host);

} // namespace parameters

} // namespace dialog
