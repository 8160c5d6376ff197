/*
 * Spherical-earth arithmetic in single precision: angle wrapping, great-circle distance and
 * bearing, one-degree cell keys, and ring area and simplification. The distance and bearing
 * functions all go through Solve, which works in radians of arc, and the callers that return
 * metres multiply by EarthRadius. GetKeys turns a radius into radian bounds with GetWSEN, converts
 * them to degrees and lets GetKeysInRectDeg list the cells. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "mapdata/geo/MapBase.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

#include <algorithm>
#include <cmath>

namespace map {

namespace {

// From here on towards a pole every bearing is south (north at the south pole).
constexpr float PoleLatitude = 1.5707806f;

// Drops whole turns but keeps the sign of x, so the callers still have to fold the result into
// their range: -7 gives about -0.717.
float Fraction(float x) noexcept
{
   float t = x / TwoPi;
   t = t - std::trunc(t);
   return t * TwoPi;
}

} // namespace

float SignedWrap(float x) noexcept
{
   float t = Fraction(x);
   // Fraction leaves less than about one turn, so a single correction is enough: 4 becomes about
   // -2.283, and pi itself becomes -pi.
   if (t < -Pi) {
      t += TwoPi;
   } else if (t >= Pi) {
      t -= TwoPi;
   }
   return t;
}

float PositiveWrap(float x) noexcept
{
   float t = Fraction(x);
   if (t < 0) {
      t += TwoPi;
   }
   // Not an else branch: a tiny negative t such as -1e-8 plus TwoPi rounds to TwoPi itself, which
   // must become 0 to stay inside the half-open range.
   if (t >= TwoPi) {
      t -= TwoPi;
   }
   return t;
}

bool IsValid(const Coordinate2D& c) noexcept
{
   // The tests ask for being inside the range because a comparison with NaN is false; asking for
   // being outside and negating would let NaN through.
   return c.longitude >= -Pi && c.longitude <= MaxLongitude && c.latitude >= -HalfPi && c.latitude <= MaxLatitude;
}

bool IsToleranceZero(const Coordinate2D& c, float tolerance) noexcept
{
   return std::max(std::fabs(c.longitude), std::fabs(c.latitude)) < tolerance;
}

namespace {

// The direction from point 1 to point 2 as an east part a and a north part b, both scaled by the
// sine of the central angle. The common scale does not affect the bearing taken from them.
struct GreatCircle
{
   float a = 0;
   float b = 0;
   float centralAngle = 0;
};

GreatCircle Solve(float lon1, float lat1, float lon2, float lat2) noexcept
{
   const float d = SignedWrap(lon2 - lon1);
   const float sinLat1 = std::sin(lat1);
   const float cosLat1 = std::cos(lat1);
   const float sinLat2 = std::sin(lat2);
   const float cosLat2 = std::cos(lat2);
   const float cosD = std::cos(d);
   GreatCircle g;
   g.a = cosLat2 * std::sin(d);
   g.b = cosLat1 * sinLat2 - sinLat1 * cosLat2 * cosD;
   const float c = sinLat1 * sinLat2 + cosLat1 * cosLat2 * cosD;
   const float s = std::sqrt(g.a * g.a + g.b * g.b);
   // atan2 of sine and cosine stays accurate for very short and for nearly opposite points, where
   // acos of c alone would lose digits. From (0, 0) to (pi/2, 0), a is 1 and b and c are about 0,
   // which gives an angle of pi/2 and a bearing of pi/2.
   g.centralAngle = (s == 0 && c == 0) ? 0.0f : std::atan2(s, c);
   return g;
}

} // namespace

std::pair<float, float> GetBearingDistanceGreatCircle(float lon1, float lat1, float lon2, float lat2) noexcept
{
   const GreatCircle g = Solve(lon1, lat1, lon2, lat2);
   float bearing = 0;
   // Within about 100 m of a pole the computed direction is replaced by a fixed one; the distance
   // is still the computed one. Coincident points elsewhere keep bearing 0.
   if (lat1 > PoleLatitude) {
      bearing = Pi;
   } else if (lat1 < -PoleLatitude) {
      bearing = 0;
   } else if (g.a != 0 || g.b != 0) {
      bearing = PositiveWrap(std::atan2(g.a, g.b));
   }
   return {bearing, g.centralAngle};
}

float GetDistanceSphere(const Coordinate2D& from, const Coordinate2D& to) noexcept
{
   return Solve(from.longitude, from.latitude, to.longitude, to.latitude).centralAngle * EarthRadius;
}

std::pair<float, float> GetAzimuthDistanceSphere(const Coordinate2D& from, const Coordinate2D& to) noexcept
{
   const auto [bearing, angle] = GetBearingDistanceGreatCircle(from.longitude, from.latitude, to.longitude,
                                                               to.latitude);
   return {bearing, angle * EarthRadius};
}

std::tuple<float, float, float> GetAzimuthDistanceTimeSphere(const Coordinate2D& from, const Coordinate2D& to,
                                                             float speed) noexcept
{
   const auto [bearing, distance] = GetAzimuthDistanceSphere(from, to);
   // The test also prevents a division by zero, so a time of 0 can mean either no distance or no
   // usable speed.
   return {bearing, distance, speed > 0 ? distance / speed : 0.0f};
}

float GetCumulativeDistanceSphere(const std::vector<Coordinate2D>& points) noexcept
{
   float sum = 0;
   // Starting at 1 keeps the index valid for an empty list, which like a single point gives 0.
   for (std::size_t i = 1; i < points.size(); ++i) {
      sum += GetDistanceSphere(points[i - 1], points[i]);
   }
   return sum;
}

std::uint16_t GetKey(const Coordinate2D& c) noexcept
{
   const float lat = c.latitude * 180.0f / Pi;
   const float lon = c.longitude * 180.0f / Pi;
   // The offset is added before truncating so that the value is positive; otherwise latitudes -0.5
   // and 0.5 would share a row. Latitude 47.3 and longitude 8.5 degrees give row 137, column 188
   // and key 33977. Row 179 in column 359 gives 64799, which still fits 16 bits.
   const auto row = static_cast<int>(std::trunc(lat + 90.0f));
   const auto column = static_cast<int>(std::trunc(lon + 180.0f));
   return static_cast<std::uint16_t>(row + 180 * column);
}

std::vector<std::uint16_t> GetKeysInRectDeg(float west, float south, float east, float north)
{
   std::vector<std::uint16_t> keys;
   if (!std::isfinite(west) || !std::isfinite(south) || !std::isfinite(east) || !std::isfinite(north)) {
      return keys;
   }
   // Clamping comes first because converting a float beyond the range of int is undefined. It also
   // keeps the cell count below from overflowing.
   const auto floorInt = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -1e6f, 1e6f))); };
   int w = floorInt(west);
   int e = floorInt(east);
   const int s = floorInt(south);
   const int n = floorInt(north);
   // The remainder of a negative number is negative in C++, so a turn is added and reduced again:
   // -10 becomes 350.
   w = ((w % 360) + 360) % 360;
   e = ((e % 360) + 360) % 360;
   // The width in columns, corrected for a box across longitude 0: from -10 to 10, w is 350 and e
   // is 10, so d goes from -340 to 20. A width still negative after this marks a box that is too
   // wide or has its sides swapped.
   int d = e - w;
   if (d < -180) {
      d += 360;
   } else if (d > 180) {
      d -= 360;
   }
   if (d < 0) {
      return keys;
   }
   const long count = static_cast<long>(d + 1) * static_cast<long>(n - s + 1);
   if (count < 1 || count > 10000) {
      return keys;
   }
   keys.reserve(static_cast<std::size_t>(count));
   for (int r = s; r <= n; ++r) {
      for (int c = w; c <= w + d; ++c) {
         // c may run past 359, and this brings it back to -180 to 179: 350 becomes -10 and 370
         // becomes 10. The row is not folded, so r has to stay within -90 to 89 or the key would
         // belong to another column.
         const int column = c > 179 ? c - 360 : c;
         keys.push_back(static_cast<std::uint16_t>((r + 90) + 180 * (column + 180)));
      }
   }
   return keys;
}

void GetWSEN(float longitude, float latitude, float radius, float& west, float& south, float& east,
             float& north) noexcept
{
   const float dLat = std::min(radius / EarthRadius, HalfPi);
   // Meridians converge towards the poles, so the same distance spans more longitude there: a
   // radius of 111195 m at latitude 60 degrees is 1 degree of latitude but 2 of longitude.
   const float dLon = std::min(dLat / std::cos(latitude), Pi);
   west = SignedWrap(longitude - dLon);
   east = SignedWrap(longitude + dLon);
   south = std::max(latitude - dLat, -HalfPi);
   north = std::min(latitude + dLat, MaxLatitude);
}

std::vector<std::uint16_t> GetKeys(const Coordinate2D& c, float radius)
{
   float west = 0;
   float south = 0;
   float east = 0;
   float north = 0;
   GetWSEN(c.longitude, c.latitude, radius, west, south, east, north);
   const float southDeg = south < -HalfPi ? -90.0f : south * RadToDeg;
   const float northDeg = north > MaxLatitude ? 89.99999f : north * RadToDeg;
   return GetKeysInRectDeg(west * RadToDeg, southDeg, east * RadToDeg, northDeg);
}

float CalculateRingArea(const std::vector<Coordinate2D>& ring) noexcept
{
   // A closed ring repeats its first point at the end, so a triangle already has four entries.
   if (ring.size() < 4) {
      return 0;
   }
   double sum = 0;
   for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      // Sums a trapezoid for each edge, in double because neighbouring points differ little. The
      // unit square taken counter-clockwise from (0, 0) sums to -2, hence an area of -1.
      sum += (static_cast<double>(ring[i + 1].longitude) + ring[i].longitude)
           * (static_cast<double>(ring[i].latitude) - ring[i + 1].latitude);
   }
   return static_cast<float>(sum / 2);
}

std::vector<Coordinate2D> SimplifyRing(const std::vector<Coordinate2D>& ring, float tolerance)
{
   namespace bg = boost::geometry;
   using Point = bg::model::d2::point_xy<float>;
   using Ring = bg::model::ring<Point>;
   Ring input;
   input.reserve(ring.size());
   for (const Coordinate2D& c : ring) {
      input.emplace_back(c.longitude, c.latitude);
   }
   Ring output;
   output.reserve(ring.size());
   // Eleven tries with the tolerance halved between them, so the last one uses 1/1024 of it. The
   // tolerance is in the units of the coordinates.
   for (int attempts = 11;;) {
      bg::simplify(input, output, tolerance);
      if (output.size() > 2) {
         std::vector<Coordinate2D> result;
         result.reserve(output.size());
         for (const Point& p : output) {
            result.emplace_back(p.x(), p.y());
         }
         return result;
      }
      if (--attempts == 0) {
         return ring;
      }
      output.clear();
      tolerance /= 2;
   }
}

} // namespace map

namespace common {

float GetAzimuth(float x, float y) noexcept
{
   // Also catches negative zeros, for which atan2 could return pi.
   if (x == 0 && y == 0) {
      return 0;
   }
   // Passing x first measures clockwise from north: (1, 0) gives pi/2, and (-1, 0) gives -pi/2,
   // wrapped to 3 pi/2.
   return map::PositiveWrap(std::atan2(x, y));
}

} // namespace common
