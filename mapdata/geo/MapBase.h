#pragma once

#include "foundation/geometry/Coordinate2D.h"

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

// Geographic coordinates on a spherical earth: longitude first, radians,
// altitude in metres, bearings clockwise from true north in [0, 2 pi). All
// trigonometry runs in single precision. map::Coordinate2D itself is
// declared with the foundation's geometry, which triangulates into it.
namespace map {

inline constexpr float EarthRadius = 6371000.0f; // m
inline constexpr float Pi = 3.1415927f;
inline constexpr float TwoPi = 6.2831855f;
inline constexpr float HalfPi = 1.5707964f;
inline constexpr float DegToRad = Pi / 180.0f;
inline constexpr float RadToDeg = 180.0f / Pi;
// The largest single-precision values below pi and pi/2.
inline constexpr float MaxLongitude = 3.1415925f;
inline constexpr float MaxLatitude = 1.5707963f;

struct Coordinate3D : Coordinate2D
{
   float altitude = 0;

   constexpr Coordinate3D() = default;
   constexpr Coordinate3D(float lon, float lat, float alt) : Coordinate2D(lon, lat), altitude(alt) {}
   constexpr Coordinate3D(const Coordinate2D& c, float alt) : Coordinate2D(c), altitude(alt) {}
   friend constexpr bool operator==(const Coordinate3D&, const Coordinate3D&) = default;
};

// x reduced into [-pi, pi).
float SignedWrap(float x) noexcept;
// x reduced into [0, 2 pi).
float PositiveWrap(float x) noexcept;

// Longitude within [-pi, 3.1415925] and latitude within [-pi/2, 1.5707963],
// as single-precision values; NaN is not valid.
bool IsValid(const Coordinate2D& c) noexcept;
// The larger of |longitude| and |latitude| is below the tolerance.
bool IsToleranceZero(const Coordinate2D& c, float tolerance) noexcept;

// {initial bearing, central angle in radians} from point 1 to point 2.
std::pair<float, float> GetBearingDistanceGreatCircle(float lon1, float lat1, float lon2, float lat2) noexcept;
// Great-circle distance in metres.
float GetDistanceSphere(const Coordinate2D& from, const Coordinate2D& to) noexcept;
// {initial bearing, distance in metres}.
std::pair<float, float> GetAzimuthDistanceSphere(const Coordinate2D& from, const Coordinate2D& to) noexcept;
// {bearing, distance in metres, time in seconds}; time 0 unless speed > 0.
std::tuple<float, float, float> GetAzimuthDistanceTimeSphere(const Coordinate2D& from, const Coordinate2D& to,
                                                             float speed) noexcept;
// The sum of the great-circle distances between consecutive points.
float GetCumulativeDistanceSphere(const std::vector<Coordinate2D>& points) noexcept;

// The one-degree cell of a coordinate: row (latitude + 90) + 180 * column
// (longitude + 180), each truncated.
std::uint16_t GetKey(const Coordinate2D& c) noexcept;
// The cells of a box in degrees, south to north and west to east; empty for
// a box more than 180 degrees wide or of more than 10,000 cells.
std::vector<std::uint16_t> GetKeysInRectDeg(float west, float south, float east, float north);
// The bounds of a circle (radius in metres) around a point, in radians.
void GetWSEN(float longitude, float latitude, float radius, float& west, float& south, float& east,
             float& north) noexcept;
// The cells covering a circle of the radius in metres.
std::vector<std::uint16_t> GetKeys(const Coordinate2D& c, float radius);

// Signed area of a closed ring in square radians: negative counter-clockwise.
float CalculateRingArea(const std::vector<Coordinate2D>& ring) noexcept;
// Douglas-Peucker on a closed ring; the input itself when no tolerance down
// to 1/1024 of the given one keeps more than two points.
std::vector<Coordinate2D> SimplifyRing(const std::vector<Coordinate2D>& ring, float tolerance);

} // namespace map

namespace common {

// Bearing of the vector (x east, y north) in [0, 2 pi); 0 for the zero vector.
float GetAzimuth(float x, float y) noexcept;

} // namespace common
