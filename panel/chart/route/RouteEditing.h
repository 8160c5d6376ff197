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
namespace panel::route_edit {

// The most waypoints an edited route takes.
inline constexpr std::size_t MaxRouteWaypoints = 32;

// Whether one more waypoint fits into the route.
inline bool CanAddWaypoint(const vazu::navigation::Route& route) noexcept
{
   return route.waypoints.size() < MaxRouteWaypoints;
}

// The speed (m/s) the editor's times assume: the cruising speed, never less
// than the least the settings allow.
float GetPlanningSpeed(const option::Aircraft& aircraft) noexcept;

// A time from the departure as "hh:mm", truncated to whole minutes
// (2000 s: "00:33"); "--:--" for a time that is no number or out of range.
std::string FormatElapsed(float seconds);

// At most the given number of bytes of a UTF-8 text, cut before a whole
// character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);
// A route name cut to the route's limit.
inline std::string CutRouteName(std::string_view name)
{
   return CutUtf8(name, vazu::navigation::Route::MaxName);
}

} // namespace panel::route_edit
