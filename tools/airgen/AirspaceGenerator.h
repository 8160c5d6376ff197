#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/Zone.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Writes airspace databases for runs and tests: zones made through the
// zone constructor (outline in zone units, cell keys, signature), so the
// files hold what the database format lays out.
namespace airgen {

struct Limits
{
   vazu::airspace::AltAttr floorReference = vazu::airspace::AltAttr::MeanSeaLevel;
   float floor = 0; // m
   vazu::airspace::AltAttr ceilingReference = vazu::airspace::AltAttr::MeanSeaLevel;
   float ceiling = 0; // m
};

// The corners of a polygon of `points` corners around the centre, the
// first corner due north of it, clockwise, at the radius in metres.
std::vector<map::Coordinate2D> MakeCircleOutline(const map::Coordinate2D& centre, float radius, unsigned points);

vazu::airspace::Zone MakeZone(std::uint32_t id, std::string_view name, const std::vector<map::Coordinate2D>& outline,
                              vazu::airspace::Type type, vazu::airspace::Class airspaceClass, const Limits& limits);

struct Options
{
   std::uint32_t count = 100;
   std::uint32_t seed = 1;
   // The box the zone centres are spread over, radians.
   map::Coordinate2D southWest{0.20f, 0.78f};
   map::Coordinate2D northEast{0.30f, 0.84f};
   // Zone radii, metres.
   float radiusMin = 1000.0f;
   float radiusMax = 15000.0f;
   // Corners per zone.
   unsigned pointsMin = 5;
   unsigned pointsMax = 40;
};

// `count` star-shaped zones (simple outlines of jittered radii) of every
// type, class and limit reference; the same seed gives the same zones.
std::vector<vazu::airspace::Zone> MakeRandomZones(const Options& options);

// A few zones along the unit simulator's flight: a control zone around its
// field, a terminal area above it, a restricted zone the cruise passes
// through, a danger area with a ground-referenced floor beside the track.
std::vector<vazu::airspace::Zone> MakeUnitSimZones();

// The zones as an airspace file (magic, block version, count, records).
// A count other than the zones' number stands for a damaged file.
std::vector<std::uint8_t> MakeFile(const std::vector<vazu::airspace::Zone>& zones, std::uint16_t version = 2);
std::vector<std::uint8_t> MakeFile(const std::vector<vazu::airspace::Zone>& zones, std::uint16_t version,
                                   std::uint32_t count);

} // namespace airgen
