#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

namespace option {

// The propeller's pitch angles at positions 0 and 1 (option block 25).
struct Prop : Base
{

   // The fields the service dialogs edit.
   static const field::Block& Fields();
   float minAngle = 0; // rad, at position 0
   float maxAngle = 0; // rad, at position 1

   void SetMinAngle(float value) { Set(minAngle, value); }
   void SetMaxAngle(float value) { Set(maxAngle, value); }
};

namespace serialize {

class Prop : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
