#pragma once

#include "mapdata/Coordinate.h"

// Local equirectangular projection around an origin (earth radius
// EarthRadius): metres east and north of the origin.
namespace map {

struct FlatPoint
{
   float x = 0; // east, metres
   float y = 0; // north, metres
};

class FlatEarth
{
public:
   explicit FlatEarth(const Coordinate2D& origin = {}) { SetOrigin(origin.longitude, origin.latitude); }

   void SetOrigin(float longitude, float latitude);
   // x = (lon - lon0) cos(lat0) R, y = (lat - lat0) R.
   FlatPoint GetFlatFromWGS(float longitude, float latitude) const;
   // Longitude wrapped to -pi .. pi, latitude clamped to +-pi/2.
   Coordinate2D GetWGSFromFlat(float x, float y) const;

private:
   float m_lon0 = 0;
   float m_lat0 = 0;
   float m_cosLat0 = 1;
};

} // namespace map
