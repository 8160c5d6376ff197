/*
 * Wraps an elevation world as a height source of two callbacks that share one plain pointer to it,
 * the first returning height samples, the second the colours.
 */
#include "gl/terrain/WorldHeights.h"

#include "mapdata/elevation/QezWorld.h"

namespace map {

HeightSource MakeWorldHeights(const qez::World& world)
{
   const qez::World* w = &world;
   return {[w](const Coordinate2D& centre, float spacing, int n) {
              return w->local.GetElevationSquare(centre, spacing, n).samples;
           },
           [w] {
              // Held in a named local so that begin and end come from the same table.
              const qez::ElevationColors::Table table = w->colors.GetTable();
              return std::vector<QRgb>(table.begin(), table.end());
           }};
}

} // namespace map
