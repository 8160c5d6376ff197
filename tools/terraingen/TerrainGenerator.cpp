/*
 * Samples a height function over longitude-latitude tiles and over the faces of a cube, packs each
 * height with a shade level into 16 bits and writes the samples through one LZO helper.
 * MakeTerrain drives the run: it makes and writes the tiles level by level, remembers which ones
 * it wrote, and fills the existence tables from that list before it turns to the cube. A failed
 * write ends the run, and files already written stay. UnitSimRelief and UnitSimOptions supply a
 * height function and an area, both centred on the flight script's start position.
 */
#include "tools/terraingen/TerrainGenerator.h"

#include "foundation/file/LzoFile.h"
#include "tools/unitsim/FlightScript.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

namespace terraingen {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double EarthRadius = 6371000.0;
constexpr std::int32_t Side = 512;

std::filesystem::path QezFolder(const std::filesystem::path& root)
{
   return root / "Qez";
}

bool WriteLzoFile(const std::filesystem::path& path, const char* magic, const std::vector<std::uint16_t>& samples)
{
   std::error_code error;
   // The result is also false for a folder that is already there, so it cannot tell a failure; the
   // file write alone decides the outcome.
   std::filesystem::create_directories(path.parent_path(), error);
   return file::CompressLZO(path.string(), magic, samples.data(),
                            static_cast<std::uint32_t>(samples.size() * sizeof(std::uint16_t)));
}

// Shade levels from the slope of a grid of metres (NaN: no data).
std::uint32_t Shade(float here, float east, float north, double dx, double dy) noexcept
{
   // Without a neighbour there is no slope to measure, so the sample gets the level of flat
   // ground.
   if (std::isnan(east) || std::isnan(north)) {
      return 12;
   }
   // Light from the north-west: slopes facing it are brighter.
   const double gx = (east - here) / dx;
   const double gy = (north - here) / dy;
   const double light = 12.0 + 20.0 * (gy - gx) / std::sqrt(2.0);
   // A slope of 0.1 to the north alone gives 12 + 1.41, level 13; one of 0.3 gives 16.2, which the
   // clamp holds at 15, the most four bits can take.
   return static_cast<std::uint32_t>(std::clamp(std::lround(light), 0L, 15L));
}

// Where the unit simulator's flight starts: its field.
std::pair<double, double> FieldPosition()
{
   const unitsim::FlightScript script;
   return {script.GetState().longitude, script.GetState().latitude};
}

} // namespace

std::uint16_t MakeSample(float metres, std::uint32_t shade) noexcept
{
   if (std::isnan(metres)) {
      return NoDataSample;
   }
   // 300 m gives 800 / 2.5 = 320, with shade 12 the sample 0xC140. The lower limit keeps ground
   // below -500 m from becoming code 0, no data; the upper one keeps height out of the shade bits.
   const long code = std::clamp(std::lround((static_cast<double>(metres) + 500.0) / 2.5), 1L, 4095L);
   return static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) | std::min(shade, 15u) << 12);
}

std::vector<std::uint16_t> MakeTileSamples(const qxz::Id& id, const Relief& relief)
{
   const std::uint32_t level = id.GetLevel();
   // Tiles are square in angle: at level 8 one spans 360 / 512 = 0.703 degrees, and a sample step
   // is about 153 m.
   const double tileWidth = 2 * Pi / std::ldexp(1.0, static_cast<int>(level) + 1);
   const double west = -Pi + id.GetX() * tileWidth;
   const double south = -Pi / 2 + id.GetY() * tileWidth;
   const double step = tileWidth / Side;
   // One more row and column for the slopes at the north and east edges.
   std::vector<float> metres(static_cast<std::size_t>(Side + 1) * (Side + 1));
   for (std::int32_t y = 0; y <= Side; ++y) {
      for (std::int32_t x = 0; x <= Side; ++x) {
         metres[static_cast<std::size_t>(y) * (Side + 1) + x] = relief(west + x * step, south + y * step);
      }
   }
   std::vector<std::uint16_t> samples(static_cast<std::size_t>(Side) * Side);
   for (std::int32_t y = 0; y < Side; ++y) {
      const double dy = step * EarthRadius;
      // East-west distances shrink towards the poles; the floor of 1 m keeps Shade from dividing
      // by almost zero in the row at the south pole.
      const double dx = std::max(dy * std::cos(south + y * step), 1.0);
      for (std::int32_t x = 0; x < Side; ++x) {
         const std::size_t i = static_cast<std::size_t>(y) * (Side + 1) + x;
         const float here = metres[i];
         samples[static_cast<std::size_t>(y) * Side + x] = MakeSample(
            here, Shade(here, metres[i + 1], metres[i + Side + 1], dx, dy));
      }
   }
   return samples;
}

bool WriteTile(const std::filesystem::path& root, const qxz::Id& id, const std::vector<std::uint16_t>& samples)
{
   if (samples.size() != static_cast<std::size_t>(Side) * Side) {
      return false;
   }
   // The magic is "qezTile" and its terminating zero: 8 bytes.
   return WriteLzoFile(QezFolder(root) / id.GetTileFileName(qxz::TileType::Elevation, false), "qezTile", samples);
}

bool WriteValidTiles(const std::filesystem::path& root, std::uint32_t level, const std::set<qxz::Id>& tiles)
{
   const std::uint64_t across = std::uint64_t{2} << level;
   const std::uint64_t count = across << level;
   // The count is 2 to the power 2 * level + 1 and must fit the 32-bit header: level 15 still
   // does, level 16 does not.
   if (count > 0xFFFFFFFFu) {
      return false;
   }
   std::vector<std::uint32_t> words((count + 31) / 32, 0);
   for (const qxz::Id& id : tiles) {
      if (id.GetLevel() == level && id.GetX() < across && id.GetY() < (across >> 1)) {
         // Bits run row by row from the south: at level 8, x 5 and y 2 give bit 1029, which is bit
         // 5 of word 32.
         const std::uint64_t k = std::uint64_t{id.GetY()} * across + id.GetX();
         words[k / 32] |= 1u << (k % 32);
      }
   }
   char name[16];
   std::snprintf(name, sizeof name, "L%02u", level);
   const std::filesystem::path folder = QezFolder(root) / name;
   std::error_code error;
   std::filesystem::create_directories(folder, error);
   QFile out(QString::fromStdString((folder / "ValidTiles.bin").string()));
   if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      return false;
   }
   const auto n = static_cast<std::uint32_t>(count);
   const auto bytes = static_cast<qint64>(words.size() * 4);
   // QFile buffers, so a full disk may show only at the flush; its result has to count too.
   return out.write(reinterpret_cast<const char*>(&n), 4) == 4
       && out.write(reinterpret_cast<const char*>(words.data()), bytes) == bytes && out.flush();
}

bool WriteCubeSide(const std::filesystem::path& root, int side, std::int32_t n,
                   const std::vector<std::uint16_t>& samples)
{
   static constexpr std::array<const char*, 6> Names = {"XPlus", "XMinus", "YPlus", "YMinus", "ZPlus", "ZMinus"};
   if (side < 0 || side > 5 || n < 0 || samples.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) {
      return false;
   }
   return WriteLzoFile(QezFolder(root) / "World" / (std::string(Names[side]) + ".qez"), "QEZCUBEM", samples);
}

std::vector<std::uint16_t> MakeCubeSideSamples(int side, std::int32_t n, const Relief& relief)
{
   std::vector<std::uint16_t> samples;
   samples.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
   for (std::int32_t j = 0; j < n; ++j) {
      // Samples sit at cell centres, so none falls on a cube edge: n = 2 gives -0.5 and 0.5.
      const double v = 2.0 * (j + 0.5) / n - 1.0;
      for (std::int32_t i = 0; i < n; ++i) {
         const double u = 2.0 * (i + 0.5) / n - 1.0;
         std::array<double, 3> d{};
         switch (side) {
         case 0: d = {1, -v, -u}; break;
         case 1: d = {-1, -v, u}; break;
         case 2: d = {u, 1, v}; break;
         case 3: d = {u, -1, -v}; break;
         case 4: d = {u, -v, 1}; break;
         default: d = {-u, -v, -1}; break;
         }
         // The direction need not be normalised, as both angles depend only on ratios of its
         // components.
         const double latitude = std::atan2(d[1], std::hypot(d[0], d[2]));
         const double longitude = std::atan2(-d[2], d[0]);
         samples.push_back(MakeSample(relief(longitude, latitude), 15));
      }
   }
   return samples;
}

int MakeTerrain(const std::filesystem::path& root, const Options& options)
{
   int written = 0;
   std::vector<std::set<qxz::Id>> existing(options.tableLevels + 1);
   const map::Coordinate2D sw(static_cast<float>(options.area.west), static_cast<float>(options.area.south));
   const map::Coordinate2D ne(static_cast<float>(options.area.east), static_cast<float>(options.area.north));
   for (std::uint32_t level = options.minLevel; level <= options.maxLevel; ++level) {
      const qxz::Id first(level, sw);
      const qxz::Id last(level, ne);
      for (std::uint32_t y = first.GetY(); y <= last.GetY(); ++y) {
         for (std::uint32_t x = first.GetX(); x <= last.GetX(); ++x) {
            const qxz::Id id(level, x, y);
            if (!WriteTile(root, id, MakeTileSamples(id, options.relief))) {
               return -1;
            }
            ++written;
            // Tiles above tableLevels are written and counted but appear in no table.
            if (level < existing.size()) {
               existing[level].insert(id);
            }
         }
      }
   }
   // Levels without tiles get a table too, with all bits clear.
   for (std::uint32_t level = 0; level < existing.size(); ++level) {
      if (!WriteValidTiles(root, level, existing[level])) {
         return -1;
      }
   }
   for (int side = 0; options.cubeSide > 0 && side < 6; ++side) {
      if (!WriteCubeSide(root, side, options.cubeSide, MakeCubeSideSamples(side, options.cubeSide, options.relief))) {
         return -1;
      }
   }
   return written;
}

float UnitSimRelief(double longitude, double latitude) noexcept
{
   // Worked out on the first call and kept, since this runs once per sample.
   static const auto [lon0, lat0] = FieldPosition();
   // Kilometres east and north of the field.
   const double x = (longitude - lon0) * std::cos(lat0) * EarthRadius / 1000.0;
   const double y = (latitude - lat0) * EarthRadius / 1000.0;
   const double r2 = x * x + y * y;
   const double field = unitsim::FlightScript::FieldElevation;
   // Flat within a couple of kilometres of the runway, hills beyond.
   const double hills = 110.0 * (1.0 - std::exp(-r2 / 16.0)) * (0.6 + 0.4 * std::sin(x / 2.3) * std::cos(y / 1.9));
   const double ridge = 900.0 * std::exp(-std::pow((y - 45.0) / 12.0, 2)) * (0.75 + 0.25 * std::sin(x / 6.0));
   // Follows the absolute position, not the distance from the field, and fades in over some 30 km:
   // at 10 km about a tenth of the 80 m is left in.
   const double plain = 80.0 * std::sin(longitude * 40.0) * std::cos(latitude * 35.0) * (1.0 - std::exp(-r2 / 900.0));
   return static_cast<float>(field + hills + ridge + plain);
}

Options UnitSimOptions()
{
   const auto [lon0, lat0] = FieldPosition();
   // A level-8 grid spans 2.8 degrees: the 4 x 4 window around anywhere on
   // the circuit (some 20 km around the field) lies inside.
   const double margin = 1.6 * Pi / 180.0;
   Options options;
   options.relief = UnitSimRelief;
   options.area = {lon0 - margin, lat0 - margin, lon0 + margin, lat0 + margin};
   options.minLevel = 3;
   // Keep this within tableLevels, which stays at its default of 8, or the finest tiles go
   // unlisted.
   options.maxLevel = 8;
   options.cubeSide = 1024;
   return options;
}

} // namespace terraingen
