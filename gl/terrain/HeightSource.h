#pragma once

#include "mapdata/geo/MapBase.h"

#include <functional>
#include <optional>

namespace map {

// Where the terrain worker takes its heights: metres above sea level at a
// position, or nothing where no elevation is known. Called on the worker
// thread only.
using HeightSource = std::function<std::optional<float>(const Coordinate2D&)>;

} // namespace map
