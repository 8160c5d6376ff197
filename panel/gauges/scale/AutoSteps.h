#pragma once

#include "foundation/units/Range.h"

namespace scale {

// Chooses a scale's label step, major step, minor divisions and decimals
// from its value range and arc (radians): labels about labelAngle apart,
// minor dashes about minorAngle apart. False, outputs untouched, when the
// range divided by the multiplier is empty.
bool AutoSteps(const common::Range<float>& range, float span, float labelAngle, float minorAngle, float multiplier,
               float& labelStep, float& majorStep, int& minorCount, int& decimals);

} // namespace scale
