#pragma once

#include "options/FieldInfo.h"
#include "options/flash/FlashRecord.h"
#include "options/flash/FlashUlvo.h"

// The input/output box's input and output records as their editors edit
// them (times kept in hundredths of a second).
namespace flash::ulvo {

using InputRecord = Record<Input>;
using MotorRecord = Record<Motor>;

inline constexpr option::Key InputKey = 0xA085;
inline constexpr option::Key MotorKey = 0xA185;

// "Function", "Sensor", "Report time", "Filter".
const option::field::Block& InputFields() noexcept;
// "Output type", "Time to Max", "Max PWM", "Start PWM".
const option::field::Block& MotorFields() noexcept;

} // namespace flash::ulvo
