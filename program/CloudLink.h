#pragma once

#include "can/Id.h"

namespace can {
class DirectNOD;
}

namespace parameter {
class ParameterContainer;
}

namespace core {
class CloudClient;
struct CloudTelemetry;
class TarvoApplication;
} // namespace core

namespace tarvo {
class Model;
}

namespace program {

// Creates the cloud link on a display with a serial number above 1000 (owned
// by the application from then on) and lets the application's network check
// reconnect it.
void InstallCloudLink(core::TarvoApplication& application);
// The cloud link made, null on a display without one (or after quit).
core::CloudClient* GetCloudLink();
// What the cloud link reports of the aircraft: its state, position, speed
// and rpm, fuel and hours.
core::CloudTelemetry ModelTelemetry(const tarvo::Model& model);
// A parameter's first value in its system unit for the telemetry; the
// missing-value marker when the display has no such parameter (no fuel
// computer: no total fuel).
float TelemetryValue(const parameter::ParameterContainer& parameters, can::Id id);
// The last value the live store holds for an id, however old (0 when none
// was received): the service has always had the last one.
float LastStoreValue(const can::DirectNOD& store, can::Id id);

} // namespace program
