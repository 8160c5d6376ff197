#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <cstdint>

namespace option {

// How the display shows directions (option block 1).
struct Azimuth : Base
{
   // The fields the settings dialogs edit.
   static const field::Block& Fields();

   float declination = 0;              // magnetic declination used without a live one, rad
   std::uint8_t magneticReference = 1; // vazu::AzimuthRef: 0 true north, 1 magnetic north
   std::uint8_t headingSource = 1;     // vazu::AzimuthMode: 0 compass heading, 1 GNSS track

   void SetDeclination(float value) { Set(declination, value); }
   void SetReference(std::uint8_t value) { Set(magneticReference, value); }
   void SetMode(std::uint8_t value) { Set(headingSource, value); }
};

namespace serialize {

class Azimuth : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
