#pragma once

#include "mapdata/geo/MapBase.h"
#include "navigation/core/Waypoint.h"
#include "ui/dialog/DialogId.h"

#include <cstdint>
#include <functional>
#include <optional>

// What each dialog is given and what it answers, by id: nothing and its
// result code unless an id says more. The opener and the dialog library
// agree on these types through the registry (Registry::Open and
// Registry::Register<id>), so a dialog's arguments and answer never travel
// any other way.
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

// The route organizer: the route chosen and how to fly it.
template <>
struct Result<Id::RouteOrganizer>
{
   int code = 0;
   int waypoints = 0;
   std::function<void()> activate;
};

// The live console of one CAN unit, known by its serial (the unit list
// may drop and find it again while the console is open).
template <>
struct Request<Id::CANConsole>
{
   std::uint32_t serial = 0;
};

// "Select waypoint" around a point (the aircraft's position): the
// waypoint chosen, none when cancelled.
template <>
struct Request<Id::Waypoint>
{
   map::Coordinate2D point;
};
template <>
struct Result<Id::Waypoint>
{
   int code = 0;
   std::optional<vazu::navigation::Waypoint> waypoint;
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
