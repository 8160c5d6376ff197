#pragma once

#include "foundation/geometry/Vector2D.h"
#include "mapdata/geo/MapBase.h"

#include <utility>
#include <vector>

// Local equirectangular projection around an origin: x metres east and y
// metres north of it, on the sphere of EarthRadius.
namespace map {

class FlatEarth
{
public:
   FlatEarth() : FlatEarth(0, 0) {}
   FlatEarth(float longitude, float latitude) { SetOrigin(longitude, latitude); }
   explicit FlatEarth(const Coordinate2D& origin) : FlatEarth(origin.longitude, origin.latitude) {}

   void SetOrigin(float longitude, float latitude) noexcept;

   // x = (lon - lon0) cos(lat0) R, y = (lat - lat0) R; the longitude
   // difference is not wrapped (what draws across the antimeridian relies on it).
   geometry::Vector2D<float> GetFlatFromWGS(float longitude, float latitude) const noexcept;
   void GetFlatFromWGS(float longitude, float latitude, float& x, float& y) const noexcept;
   std::vector<geometry::Vector2D<float>> GetFlatFromWGS(const std::vector<Coordinate2D>& points) const;

   // Longitude signed-wrapped, latitude limited to [-pi/2, 1.5707963].
   Coordinate2D GetWGSFromFlat(float x, float y) const noexcept;
   void GetWGSFromFlat(float x, float y, float& longitude, float& latitude) const noexcept;
   std::vector<Coordinate2D> GetWGSFromFlat(const std::vector<geometry::Vector2D<float>>& points) const;
   // The point at the bearing (rad) and distance (m) from the origin.
   Coordinate2D GetWGSFromPhiR(float bearing, float distance) const noexcept;

   // Distances are measured the short way round the antimeridian.
   float GetDistanceFromWGS(float longitude, float latitude) const noexcept;
   // The argument holds (longitude, latitude).
   float GetDistanceSquaredFromWGS(const geometry::Vector2D<float>& lonLat) const noexcept;
   // Bearing in [0, 2 pi) and distance in metres, the longitude wrapped.
   void GetBearingDistanceFromWGS(float longitude, float latitude, float& bearing, float& distance) const noexcept;
   float GetBearingFromWGS(float longitude, float latitude) const noexcept;

   Coordinate2D GetOrigin() const noexcept { return {m_lon0, m_lat0}; }

private:
   float m_lon0 = 0;
   float m_lat0 = 0;
   float m_cosLat0 = 1;
};

// The flat distance (m) from a to b in a projection centred on a.
float GetDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept;
// {bearing, distance} from a to b in a projection centred on a.
std::pair<float, float> GetAzimuthDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept;
// The coordinate x metres east and y metres north of a.
Coordinate2D GetCoordinate(const Coordinate2D& a, float x, float y) noexcept;

struct NearestPointFlat
{
   float crossTrack = 0; // m, positive left of the leg direction
   float alongTrack = 0; // m from the leg start, negative before it
   float legLength = 0;  // m
   Coordinate2D foot;    // on the infinite line through the leg
};

// The point's position relative to the leg from start to end, in a
// projection centred on the start. A leg of no length has no direction: the
// cross-track distance is then the distance to the start, the foot the start.
NearestPointFlat GetNearestPointAndDistancesFlat(const Coordinate2D& point, const Coordinate2D& start,
                                                 const Coordinate2D& end) noexcept;

} // namespace map
