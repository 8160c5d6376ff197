#pragma once

#include "dialogs/base/DialogSettingsTable.h"

#include <span>

namespace dialog {
class Registry;
}

namespace dialog::settings {

// The user settings dialogs that are plain tables of option fields.
const Declaration& RangeFuel();
const Declaration& Glide();
const Declaration& EngineShutOff();
const Declaration& TrafficRange();
const Declaration& NewTraffic();
const Declaration& Units();
const Declaration& Airspace();

// Every declared settings dialog of this library.
std::span<const Declaration* const> Declarations();

// Registers each declared dialog under its id, working on the host's
// option set.
void Install(Registry& registry, const Host& host);

} // namespace dialog::settings
