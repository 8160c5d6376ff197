#pragma once

#include "navigation/core/Route.h"

#include <string>
#include <vector>

namespace vazu::navigation {

// Routes planned elsewhere, from the "rte" elements of a GPX file.
//
// Every usable route of the file in file order: at most Route::MaxWaypoints points
// (a longer route is skipped), points closer than 1000 m to the previous
// one dropped, names cut as the route keeps them. Empty when the file
// cannot be read or parsed. Refusals name the file and line.
std::vector<Route> LoadGPXRoutes(const std::string& path);
// Offers every route of the file to the list, which keeps the valid ones
// it does not hold yet. The number the list grew by.
int ImportGPXRoutes(Routes& routes, const std::string& path);

// A file from outside: no more routes are read from one file.
inline constexpr std::size_t MaxGPXRoutes = 200;

} // namespace vazu::navigation
