#pragma once

#include "mapdata/tiles/TileId.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

// Writes elevation data as the display reads it from the map partition:
// tiles "Qez/Lnn/Yyyyy/Xxxxx.qez", one "ValidTiles.bin" per level and the
// six cube-map sides "Qez/World/*.qez", straight from the file layouts.
namespace terraingen {

// Metres at a position (radians); NaN where there are no data.
using Relief = std::function<float(double longitude, double latitude)>;

// The 16-bit sample: code (metres + 500) / 2.5 in bits 0-11 (1..4095, code
// 0 is "no data"), shade level in bits 12-15.
std::uint16_t MakeSample(float metres, std::uint32_t shade) noexcept;
inline constexpr std::uint16_t NoDataSample = 0xF000;

// The 512 x 512 samples of a tile, southern row first, shaded from the
// slope (light from the north-west; flat ground gets level 12).
std::vector<std::uint16_t> MakeTileSamples(const qxz::Id& id, const Relief& relief);

// Each writer creates the folders it needs; false when a file cannot be
// written whole.
bool WriteTile(const std::filesystem::path& root, const qxz::Id& id, const std::vector<std::uint16_t>& samples);
// The exists bits of one level: every tile in the list exists.
bool WriteValidTiles(const std::filesystem::path& root, std::uint32_t level, const std::set<qxz::Id>& tiles);
// Side 0..5 in the order XPlus, XMinus, YPlus, YMinus, ZPlus, ZMinus.
bool WriteCubeSide(const std::filesystem::path& root, int side, std::int32_t n,
                   const std::vector<std::uint16_t>& samples);
// The samples of a side: the unit direction of each sample (GL cube-map
// face conventions; y to the north pole, x to longitude 0, z to 90 W).
std::vector<std::uint16_t> MakeCubeSideSamples(int side, std::int32_t n, const Relief& relief);

struct Area
{
   double west = 0;
   double south = 0;
   double east = 0;
   double north = 0; // radians
};

struct Options
{
   Relief relief;
   Area area;
   std::uint32_t minLevel = 3;
   std::uint32_t maxLevel = 8;
   // Levels 0 to this get a "ValidTiles.bin".
   std::uint32_t tableLevels = 8;
   // Cube-map side length; 0 writes no sides.
   std::int32_t cubeSide = 0;
};

// The tiles of the levels that touch the area, their existence tables and
// the cube sides. The number of tiles written, -1 on a failed write.
int MakeTerrain(const std::filesystem::path& root, const Options& options);

// A synthetic relief around the unit simulator's field: the field itself
// at its 300 m, rolling hills within about 10 m to 130 m above it around
// the circuit, and a ridge of about 1,200 m some 45 km to the north.
float UnitSimRelief(double longitude, double latitude) noexcept;
// The area the unit simulator flies over, with a margin of a grid.
Options UnitSimOptions();

} // namespace terraingen
