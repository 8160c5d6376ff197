#pragma once

#include "foundation/geometry/Coordinate2D.h"

// The map data's coordinate operations that the aircraft-state model needs.
// The map data library owns the full types; these keep to its names and
// layout (longitude first, radians, altitude in metres).
namespace map {

inline constexpr float EarthRadius = 6371000.0f; // m

struct Coordinate3D : Coordinate2D
{
   float altitude = 0;

   constexpr Coordinate3D() = default;
   constexpr Coordinate3D(float lon, float lat, float alt) : Coordinate2D(lon, lat), altitude(alt) {}
   friend constexpr bool operator==(const Coordinate3D&, const Coordinate3D&) = default;
};

// Longitude within [-3.1415927, 3.1415925] and latitude within
// [-1.5707964, 1.5707963]; NaN is not valid.
bool IsValid(const Coordinate2D& c) noexcept;
// The larger of |longitude| and |latitude| is below the tolerance.
bool IsToleranceZero(const Coordinate2D& c, float tolerance) noexcept;
// Distance in metres on a flat earth around the mean latitude.
float GetDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept;

} // namespace map
