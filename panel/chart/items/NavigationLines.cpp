/*
 * Turns a navigation result into lines and time labels in earth coordinates, without drawing
 * anything. Make runs both builders on an empty object; each checks the route mode first, so at
 * most one of them adds something. The leg index names the waypoint flown to and decides which
 * legs count as flown, current or ahead.
 */
#include "panel/chart/items/NavigationLines.h"

#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"

#include <algorithm>

namespace panel::chart::items {

namespace {

constexpr float NavigationActiveWidth = 10.0f;
constexpr float NavigationLegWidth = 7.0f;

} // namespace

NavigationLines NavigationLines::Make(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own)
{
   NavigationLines made;
   made.AddDirectTo(result, own);
   made.AddRoute(result, own);
   return made;
}

void NavigationLines::AddDirectTo(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own)
{
   if (result.route.GetMode() != vazu::navigation::Route::Mode::DirectTo || !result.target.IsValid()) {
      return;
   }
   const bool nav = result.lMode == vazu::navigation::LMode::Navigation;
   lines.push_back({own, result.target.coordinate, nav ? Pen::Active : Pen::Inactive, NavigationActiveWidth, true});
   if (result.time > 0) {
      labels.push_back({result.target.coordinate, result.time, Color::White, Color::Shade});
   }
}

void NavigationLines::AddRoute(const vazu::navigation::CoreResult& result, const map::Coordinate2D& own)
{
   if (result.route.GetMode() != vazu::navigation::Route::Mode::MultiPoint) {
      return;
   }
   const std::vector<vazu::navigation::Waypoint>& w = result.route.waypoints;
   const std::size_t n = w.size();
   const std::size_t leg = result.leg;
   const bool nav = result.lMode == vazu::navigation::LMode::Navigation;

   // Leg i runs from waypoint i - 1 to i. When navigating with four waypoints and leg 2, leg 1 is
   // Inactive, leg 3 is Ahead and leg 2 is left for the code below.
   for (std::size_t i = 1; i < n; ++i) {
      if (i != leg) {
         lines.push_back({w[i - 1].coordinate, w[i].coordinate, nav && i > leg ? Pen::Ahead : Pen::Inactive,
                          NavigationLegWidth, false});
      }
   }
   if (leg > 0 && leg < n) {
      const map::Coordinate2D& start = w[leg - 1].coordinate;
      const map::Coordinate2D& end = w[leg].coordinate;
      const map::NearestPointFlat foot = map::GetNearestPointAndDistancesFlat(own, start, end);
      // Abeam the leg, it is split at the nearest point: when navigating, 4 km along a 10 km leg
      // leaves 4 km Inactive and 6 km Ahead. Before the start, past the end or on a leg of no
      // length it stays one line.
      if (foot.alongTrack > 0 && foot.alongTrack < foot.legLength) {
         lines.push_back({start, foot.foot, Pen::Inactive, NavigationLegWidth, false});
         lines.push_back({foot.foot, end, nav ? Pen::Ahead : Pen::Inactive, NavigationLegWidth, false});
      } else {
         lines.push_back(
            {start, end, nav ? Pen::Active : Pen::Inactive, nav ? NavigationActiveWidth : NavigationLegWidth, false});
      }
   }
   if (n > 0) {
      // An index past the end leads to the last waypoint; index 0 leads to the first one, with no
      // current leg drawn above.
      const std::size_t to = std::min(leg, n - 1);
      lines.push_back({own, w[to].coordinate, nav ? Pen::Active : Pen::Inactive,
                       nav ? NavigationActiveWidth : NavigationLegWidth, true});
   }

   bool first = true;
   for (std::size_t i = 0; i < n && i < result.legs.size(); ++i) {
      // Places without a positive time get no label; the first one that has a time stands out in
      // black on white.
      if (result.legs[i].time > 0) {
         labels.push_back({w[i].coordinate, result.legs[i].time, first ? Color::Black : Color::White,
                           first ? Color::White : Color::Shade});
         first = false;
      }
   }
}

} // namespace panel::chart::items
