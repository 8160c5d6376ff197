#pragma once

#include "mapdata/geo/MapBase.h"

#include <functional>

namespace option {
struct AirspaceFilter;
class AirspaceStyles;
} // namespace option

namespace vazu {
class ModelVisible;
}
namespace vazu::airspace {
class Airspace;
}
namespace vazu::metar {
class Container;
}
namespace vazu::radio {
struct Frequency;
}
namespace vazu::waypoint {
class HashContainer;
class UserWaypoints;
} // namespace vazu::waypoint

namespace dialog {

// What the waypoint and information dialogs read of the product model. Each
// pointer may be null (no database, no model): the dialogs then list
// nothing of it. Everything outlives the dialogs.
struct NavigationData
{
   const vazu::waypoint::HashContainer* waypoints = nullptr;
   const vazu::waypoint::UserWaypoints* userWaypoints = nullptr;
   const vazu::airspace::Airspace* airspace = nullptr;
   const option::AirspaceFilter* airspaceFilter = nullptr;
   const option::AirspaceStyles* airspaceStyles = nullptr;
   // Formatting, the aircraft's position and whether it flies.
   const vazu::ModelVisible* model = nullptr;
   // The terrain elevation (m) at a point, 0 where there are no data.
   std::function<float(const map::Coordinate2D&)> ground;
   // The latest METAR texts by ICAO code.
   const vazu::metar::Container* metars = nullptr;
   // Puts a frequency on the COM radio's standby; unset without a radio.
   std::function<void(const vazu::radio::Frequency&)> setStandby;
};

} // namespace dialog
