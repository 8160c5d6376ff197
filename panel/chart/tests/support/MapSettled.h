#pragma once

// Whether the chart's conversions hold for the screen: the map has laid out
// at its size and its camera has come to where it is set, as near as the map
// eases it (a pixel, a few thousandths of the height). The camera starts high
// and eases down over its first frames; a point taken under it before then
// is elsewhere by the next frame.

#include "mapdata/geo/MapBase.h"
#include "panel/chart/map/PanelItemMap.h"

#include <algorithm>
#include <cmath>

namespace charttest {

inline bool MapSettled(const panel::chart::PanelItemMap& map)
{
   if (map.GetHeight() <= 0 || map.GetWidth() <= 0) {
      return false;
   }
   const float aspect = static_cast<float>(map.GetWidth()) / static_cast<float>(map.GetHeight());
   if (std::abs(map.GetMapAspectRatio() - aspect) >= 1e-4f) {
      return false;
   }
   constexpr double EarthRadius = 6371000.0;
   const map::Coordinate3D& at = map.GetCurrentCamera();
   const map::Coordinate3D& to = map.GetTargetCamera();
   const double moved = std::max(std::abs(map::SignedWrap(to.longitude - at.longitude)) * std::cos(at.latitude),
                                 std::abs(map::SignedWrap(to.latitude - at.latitude)))
                      * EarthRadius;
   return moved <= map.GetPixelLength() && std::abs(to.altitude - at.altitude) <= 2e-3 * at.altitude;
}

} // namespace charttest
