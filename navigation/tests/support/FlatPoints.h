#pragma once

// The flat-earth frame the waypoint tests lay their points out in: metres
// east and north of a point in central Europe.

#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/MapBase.h"

namespace navtest {

inline const map::FlatEarth g_flat(0.25f, 0.8f);

inline map::Coordinate3D At(float x, float y, float alt = 300.0f)
{
   return map::Coordinate3D(g_flat.GetWGSFromFlat(x, y), alt);
}

} // namespace navtest
