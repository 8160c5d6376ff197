#pragma once

#include "gl/terrain/Map3DImage.h"

namespace map {

// The heights the terrain worker uses until the elevation world feeds it:
// rolling hills between about 100 and 1,300 m, the same at a position on
// every run, known everywhere.
HeightSource MakeSyntheticHeights();
float GetSyntheticHeight(const Coordinate2D& position) noexcept;

} // namespace map
