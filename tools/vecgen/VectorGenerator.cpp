/*
 * Serializes lines, areas and labels into versioned bytes and saves them as tile or airfield
 * containers; it also invents random tile content. The encoders chain Bytes appenders, and
 * EncodeContent joins their results for WriteTile and WriteAirfield, which differ in path and
 * magic. TileOf and MakeContent share one grid: x counts eastward from 180 degrees west, y
 * northward from the south pole. TileOf takes degrees, whereas MakeContent produces radians.
 */
#include "tools/vecgen/VectorGenerator.h"

#include "foundation/file/MemoryFile.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace vecgen {

namespace {
constexpr std::uint16_t Version = 1;
constexpr double GenPi = 3.14159265358979323846;
} // namespace

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
Bytes& Bytes::U16(std::uint16_t v)
{
   m_bytes.push_back(static_cast<std::uint8_t>(v));
   m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
   return *this;
}

Bytes& Bytes::U32(std::uint32_t v)
{
   for (int shift = 0; shift < 32; shift += 8) {
      m_bytes.push_back(static_cast<std::uint8_t>(v >> shift));
   }
   return *this;
}

// Copies the bit pattern rather than converting the value, so 1.0f becomes 0x3F800000 and is
// stored as 00 00 80 3F.
Bytes& Bytes::F32(float v)
{
   std::uint32_t bits = 0;
   std::memcpy(&bits, &v, sizeof bits);
   return U32(bits);
}

Bytes& Bytes::String(const std::string& s)
{
   // The length prefix has 16 bits, so a longer string is cut to 65535 bytes to keep prefix and
   // data in agreement.
   const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
   U16(static_cast<std::uint16_t>(n));
   m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
   return *this;
}

Bytes& Bytes::Append(const std::vector<std::uint8_t>& more)
{
   m_bytes.insert(m_bytes.end(), more.begin(), more.end());
   return *this;
}

// Counts precede their data, so a reader knows how far to go: 16 bits for the number of lines, 32
// bits for the points of each line.
Bytes EncodeLineSet(const LineSet& set)
{
   Bytes b;
   b.U16(Version).I16(set.type).I16(set.subtype).U16(static_cast<std::uint16_t>(set.lines.size()));
   for (const auto& line : set.lines) {
      b.U32(static_cast<std::uint32_t>(line.size()));
      for (const map::Coordinate2D& c : line) {
         b.Point(c);
      }
   }
   return b;
}

Bytes EncodeAreaSet(const AreaSet& set)
{
   Bytes b;
   b.U16(Version).I16(set.type).I16(set.subtype).U32(static_cast<std::uint32_t>(set.vertices.size()));
   for (const map::Coordinate2D& c : set.vertices) {
      b.Point(c);
   }
   b.U32(static_cast<std::uint32_t>(set.indices.size()));
   for (const std::uint32_t i : set.indices) {
      b.U32(i);
   }
   return b;
}

Bytes EncodeLabel(const Label& label)
{
   Bytes b;
   b.U16(Version).String(label.name).I32(label.type).Point(label.coordinate);
   return b;
}

// The version is written once for the whole and again before each of the three sections. Section
// order and count widths are part of the format: lines and areas have 16-bit counts, labels a
// 32-bit one. Empty content therefore takes 2 + 4 + 4 + 6 = 16 bytes.
std::vector<std::uint8_t> EncodeContent(const Content& content)
{
   Bytes b;
   b.U16(Version);
   b.U16(Version).U16(static_cast<std::uint16_t>(content.lineSets.size()));
   for (const LineSet& set : content.lineSets) {
      b.Append(EncodeLineSet(set).Get());
   }
   b.U16(Version).U16(static_cast<std::uint16_t>(content.areaSets.size()));
   for (const AreaSet& set : content.areaSets) {
      b.Append(EncodeAreaSet(set).Get());
   }
   b.U16(Version).U32(static_cast<std::uint32_t>(content.labels.size()));
   for (const Label& label : content.labels) {
      b.Append(EncodeLabel(label).Get());
   }
   return std::move(b.Get());
}

bool WriteContainer(const std::filesystem::path& path, const char* magic, const std::vector<std::uint8_t>& content)
{
   // With an error code passed in, a folder that can't be created doesn't throw; the returned
   // result is that of the save alone.
   std::error_code error;
   if (path.has_parent_path()) {
      std::filesystem::create_directories(path.parent_path(), error);
   }
   return file::MemoryFile::SaveCompressedBytes(path.string(), magic, content);
}

std::string TileFileName(unsigned level, std::uint32_t x, std::uint32_t y)
{
   char name[64];
   // Row and column are hexadecimal with at least four digits: level 5, x 26, y 3 gives
   // "L05/Y0003/X001A.qvz".
   std::snprintf(name, sizeof name, "L%02u/Y%04X/X%04X.qvz", level, static_cast<unsigned>(y), static_cast<unsigned>(x));
   return name;
}

std::filesystem::path TilePath(const std::filesystem::path& mapRoot, unsigned level, std::uint32_t x, std::uint32_t y)
{
   return mapRoot / "Qvz" / TileFileName(level, x, y);
}

bool WriteTile(const std::filesystem::path& mapRoot, unsigned level, std::uint32_t x, std::uint32_t y,
               const Content& content)
{
   return WriteContainer(TilePath(mapRoot, level, x, y), TileMagic, EncodeContent(content));
}

bool WriteAirfield(const std::filesystem::path& folder, std::uint32_t detailId, const Content& content)
{
   return WriteContainer(folder / (std::to_string(detailId) + ".afd"), AirfieldMagic, EncodeContent(content));
}

// A level has 2^(level+1) columns and 2^level rows, so tiles are square in degrees. At level 3 (16
// by 8), longitude 9 and latitude 48 give 8.4 and 6.13, hence tile (8, 6).
std::pair<std::uint32_t, std::uint32_t> TileOf(unsigned level, double longitudeDeg, double latitudeDeg)
{
   const double across = std::ldexp(1.0, static_cast<int>(level) + 1);
   const double down = std::ldexp(1.0, static_cast<int>(level));
   const double fx = (longitudeDeg + 180.0) / 360.0;
   const double fy = (latitudeDeg + 90.0) / 180.0;
   const auto clampTile = [](double v, double n) {
      // Longitude 180 or latitude 90 would land one past the last tile; clamping puts it in the
      // last one.
      return static_cast<std::uint32_t>(std::clamp(std::floor(v * n), 0.0, n - 1));
   };
   return {clampTile(fx, across), clampTile(fy, down)};
}

Content MakeContent(unsigned level, std::uint32_t x, std::uint32_t y, std::uint32_t points, std::uint32_t seed)
{
   // Tile edge in radians, the same for both directions; at level 0 it is pi, two tiles around and
   // one from pole to pole.
   const double size = 2 * GenPi / std::ldexp(1.0, static_cast<int>(level) + 1);
   const double west = -GenPi + x * size;
   const double south = -GenPi / 2 + y * size;
   // Mixing the tile's position and level into the seed gives different tiles different random
   // streams, while the same arguments seed the same stream again.
   std::mt19937 random(seed ^ (x * 2654435761u) ^ (y * 40503u) ^ level);
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   const auto inside = [&] {
      return map::Coordinate2D(static_cast<float>(west + unit(random) * size),
                               static_cast<float>(south + unit(random) * size));
   };

   Content c;
   // Three quarters of the points in lines of 20 to 200 points over four
   // kinds, a quarter in areas, one label per 100 points.
   const std::uint32_t linePoints = points / 4 * 3;
   const std::int16_t lineKinds[4][2] = {{1, 1}, {1, 2}, {2, 0}, {3, 7}};
   for (const auto& kind : lineKinds) {
      c.lineSets.push_back(LineSet{kind[0], kind[1], {}});
   }
   for (std::uint32_t used = 0; used < linePoints;) {
      LineSet& set = c.lineSets[random() % 4];
      // The cap makes the lines use exactly linePoints, so the last line can be shorter than 20
      // points.
      const std::uint32_t n = std::min<std::uint32_t>(20 + random() % 181, linePoints - used);
      std::vector<map::Coordinate2D> line;
      line.reserve(n);
      map::Coordinate2D p = inside();
      for (std::uint32_t i = 0; i < n; ++i) {
         line.push_back(p);
         // Each step moves at most 1% of the tile's size per axis. Nothing holds the walk inside,
         // so a line starting near an edge can cross it.
         p.longitude += static_cast<float>((unit(random) - 0.5) * size * 0.02);
         p.latitude += static_cast<float>((unit(random) - 0.5) * size * 0.02);
      }
      used += n;
      set.lines.push_back(std::move(line));
   }
   const std::int16_t areaKinds[2][2] = {{10, 1}, {11, 0}};
   for (const auto& kind : areaKinds) {
      c.areaSets.push_back(AreaSet{kind[0], kind[1], {}, {}});
   }
   // Areas are not cut to fit: each adds 4 to 33 vertices, so the total can exceed the quarter by
   // up to 32.
   for (std::uint32_t used = 0; used < points - linePoints;) {
      AreaSet& set = c.areaSets[random() % 2];
      const std::uint32_t n = 3 + random() % 30;
      const map::Coordinate2D centre = inside();
      // Indices count from the start of the set's shared vertex list, so each area must offset its
      // own by the vertices already there.
      const auto first = static_cast<std::uint32_t>(set.vertices.size());
      set.vertices.push_back(centre);
      for (std::uint32_t i = 0; i < n; ++i) {
         const double a = 2 * GenPi * i / n;
         set.vertices.emplace_back(static_cast<float>(centre.longitude + std::cos(a) * size * 0.01),
                                   static_cast<float>(centre.latitude + std::sin(a) * size * 0.01));
      }
      for (std::uint32_t i = 0; i < n; ++i) {
         // A fan around the centre; the modulo closes the ring. With n = 3 and first = 0 the
         // triangles are (0, 1, 2), (0, 2, 3) and (0, 3, 1).
         set.indices.insert(set.indices.end(), {first, first + 1 + i, first + 1 + (i + 1) % n});
      }
      used += n + 1;
   }
   // The added one guarantees a label even for fewer than 100 points; 250 points give three.
   for (std::uint32_t i = 0; i < points / 100 + 1; ++i) {
      c.labels.push_back(Label{"Place " + std::to_string(i), static_cast<std::int32_t>(random() % 8), inside()});
   }
   return c;
}

} // namespace vecgen
