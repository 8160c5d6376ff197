#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// The next engine-time check and the next dated service, with their
// warning margins (option block 21).
struct Maintenance : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   float nextCheck = 0.0f;    // engine hours
   float warnHours = -1.0f;   // the hour check is on only above 0
   std::uint16_t year = 2025; // next dated service
   std::uint8_t day = 1;
   std::uint8_t month = 1;    // 1 to 12
   std::uint8_t warnDays = 0; // the dated check is on only when not 0
};

namespace serialize {

class Maintenance : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
