#pragma once

#include <cstdint>
#include <string>

namespace vazu {
class ModelVisible;
}

namespace vazu::waypoint {
class NearestAirfields;
}

namespace can {
class UnitInfoBaseContainer;
}

namespace tarvo {

// What the instruments would show, as one line for a display without a
// screen: flight and engine state, the engine ECU, airspeed, altitude, engine
// RPM and oil temperature, each in the pilot's unit, "---" where the value is
// stale or was never received; while navigating, the leg, course and
// distance to the waypoint flown to.
std::string FormatInstruments(const vazu::ModelVisible& model);

// The nearest airfield as " | NRST <key name> <distance>" in the pilot's
// unit; empty while the list is.
std::string FormatNearest(const vazu::ModelVisible& model, const vazu::waypoint::NearestAirfields& nearest);

// The units in the unit list other than this display (ownNode), as hardware
// name and node ("Pemo 210, Rilo 230"), or "none". GUI thread.
std::string FormatUnits(const can::UnitInfoBaseContainer& units, std::uint8_t ownNode);

} // namespace tarvo
