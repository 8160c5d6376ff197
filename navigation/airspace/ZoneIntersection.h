#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/airspace/Zone.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace option {
struct AirspaceFilter;
}

namespace vazu::airspace {

class Airspace;

// One zone a path crosses, with the stretches of the path inside it.
struct ZoneIntersection
{
   // Longitude and latitude (radians) and the distance along the path in
   // whole metres.
   struct Point
   {
      float longitude = 0;
      float latitude = 0;
      float distance = 0;
   };

   const Zone* zone = nullptr;
   // Entry and exit; the entry has the smaller distance.
   std::vector<std::pair<Point, Point>> crossings;
};

// Path units: 1/637,100,000 radian (a centimetre of arc) from the path's
// first point in both directions, x not scaled by the cosine of the
// latitude; z carries the distance along the path in metres.
struct Point64
{
   std::int64_t x = 0;
   std::int64_t y = 0;
   std::int64_t z = 0;
   friend bool operator==(const Point64&, const Point64&) = default;
};
using Path64 = std::vector<Point64>;

// left/top the south-west corner, right/bottom the north-east one.
struct Rect64
{
   std::int64_t left = 0;
   std::int64_t top = 0;
   std::int64_t right = 0;
   std::int64_t bottom = 0;
};

inline constexpr double PathUnits = 637100000.0; // per radian

// The zones of the database near the path that the filter lets through, cut
// with the path: per zone the stretches inside it, sorted by ascending zone
// score (highest score last). The path holds at least two points and the
// distances one entry per point; anything else gives an empty result.
std::vector<ZoneIntersection> BuildZoneIntersections(const Airspace& airspace, const option::AirspaceFilter& filter,
                                                     float altitude, bool useAltitude,
                                                     const std::vector<map::Coordinate3D>& path,
                                                     const std::vector<float>& distances);

Point64 ConvertToPoint64(const map::Coordinate2D& origin, const map::Coordinate2D& c) noexcept;
ZoneIntersection::Point ConvertToCoordinate(const map::Coordinate2D& origin, const Point64& p) noexcept;
Path64 ConvertToPath64(const map::Coordinate2D& origin, const std::vector<map::Coordinate3D>& path,
                       const std::vector<float>& distances);
// The zone's closed coordinate ring in path units, z 0.
Path64 GetZonePolygon(const map::Coordinate2D& origin, const Zone& zone);
// The zone's bounding rect seen from the origin. The east edge is the west
// edge plus the span's width, so a zone across the antimeridian keeps a box
// with left below right.
Rect64 GetZoneBoundingBox(const map::Coordinate2D& origin, const Zone& zone) noexcept;
// The stretches of the path inside the zone (entry, exit), in the order the
// clipping returns them.
std::vector<std::pair<ZoneIntersection::Point, ZoneIntersection::Point>> GetZoneCrossSection(
   const map::Coordinate2D& origin, const Path64& path, const Zone& zone);
// The distance (z) of a point on the path edge e1 (bottom to top),
// interpolated in the x/y plane and truncated; e2, the zone's edge, is not
// used.
std::int64_t InterpolateZ(const Point64& e1bot, const Point64& e1top, const Point64& e2bot, const Point64& e2top,
                          const Point64& pt) noexcept;

} // namespace vazu::airspace
