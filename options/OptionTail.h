#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// The track trail (option block 20): how long a trail the map draws.
struct Tail : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   std::uint32_t length = 600; // s; the model keeps a trail point every 6 s
   std::uint32_t reserved1 = 0x00FF00AB;
   std::uint32_t reserved2 = 0x00FF80D5;
   std::uint32_t reserved3 = 0x00800056;
};

namespace serialize {

class Tail : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
