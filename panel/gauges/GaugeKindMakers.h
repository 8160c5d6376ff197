#pragma once

#include "panel/items/Catalogue.h"

namespace panel::gauge {

// Registers the makers of the kinds whose classes are gauges: the classic
// gauge of a layout text, the classic panel's mini panels (fuel computers,
// flight time and OAT, the mini engine strip), and the modern slip ball,
// autopilot box and trims. Each needs the parameters; without them the row
// makes its frame.
void RegisterKinds(item::Makers& makers);

} // namespace panel::gauge
