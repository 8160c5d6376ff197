#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/TransitVFR.h"

#include <cstdint>
#include <vector>

// Writes waypoint databases and VFR-transit files for runs and tests:
// airfields with runways and frequencies, navaids, VFR reporting points and
// plain named points, placed pseudo-randomly (the same seed gives the same
// file) or along a given track.
namespace wptgen {

struct Options
{
   std::uint32_t count = 1000;
   std::uint32_t seed = 1;
   // The box the points are spread over, radians.
   map::Coordinate2D southWest{0.20f, 0.78f};
   map::Coordinate2D northEast{0.30f, 0.84f};
};

// `count` waypoints of every class in the box: about one in five an airfield
// ("ZZ" and a number as ICAO code), the rest navaids, VFR points and named
// points.
void Generate(vazu::waypoint::HashContainer& into, const Options& options);

// One airfield per track point, `offset` metres to the right of the track,
// each with a paved runway along the track and a tower frequency. Named
// "ZT" and a number from `firstNumber` on.
void AddAirfieldsAlong(vazu::waypoint::HashContainer& into, const std::vector<map::Coordinate2D>& track, float offset,
                       unsigned firstNumber = 1);

// A few VFR transits starting in the box: short chains of legs.
void GenerateTransits(vazu::waypoint::TransitVFRContainer& into, const Options& options, unsigned count);

// The track of the unit simulator's scripted flight, one point a minute
// after take-off (the points the display passes during scripts/run).
std::vector<map::Coordinate2D> GetUnitSimTrack();

} // namespace wptgen
