#pragma once

#include "gl/terrain/Map3DImage.h"

namespace map {

// The ground of a height field, sampled and hill-shaded by the worker's
// stand-in and coloured with its own colours: for tests and benchmarks,
// which have no elevation world.
HeightSource MakeFieldHeights(HeightField field);
// Rolling hills between about 100 and 1,300 m, the same at a position on
// every run, known everywhere.
HeightSource MakeSyntheticHeights();
float GetSyntheticHeight(const Coordinate2D& position) noexcept;

} // namespace map
