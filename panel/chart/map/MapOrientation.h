#pragma once

#include <cstdint>

namespace panel::chart {

// How the moving map is turned; the map options store it as a byte. A
// stored Course (3) behaves as tracking up.
enum class MapOrientation : std::uint8_t
{
   HeadingUp = 0,
   TrackingUp = 1,
   NorthUp = 2,
   Course = 3,
};

} // namespace panel::chart
