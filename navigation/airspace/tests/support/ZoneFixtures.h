#pragma once

// Small zones for the airspace tests, in degrees as the cases are written.

#include "mapdata/geo/MapBase.h"
#include "navigation/airspace/Zone.h"

#include <cstdint>
#include <string>
#include <vector>

namespace airtest {

inline constexpr float Deg = map::DegToRad;

// A square of the side in degrees with its south-west corner at (lon, lat).
inline std::vector<map::Coordinate2D> SquareDeg(float lon, float lat, float side)
{
   return {{lon * Deg, lat * Deg},
           {lon * Deg, (lat + side) * Deg},
           {(lon + side) * Deg, (lat + side) * Deg},
           {(lon + side) * Deg, lat * Deg}};
}

// The one-degree cell of the south-west corner (lon, lat) in degrees.
inline std::uint16_t Key(int lon, int lat)
{
   return static_cast<std::uint16_t>((lat + 90) + 180 * (lon + 180));
}

inline vazu::airspace::Zone MakeZone(const std::vector<map::Coordinate2D>& outline, vazu::airspace::AltAttr floorRef,
                                     float floor, vazu::airspace::AltAttr ceilRef, float ceiling,
                                     const std::string& name = "Test zone")
{
   return vazu::airspace::Zone(7, name, outline, vazu::airspace::Type::Restricted, vazu::airspace::Class::D, floorRef,
                               floor, ceilRef, ceiling, 0);
}

// A zone between the limits above sea level.
inline vazu::airspace::Zone MakeMslZone(const std::vector<map::Coordinate2D>& outline, float floor, float ceiling,
                                        const std::string& name)
{
   return MakeZone(outline, vazu::airspace::AltAttr::MeanSeaLevel, floor, vazu::airspace::AltAttr::MeanSeaLevel,
                   ceiling, name);
}

} // namespace airtest
