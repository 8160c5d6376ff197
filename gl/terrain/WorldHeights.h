#pragma once

#include "gl/terrain/HeightSource.h"

namespace qez {
class World;
}

namespace map {

// The ground of the elevation world: the samples of its local grid around
// the aircraft, with their hill shade, and the pilot's terrain colours. The
// world outlives the source.
HeightSource MakeWorldHeights(const qez::World& world);

} // namespace map
