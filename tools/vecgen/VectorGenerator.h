#pragma once

#include "foundation/geometry/Coordinate2D.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The vector tile and airfield drawing generator: writes the files the map
// reads, byte by byte from their record layouts (independently of the
// display's readers), in the LZO container of the file layer. Tests write
// small fixtures with it, the benchmark a realistic load, and the program
// vecgen the tiles around a position for a desktop run.
namespace vecgen {

inline constexpr const char* TileMagic = "qvzTile";
inline constexpr const char* AirfieldMagic = "qvzArfld";

// One Polyline record: its lines in radians.
struct LineSet
{
   std::int16_t type = 0;
   std::int16_t subtype = 0;
   std::vector<std::vector<map::Coordinate2D>> lines;
};

// One Area record: vertices and three indices per triangle.
struct AreaSet
{
   std::int16_t type = 0;
   std::int16_t subtype = 0;
   std::vector<map::Coordinate2D> vertices;
   std::vector<std::uint32_t> indices;
};

// One Place record.
struct Label
{
   std::string name;
   std::int32_t type = 0;
   map::Coordinate2D coordinate;
};

// The content of a tile or an airfield file, written in this order (two
// sets of one kind are written as they stand: the file may repeat a kind).
struct Content
{
   std::vector<LineSet> lineSets;
   std::vector<AreaSet> areaSets;
   std::vector<Label> labels;
};

// Little-endian record bytes.
class Bytes
{
public:
   Bytes& U16(std::uint16_t v);
   Bytes& I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
   Bytes& U32(std::uint32_t v);
   Bytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
   Bytes& F32(float v);
   Bytes& Point(const map::Coordinate2D& c) { return F32(c.longitude).F32(c.latitude); }
   // A 16-bit length and the bytes (cut at 65,535).
   Bytes& String(const std::string& s);
   Bytes& Append(const std::vector<std::uint8_t>& more);

   const std::vector<std::uint8_t>& Get() const noexcept { return m_bytes; }
   std::vector<std::uint8_t>& Get() noexcept { return m_bytes; }

private:
   std::vector<std::uint8_t> m_bytes;
};

// The records one by one, for fixtures that damage one of them.
Bytes EncodeLineSet(const LineSet& set);
Bytes EncodeAreaSet(const AreaSet& set);
Bytes EncodeLabel(const Label& label);
// The whole uncompressed content: version 1, PolylineMap, AreaMap, PlaceCon.
std::vector<std::uint8_t> EncodeContent(const Content& content);

// The LZO container (magic, uncompressed size, CRC, compressed size, data)
// of any content, folders made as needed.
bool WriteContainer(const std::filesystem::path& path, const char* magic, const std::vector<std::uint8_t>& content);

// "L%02u/Y%04X/X%04X.qvz".
std::string TileFileName(unsigned level, std::uint32_t x, std::uint32_t y);
// The tile's file below <mapRoot>/Qvz/.
std::filesystem::path TilePath(const std::filesystem::path& mapRoot, unsigned level, std::uint32_t x, std::uint32_t y);
bool WriteTile(const std::filesystem::path& mapRoot, unsigned level, std::uint32_t x, std::uint32_t y,
               const Content& content);
// "<id>.afd" in the folder.
bool WriteAirfield(const std::filesystem::path& folder, std::uint32_t detailId, const Content& content);

// The column and row of the tile holding a position (degrees) at a level.
std::pair<std::uint32_t, std::uint32_t> TileOf(unsigned level, double longitudeDeg, double latitudeDeg);

// Made-up content inside a tile of the level: roads, rivers and borders as
// lines, lakes and towns as triangle fans, place names; about `points`
// coordinates in all, the same for the same seed.
Content MakeContent(unsigned level, std::uint32_t x, std::uint32_t y, std::uint32_t points, std::uint32_t seed);

} // namespace vecgen
