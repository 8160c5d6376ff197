#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// The engine cool-down before shut-down (option block 22).
struct EngineCoolDown : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   float rpmThreshold = 3000.0f;
   float speedThreshold = 10.0f; // m/s
   std::int16_t countdown = 120; // s
   std::int16_t exceedTime = 15; // s
   bool enable = false;
};

namespace serialize {

class EngineCoolDown : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
