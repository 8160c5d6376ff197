#pragma once

#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// The last position saved (option block 33); the display starts from it
// until a position source delivers a fix.
struct LastKnownCoordinate : Base
{
   float longitude = 0.17453292f; // rad, 10 degrees east
   float latitude = 0.82030475f;  // rad, 47 degrees north
   float altitude = 265.0f;       // m
};

namespace serialize {

class LastKnownCoordinate : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
