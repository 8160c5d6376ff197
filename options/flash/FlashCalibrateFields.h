#pragma once

#include "options/FieldInfo.h"
#include "options/flash/Calibrate.h"
#include "options/flash/FlashRecord.h"
#include "options/flash/FlashTeso.h"

// The sensor corrections as their dialogs edit them: the air-data unit's
// level correction (yaw, roll and pitch up to 30 degrees) and the compass
// unit's heading offset (up to 10 degrees, shown as the negated constant
// term of its error model). Angles are declared in degrees, kept in radians.
namespace flash::calibrate {

using CorrectionRecord = Record<RollPitchYaw>;
inline constexpr option::Key CorrectionKey = 0xA041;
const option::field::Block& CorrectionFields() noexcept;

} // namespace flash::calibrate

namespace flash::teso {

using UserCalibrationRecord = Record<UserCalibration>;
inline constexpr option::Key UserCalibrationKey = 0xA050;
const option::field::Block& UserCalibrationFields() noexcept;

} // namespace flash::teso
