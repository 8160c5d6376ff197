#pragma once

#include "options/FieldInfo.h"
#include "options/flash/FlashAutopilot.h"
#include "options/flash/FlashRecord.h"

// The autopilot records as the set-up dialogs edit them: their fields with
// titles, ranges and units (angles declared in degrees, kept in radians).
namespace flash::autopilot {

using LimitsRecord = Record<Limits>;
using ParametersRecord = Record<Parameters>;

// Keys of the records in a settings table (none of the option set's).
inline constexpr option::Key LimitsKey = 0xA081;
inline constexpr option::Key ParametersKey = 0xA082;

const option::field::Block& LimitsFields() noexcept;
const option::field::Block& ParametersFields() noexcept;

} // namespace flash::autopilot
