#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// The fuel computer (option block 31): how consumption, endurance and range
// are estimated.
struct FuelComputer : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   enum class Mode : std::uint8_t
   {
      Fixed = 0,
      Integral = 1,
      MovingAverage = 2,
      Instant = 3,
   };
   float averageConsumption = 18.0f;      // l/h
   float enduranceReserve = 1800.0f;      // s, stored in whole seconds
   std::int32_t movingAveragePeriod = 60; // s, stored in 16 bits
   Mode mode = Mode::Fixed;
};

namespace serialize {

class FuelComputer : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
