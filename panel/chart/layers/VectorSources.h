#pragma once

#include "foundation/time/DateTime.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionMaps.h"

#include <limits>

namespace qvz {
class AirfieldCache;
}
namespace vazu::airspace {
class Airspace;
}
namespace vazu::waypoint {
class HashContainer;
class TransitVFRContainer;
} // namespace vazu::waypoint

namespace panel::chart::layers {

// The stores the vector map reads on the map thread besides its tiles, each
// safe to read there: the airspace database and the VFR transits are filled
// before the map thread starts and only read afterwards, the waypoint
// database searches on snapshots it takes under its own lock, the
// airfield-drawing cache locks each look-up. Any may be null (nothing of
// that kind is drawn).
struct VectorStores
{
   const vazu::airspace::Airspace* airspace = nullptr;
   const vazu::waypoint::HashContainer* waypoints = nullptr;
   const vazu::waypoint::TransitVFRContainer* transits = nullptr;
   const qvz::AirfieldCache* airfields = nullptr;
};

// What a rebuild reads of the state the GUI thread owns: copies the GUI
// thread takes when it decides the rebuild, so that the pass never reads
// the model, the GNSS banks or an option block the settings may replace.
struct VectorInputs
{
   // Metres; not a number without a valid position (no altitude test).
   float aircraftAltitude = std::numeric_limits<float>::quiet_NaN();
   bool flying = false;
   // UTC, for the zones' activity schedules.
   common::DateTime now;
   ::option::AirspaceFilter airspaceFilter;
   ::option::Maps maps;
};

} // namespace panel::chart::layers
