#pragma once

#include "options/FieldInfo.h"
#include "options/FikoConfig.h"
#include "options/flash/FlashRecord.h"

#include <cstdint>

// The stick-grip dialogs' rows: one key's assignment as the key editor
// edits it, and the three choices of the auto-configure wizard. The device
// and unit lists are the units on the bus, so these rows take their choices
// from the dialog (listed rows).
namespace fiko::config {

// The wizard's choices: unit serials, 0 for none.
struct WizardChoice
{
   std::uint32_t pilotGrip = 0;
   std::uint32_t pilotDisplay = 0;
   std::uint32_t copilotDisplay = 0;
};

using ItemRecord = flash::Record<Item>;
using WizardRecord = flash::Record<WizardChoice>;

inline constexpr option::Key ItemKey = 0xA01D;
inline constexpr option::Key WizardKey = 0xA11D;

// The long-press action that goes with a short-press one: the key's long
// press of the same kind, AP Level beside AP Disable, none otherwise.
Action GetLongAction(Action action) noexcept;

// "Device" (the display serial, 0 every display) and "Action" (which also
// sets the long-press action and clears the spare byte).
const option::field::Block& ItemFields() noexcept;
// "Pilot Fiko", "Pilot display", "Copilot display".
const option::field::Block& WizardFields() noexcept;

} // namespace fiko::config
