#pragma once

#include "foundation/units/Unit.h"
#include "mapdata/geo/MapBase.h"
#include "options/OptionAirspaceFilter.h"
#include "options/OptionAirspaceStyles.h"

namespace qez {
class World;
}
namespace vazu::airspace {
class Airspace;
}
namespace vazu::waypoint {
class HashContainer;
}

namespace map::path_profile {

// The stores a profile drawing reads on a task-pool worker, each safe to
// read there: the airspace database is filled before the jobs exist and
// only read afterwards, the waypoint database searches on snapshots it
// takes under its own lock, the elevation world locks its tile cache and
// its grid. Any may be null (that part is not drawn; terrain unknown).
struct ProfileStores
{
   const vazu::airspace::Airspace* airspace = nullptr;
   const vazu::waypoint::HashContainer* waypoints = nullptr;
   const qez::World* elevation = nullptr;
};

// What a drawing reads of the state the GUI thread owns: copies the GUI
// thread takes when it asks for the drawing, never the model itself.
struct ProfileInputs
{
   map::Coordinate3D aircraft;
   bool flying = false;
   float groundSpeed = 0; // m/s on the move
   float track = 0;       // radians, true
   ::option::AirspaceFilter airspaceFilter;
   ::option::AirspaceStyles airspaceStyles;
   unit::Key altitudeUnit = unit::key::m;
};

// Where the look-ahead and the route profile take their stores and inputs.
// The panels give an implementation over the product model; tests give
// their own.
class AbstractProfileSource
{
public:
   virtual ~AbstractProfileSource() = default;

   virtual ProfileStores GetStores() const = 0;
   // GUI thread: the copies a drawing job takes with it.
   virtual ProfileInputs TakeInputs() const = 0;
   // GUI thread: whether the aircraft's position is fresh; a profile drawn
   // along a stale one is crossed as any stale instrument is.
   virtual bool IsPositionFresh() const { return true; }
};

} // namespace map::path_profile
