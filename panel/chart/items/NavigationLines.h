#pragma once

#include "mapdata/geo/MapBase.h"
#include "panel/Commons.h"

#include <vector>

namespace vazu::navigation {
class CoreResult;
}

namespace panel::chart::items {

// What the active navigation draws on the map, in earth coordinates: the
// direct-to line or the route's legs with their pens, and the times of
// arrival at their places. Built from the navigation result every frame.
struct NavigationLines
{
   // Cyan: flown now; magenta: still ahead; gray: flown, or not navigating.
   enum class Pen
   {
      Active,
      Ahead,
      Inactive,
   };

   struct Line
   {
      map::Coordinate2D from;
      map::Coordinate2D to;
      Pen pen;
      float width;
      bool caps;
   };

   struct Label
   {
      map::Coordinate2D at;
      float seconds;
      Color text;
      Color background;
   };

   std::vector<Line> lines;
   std::vector<Label> labels;

   // The lines and labels of the result's route seen from the aircraft's
   // position: nothing for an empty route or a direct-to without a valid
   // target.
   static NavigationLines Make(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own);

private:
   void AddDirectTo(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own);
   void AddRoute(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own);
};

} // namespace panel::chart::items
