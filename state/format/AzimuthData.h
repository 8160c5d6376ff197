#pragma once

#include "foundation/units/AzimuthRef.h"

#include <cstdint>
#include <string>

namespace vazu {

// Which heading or track the screens show, in which reference.
struct AzimuthData
{
   float azimuth = 0;      // rad, already in the display reference
   std::uint32_t time = 0; // arrival time of the source value, monotonic ms
   float declination = 0;  // rad, the magnetic declination used
   AzimuthRef reference = AzimuthRef::MagneticNorth;
   AzimuthMode mode = AzimuthMode::Heading;
   bool moving = false;

   // Three digits at least; "---" for a track while standing.
   std::string FormatAzimuth() const;
   // The degree glyph of the reference and mode.
   std::string FormatRefMode() const;
   // The degree glyph of the reference.
   std::string FormatReference() const;
};

} // namespace vazu
