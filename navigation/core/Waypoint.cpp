/*
 * Validates and compares waypoints and measures between them, leaving the spherical geometry to
 * the map functions. The comparisons build on each other: place, then name, then altitude.
 */
#include "navigation/core/Waypoint.h"

#include "foundation/text/Strings.h"

#include <cmath>

namespace vazu::navigation {

Waypoint::Waypoint(std::string_view n, const map::Coordinate3D& c)
   : name(common::TruncateUtf8(n, MaxName)), coordinate(c)
{
}

void Waypoint::Clear()
{
   *this = Waypoint();
}

bool Waypoint::IsValid() const noexcept
{
   return map::IsValid(coordinate) && coordinate.altitude != EmptyAltitude;
}

// Each axis is tested alone, in radians. The relation does not chain: at longitudes 0, 3e-5 and
// 6e-5 neighbours match, but the outer two do not.
bool Waypoint::IsEqual2DCoordinate(const Waypoint& other) const noexcept
{
   return std::fabs(coordinate.longitude - other.coordinate.longitude) < SameCoordinate
       && std::fabs(coordinate.latitude - other.coordinate.latitude) < SameCoordinate;
}

bool Waypoint::IsEqual2D(const Waypoint& other) const noexcept
{
   return IsEqual2DCoordinate(other) && name == other.name;
}

bool Waypoint::IsEqual3D(const Waypoint& other) const noexcept
{
   // Altitude has no tolerance, unlike the position.
   return IsEqual2D(other) && coordinate.altitude == other.coordinate.altitude;
}

float GetDistanceSphere(const std::vector<Waypoint>& waypoints) noexcept
{
   float sum = 0;
   for (std::size_t i = 1; i < waypoints.size(); ++i) {
      sum += map::GetDistanceSphere(waypoints[i - 1].coordinate, waypoints[i].coordinate);
   }
   return sum;
}

std::pair<float, float> GetAzimuthDistanceSphere(const Waypoint& from, const Waypoint& to) noexcept
{
   return map::GetAzimuthDistanceSphere(from.coordinate, to.coordinate);
}

} // namespace vazu::navigation
