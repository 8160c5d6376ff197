#pragma once

#include <cstdint>

namespace vazu {

// Which north an azimuth refers to (the pilot's azimuth option).
enum class AzimuthRef : std::uint8_t
{
   TrueNorth = 0,
   MagneticNorth = 1,
};

// Where an azimuth comes from: the compass unit's heading or the GNSS track.
enum class AzimuthMode : std::uint8_t
{
   Heading = 0,
   Track = 1,
};

} // namespace vazu
