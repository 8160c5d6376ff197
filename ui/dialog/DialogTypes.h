#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/core/Route.h"
#include "navigation/core/Waypoint.h"
#include "ui/dialog/DialogId.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// What each dialog is given and what it answers, by id: nothing and its
// result code unless an id says more. The opener and the dialog library
// agree on these types through the registry (Registry::Open and
// Registry::Register<id>), so a dialog's arguments and answer never travel
// any other way.
namespace vazu::waypoint {
class AbstractWaypoint;
}

namespace dialog {

template <Id>
struct Request
{
};

template <Id>
struct Result
{
   int code = 0; // QDialog::DialogCode
};

// The tank dialog of one tank of the engine unit.
template <>
struct Request<Id::Tank>
{
   int tank = 0;
};
template <>
struct Result<Id::Tank>
{
   int code = 0;
   bool changed = false; // the tank's record changed
};

// "Software Tank": the fuel-level parameter of tank 0.
template <>
struct Result<Id::ParamEdit>
{
   int code = 0;
   bool changed = false;
};

// The maps and databases: whether it changed files (a restart follows).
template <>
struct Result<Id::Maps>
{
   int code = 0;
   bool filesChanged = false;
};

// The route organizer: the route chosen with "Activate" (empty otherwise),
// which the caller flies, and the route to plan on the chart ("Create on
// chart", "Edit route on chart"; an empty route starts a new one), which
// the caller hands to the route-plan panel.
template <>
struct Result<Id::RouteOrganizer>
{
   int code = 0;
   vazu::navigation::Route route;
   std::optional<vazu::navigation::Route> editOnChart;
};

// The live console of one CAN unit, known by its serial (the unit list
// may drop and find it again while the console is open).
template <>
struct Request<Id::CANConsole>
{
   std::uint32_t serial = 0;
};

// The list editor of one route (opened by the organizer): the route as
// left in the editor, however it was closed.
template <>
struct Request<Id::RouteEdit>
{
   vazu::navigation::Route route;
};
template <>
struct Result<Id::RouteEdit>
{
   int code = 0;
   vazu::navigation::Route route;
};

// The legs of the route being flown: what the pilot chose, which the
// caller applies.
template <>
struct Result<Id::RouteLeg>
{
   enum class Action : std::uint8_t
   {
      None,
      DirectTo,   // fly to the route waypoint of index
      Edit,       // hand the route to the route-plan panel
      Deactivate, // end the route
   };
   int code = 0;
   Action action = Action::None;
   std::uint16_t index = 0;
};

// "Select waypoint". Around a point (the class asked first unless a mask
// is given), or with a leg's end the waypoints that fit the leg best. On a
// touch (screen set) nothing is shown when the search finds none, and its
// only waypoint is taken at once.
template <>
struct Request<Id::Waypoint>
{
   map::Coordinate2D point;
   std::optional<map::Coordinate2D> to;
   std::uint16_t mask = 0;    // class bits; 0: ask the class
   float radius = 2500000.0f; // m, around a point
   bool live = true;          // the rows follow the aircraft
   QString title;             // in place of "Select waypoint"
   bool emptyShown = true;    // false: nothing is shown when none is found
   std::optional<QPoint> screen;
   // An airfield chosen is confirmed at this screen point: "Select" goes
   // on, "Details" shows them and chooses nothing.
   std::optional<QPoint> confirmAt;
};
// The waypoint chosen, none when cancelled; the database waypoint it came
// from (valid until the databases load again) and how many the search found.
template <>
struct Result<Id::Waypoint>
{
   int code = 0;
   std::optional<vazu::navigation::Waypoint> waypoint;
   const vazu::waypoint::AbstractWaypoint* found = nullptr;
   int count = 0;
};

// The details of an airfield of the database.
template <>
struct Request<Id::AirfieldDetails>
{
   const vazu::waypoint::AbstractWaypoint* airfield = nullptr;
};

// The airspace zones at a point, shown only when there is one; how many.
template <>
struct Request<Id::AirspaceInfo>
{
   map::Coordinate3D point;
};
template <>
struct Result<Id::AirspaceInfo>
{
   int code = 0;
   int count = 0;
};

// "Time Zone": the stored difference to UTC in; the edited one out, only
// when a row was changed (an untouched zone keeps its sign).
template <>
struct Request<Id::TimeZone>
{
   std::int32_t seconds = 0;
};
template <>
struct Result<Id::TimeZone>
{
   int code = 0;
   std::optional<std::int32_t> seconds;
};

} // namespace dialog
