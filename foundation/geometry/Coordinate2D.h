#pragma once

// The geographic coordinate of the map data, as far as the foundation needs
// it: two floats in radians, longitude first. The map data library owns the
// full type; this definition must stay layout-compatible with it.
namespace map {

struct Coordinate2D
{
   float longitude = 0;
   float latitude = 0;

   constexpr Coordinate2D() = default;
   constexpr Coordinate2D(float lon, float lat) : longitude(lon), latitude(lat) {}
   friend constexpr bool operator==(const Coordinate2D&, const Coordinate2D&) = default;
};

} // namespace map
