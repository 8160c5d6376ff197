#pragma once

#include "tools/mapgen/GmtCoast.h"
#include "tools/vecgen/VectorGenerator.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The map partition's vector tiles from the packaged shorelines, borders and
// rivers: each line simplified to the level's pixel and cut at the tile
// edges, written as the kinds the vector map draws them with.
namespace mapgen {

// The drawing kinds (type, subtype) the tiles carry.
struct Kind
{
   std::int16_t type = 0;
   std::int16_t subtype = 0;
   friend auto operator<=>(const Kind&, const Kind&) = default;
};
inline constexpr Kind CoastKind{0, 0};       // sea shore: the water pen
inline constexpr Kind LakeShoreKind{0, 1};   // lakes, their islands and ponds
inline constexpr Kind BorderKind{1, 0};      // national borders: the black pen
inline constexpr std::int16_t RiverType = 4; // the blue pen; subtype = GSHHG river level
inline constexpr Kind LakeAreaKind{5, 0};    // lake water

using Line = std::vector<GeoPoint>;

// What GMT gave, sorted by kind.
struct Features
{
   std::map<Kind, std::vector<Line>> lines;
   // Closed lake shores, filled.
   std::vector<Line> lakes;

   void Add(Feature feature, const std::vector<Segment>& segments);
   bool IsEmpty() const noexcept { return lines.empty() && lakes.empty(); }
};

// Douglas-Peucker in degrees; the first and last points always stay.
Line Simplify(const Line& line, double tolerance);
// The pieces of a line inside the box, cut exactly at its edges.
std::vector<Line> ClipLine(const Line& line, const GeoBox& box);

struct LevelRange
{
   unsigned first = 4;
   unsigned last = 12;
};

// The tile's edges in degrees.
GeoBox TileBox(unsigned level, std::uint32_t x, std::uint32_t y);
// The tiles of a level that the map's 4 x 4 window around any point of the
// area can ask for: the area's tiles and two more on every side.
struct TileSpan
{
   std::uint32_t firstX = 0, lastX = 0, firstY = 0, lastY = 0;
};
TileSpan GetTileSpan(unsigned level, const GeoBox& area);
// The box GMT is asked for: the span of the first level.
GeoBox GetSourceBox(const LevelRange& levels, const GeoBox& area);

struct PartitionResult
{
   unsigned tiles = 0;
   std::string error;
   bool Ok() const noexcept { return error.empty(); }
};

// Writes the tiles of the levels around the area below <mapRoot>/Qvz: into
// a folder beside it first, which then replaces Qvz whole, so that a broken
// run never leaves half a map. Tiles with no content are not written (the
// map falls back to the coarser level there).
PartitionResult WritePartition(const std::filesystem::path& mapRoot, const Features& features, const LevelRange& levels,
                               const GeoBox& area);

// The text written beside the tiles: where they come from.
inline constexpr const char* SourceFileName = "Source.txt";

} // namespace mapgen
