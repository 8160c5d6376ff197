#pragma once

#include "navigation/core/Route.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace option {
struct Aircraft;
}

// The rules every editing item of the route editor shares (plan, list,
// profile), so they agree on what they show and allow.
namespace panel::chart::route {

// Whether one more waypoint fits into the route (Route::MaxWaypoints).
inline bool CanAddWaypoint(const vazu::navigation::Route& route) noexcept
{
   return route.waypoints.size() < vazu::navigation::Route::MaxWaypoints;
}

// The speed (m/s) the editor's times assume: the cruising speed, never less
// than the least the settings allow.
float GetPlanningSpeed(const ::option::Aircraft& aircraft) noexcept;

// A time from the departure as "hh:mm", truncated to whole minutes
// (2000 s: "00:33"); "--:--" for a time that is no number or out of range.
std::string FormatElapsed(float seconds);

} // namespace panel::chart::route
