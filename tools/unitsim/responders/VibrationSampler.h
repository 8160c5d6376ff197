#pragma once

#include "tools/unitsim/responders/UnitResponders.h"

#include <atomic>
#include <memory>

namespace unitsim {

// The air-data unit's vibration recorder: execute 71 with an axis (1 to 6)
// records a burst of that axis at 800 Hz, which the sampler pull (72) then
// hands out; the reply is 1, or 0 when the unit refuses (an unknown axis,
// or refusal switched on). Accelerometer axes see 50 Hz and 120 Hz, the
// gyroscope axes 80 Hz.
struct VibrationControl
{
   static constexpr unsigned Frequency = 800;
   static constexpr unsigned DefaultLength = 128;
   std::atomic<bool> refuse{false};
   // Samples per burst: a power of two as the unit records, another length
   // as a faulty unit might send.
   std::atomic<unsigned> length{DefaultLength};
   std::atomic<int> lastAxis{0};
};

std::shared_ptr<VibrationControl> AddVibrationSampler(UnitResponders& unit);

} // namespace unitsim
