/*
 * Converts between longitude and latitude in radians and a flat plane around an origin, x to the
 * east and y to the north, in the unit of EarthRadius. SetOrigin stores the origin with the cosine
 * of its latitude, and all conversions scale east-west differences by that one cosine, so results
 * are approximations that worsen away from the origin. The free functions build a short-lived
 * plane at their first or start point.
 */
#include "mapdata/geo/FlatEarth.h"

#include <algorithm>
#include <cmath>

namespace map {

void FlatEarth::SetOrigin(float longitude, float latitude) noexcept
{
   m_lon0 = longitude;
   m_lat0 = latitude;
   // Must follow each change of m_lat0. At latitude 60 degrees it is 0.5, so a degree of longitude
   // counts half as long as one of latitude.
   m_cosLat0 = std::cos(latitude);
}

geometry::Vector2D<float> FlatEarth::GetFlatFromWGS(float longitude, float latitude) const noexcept
{
   return {(longitude - m_lon0) * m_cosLat0 * EarthRadius, (latitude - m_lat0) * EarthRadius};
}

void FlatEarth::GetFlatFromWGS(float longitude, float latitude, float& x, float& y) const noexcept
{
   const geometry::Vector2D<float> p = GetFlatFromWGS(longitude, latitude);
   x = p.x;
   y = p.y;
}

std::vector<geometry::Vector2D<float>> FlatEarth::GetFlatFromWGS(const std::vector<Coordinate2D>& points) const
{
   std::vector<geometry::Vector2D<float>> out;
   out.reserve(points.size());
   for (const Coordinate2D& c : points) {
      out.push_back(GetFlatFromWGS(c.longitude, c.latitude));
   }
   return out;
}

Coordinate2D FlatEarth::GetWGSFromFlat(float x, float y) const noexcept
{
   const float latitude = std::clamp(y / EarthRadius + m_lat0, -HalfPi, MaxLatitude);
   return {SignedWrap(x / (m_cosLat0 * EarthRadius) + m_lon0), latitude};
}

void FlatEarth::GetWGSFromFlat(float x, float y, float& longitude, float& latitude) const noexcept
{
   const Coordinate2D c = GetWGSFromFlat(x, y);
   longitude = c.longitude;
   latitude = c.latitude;
}

std::vector<Coordinate2D> FlatEarth::GetWGSFromFlat(const std::vector<geometry::Vector2D<float>>& points) const
{
   std::vector<Coordinate2D> out;
   out.reserve(points.size());
   for (const geometry::Vector2D<float>& p : points) {
      out.push_back(GetWGSFromFlat(p.x, p.y));
   }
   return out;
}

Coordinate2D FlatEarth::GetWGSFromPhiR(float bearing, float distance) const noexcept
{
   // Bearing runs clockwise from north, hence sine for x and cosine for y: a quarter turn points
   // due east.
   return GetWGSFromFlat(distance * std::sin(bearing), distance * std::cos(bearing));
}

float FlatEarth::GetDistanceFromWGS(float longitude, float latitude) const noexcept
{
   return std::sqrt(GetDistanceSquaredFromWGS({longitude, latitude}));
}

float FlatEarth::GetDistanceSquaredFromWGS(const geometry::Vector2D<float>& lonLat) const noexcept
{
   // Wrapping takes the short way round: from 179 to -179 degrees the difference is -358, wrapped
   // to 2.
   const float x = SignedWrap(lonLat.x - m_lon0) * m_cosLat0 * EarthRadius;
   const float y = (lonLat.y - m_lat0) * EarthRadius;
   return x * x + y * y;
}

void FlatEarth::GetBearingDistanceFromWGS(float longitude, float latitude, float& bearing,
                                          float& distance) const noexcept
{
   // Both differences stay in radians, as the azimuth depends on their ratio alone; the radius
   // enters once, in the distance.
   const float dx = SignedWrap(longitude - m_lon0) * m_cosLat0;
   const float dy = latitude - m_lat0;
   bearing = common::GetAzimuth(dx, dy);
   distance = std::sqrt(dx * dx + dy * dy) * EarthRadius;
}

float FlatEarth::GetBearingFromWGS(float longitude, float latitude) const noexcept
{
   float bearing = 0;
   float distance = 0;
   GetBearingDistanceFromWGS(longitude, latitude, bearing, distance);
   return bearing;
}

float GetDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept
{
   // The cosine is taken at a, so swapping a and b can change the result slightly.
   return FlatEarth(a).GetDistanceFromWGS(b.longitude, b.latitude);
}

std::pair<float, float> GetAzimuthDistanceFlat(const Coordinate2D& a, const Coordinate2D& b) noexcept
{
   float bearing = 0;
   float distance = 0;
   FlatEarth(a).GetBearingDistanceFromWGS(b.longitude, b.latitude, bearing, distance);
   return {bearing, distance};
}

Coordinate2D GetCoordinate(const Coordinate2D& a, float x, float y) noexcept
{
   return FlatEarth(a).GetWGSFromFlat(x, y);
}

NearestPointFlat GetNearestPointAndDistancesFlat(const Coordinate2D& point, const Coordinate2D& start,
                                                 const Coordinate2D& end) noexcept
{
   const FlatEarth flat(start);
   const geometry::Vector2D<float> p = flat.GetFlatFromWGS(point.longitude, point.latitude);
   const geometry::Vector2D<float> b = flat.GetFlatFromWGS(end.longitude, end.latitude);
   NearestPointFlat r;
   r.legLength = b.GetLength();
   // Start and end coincide, so there is no direction to divide out; the negated test catches NaN
   // too. The cross track is then the plain distance to start, without a sign.
   if (!(r.legLength > 0)) {
      r.crossTrack = p.GetLength();
      r.foot = start;
      return r;
   }
   const geometry::Vector2D<float> u = b / r.legLength;
   // The foot lies on the endless line through the leg: alongTrack is negative before the start
   // and above legLength past the end. For a leg due east, u = (1, 0), and p = (3, 4), it is 3 and
   // crossTrack is 4, positive to the left of the direction of travel.
   r.alongTrack = p.Dot(u);
   r.crossTrack = u.x * p.y - u.y * p.x;
   r.foot = flat.GetWGSFromFlat(r.alongTrack * u.x, r.alongTrack * u.y);
   return r;
}

} // namespace map
