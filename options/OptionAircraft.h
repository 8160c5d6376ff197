#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <string>

namespace option {

// The aircraft (option block 2): cruising speed, the glide settings of the
// nearest-airfield search, the turn-rate indicator's scale and the
// designation. Fields are read directly and changed with Set (dirty rule).
struct Aircraft : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   // Below it the cruising speed is stored, and used, as this.
   static constexpr float MinCruisingSpeed = 13.89f; // m/s

   float cruisingSpeed = 50.0f; // m/s
   float reserved1 = 1524.0f;
   float reserved2 = 2.54f;
   float reserved3 = 2.54f;
   float glideRatio = 0.0f;           // 0 switches the glide range off
   float reserveAltitude = 0.0f;      // m
   float turnRateScale = 0.05235988f; // rad/s: 0, 3, 6 or 12 degrees a second
   std::string designation;           // UTF-8
};

namespace serialize {

class Aircraft : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
