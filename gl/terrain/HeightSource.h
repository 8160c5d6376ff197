#pragma once

#include "mapdata/geo/MapBase.h"

#include <QRgb>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace map {

// Where the terrain worker takes its ground, called on the worker thread
// only:
// - samples: the n x n stored samples spaced `spacing` metres around a
//   centre, row by row from the south, each row from the west (elevation
//   code in bits 0-11, code x 2.5 - 500 m, 0 no data; hill shade 0..15 in
//   bits 12-15); empty while nothing is known there;
// - colors: the terrain colours, one per 20 m from -500 m; none gives the
//   worker's own.
struct HeightSource
{
   std::function<std::vector<std::uint16_t>(const Coordinate2D& centre, float spacing, int n)> samples;
   std::function<std::vector<QRgb>()> colors;
};

// Metres above sea level at a position, or nothing where no elevation is
// known.
using HeightField = std::function<std::optional<float>(const Coordinate2D&)>;

} // namespace map
