#pragma once

#include <string>

namespace vazu {
class ModelVisible;
}

namespace tarvo {

// What the instruments would show, as one line for a display without a
// screen: flight and engine state, the engine ECU, airspeed, altitude, engine
// RPM and oil temperature, each in the pilot's unit, "---" where the value is
// stale or was never received.
std::string FormatInstruments(const vazu::ModelVisible& model);

} // namespace tarvo
