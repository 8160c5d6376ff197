#pragma once

#include "mapdata/geo/MapBase.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vazu::navigation {

// A named point of a route; altitude -512 marks the empty waypoint.
struct Waypoint
{
   static constexpr float EmptyAltitude = -512.0f;
   static constexpr std::size_t MaxName = 10;
   // About 320 m of latitude: closer points count as the same place.
   static constexpr float SameCoordinate = 5e-5f; // rad

   std::string name;
   map::Coordinate3D coordinate{0, 0, EmptyAltitude};

   Waypoint() = default;
   // Keeps at most MaxName bytes of the name (whole UTF-8 characters).
   Waypoint(std::string_view name, const map::Coordinate3D& coordinate);

   void Clear();
   bool IsValid() const noexcept;
   bool IsEqual2DCoordinate(const Waypoint& other) const noexcept;
   bool IsEqual2D(const Waypoint& other) const noexcept;
   bool IsEqual3D(const Waypoint& other) const noexcept;

   friend bool operator==(const Waypoint&, const Waypoint&) = default;
};

// Total great-circle length in metres; 0 for fewer than two points.
float GetDistanceSphere(const std::vector<Waypoint>& waypoints) noexcept;
// {initial bearing, distance in metres}.
std::pair<float, float> GetAzimuthDistanceSphere(const Waypoint& from, const Waypoint& to) noexcept;

} // namespace vazu::navigation
