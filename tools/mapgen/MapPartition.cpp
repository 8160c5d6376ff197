/*
 * Cuts shorelines, borders, rivers and lakes into map tiles, level by level, and writes them as
 * one folder. Features::Add sorts the parsed segments by kind; WritePartition then simplifies
 * everything once per level with PrepareLevel and lets MakeLevelTile clip it for each tile in the
 * span. Lines stay in degrees until they are clipped and become radians as they enter a tile. The
 * tiles are collected in a temporary folder that takes the final name only when all of them are
 * written.
 */
#include "tools/mapgen/MapPartition.h"

#include "foundation/geometry/Clip.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/geometry/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace mapgen {

namespace {

constexpr double MapGenPi = 3.14159265358979323846;

map::Coordinate2D ToRadians(const GeoPoint& p)
{
   return {static_cast<float>(p.longitude * MapGenPi / 180.0), static_cast<float>(p.latitude * MapGenPi / 180.0)};
}

// The line must have at least one point, as the first one starts the box.
GeoBox BoundsOf(const Line& line)
{
   GeoBox b{line.front().longitude, line.front().latitude, line.front().longitude, line.front().latitude};
   for (const GeoPoint& p : line) {
      b.west = std::min(b.west, p.longitude);
      b.east = std::max(b.east, p.longitude);
      b.south = std::min(b.south, p.latitude);
      b.north = std::max(b.north, p.latitude);
   }
   return b;
}

// A flat distance in degrees, with longitude and latitude weighted alike. Clamping t measures to
// the segment, not to the endless line: from (13, 4) to the segment (0, 0)-(10, 0), t is cut from
// 1.3 to 1 and the distance is 5. Where a and b coincide, as at the ends of a closed ring, t stays
// 0 and the distance is that to a.
double SegmentDistance(const GeoPoint& p, const GeoPoint& a, const GeoPoint& b)
{
   const double dx = b.longitude - a.longitude;
   const double dy = b.latitude - a.latitude;
   const double length2 = dx * dx + dy * dy;
   double t = 0;
   if (length2 > 0) {
      t = std::clamp(((p.longitude - a.longitude) * dx + (p.latitude - a.latitude) * dy) / length2, 0.0, 1.0);
   }
   return std::hypot(p.longitude - (a.longitude + t * dx), p.latitude - (a.latitude + t * dy));
}

// Douglas-Peucker: the point farthest from the chord is kept if it lies beyond the tolerance, and
// the two halves are then examined in the same way. The caller marks first and last itself.
void SimplifyRange(const Line& line, std::size_t first, std::size_t last, double tolerance, std::vector<bool>& keep)
{
   // An explicit stack: a long coast must not recurse thousands deep.
   std::vector<std::pair<std::size_t, std::size_t>> ranges{{first, last}};
   while (!ranges.empty()) {
      const auto [a, b] = ranges.back();
      ranges.pop_back();
      // Below any distance, so a range without inner points is never split.
      double worst = -1;
      std::size_t at = a;
      for (std::size_t i = a + 1; i < b; ++i) {
         const double d = SegmentDistance(line[i], line[a], line[b]);
         if (d > worst) {
            worst = d;
            at = i;
         }
      }
      // The kept point lies strictly between a and b, so both new ranges are shorter and the loop
      // ends.
      if (worst > tolerance) {
         keep[at] = true;
         ranges.emplace_back(a, at);
         ranges.emplace_back(at, b);
      }
   }
}

GeoPoint Lerp(const GeoPoint& a, const GeoPoint& b, double t)
{
   return {a.longitude + t * (b.longitude - a.longitude), a.latitude + t * (b.latitude - a.latitude)};
}

double TileDegrees(unsigned level)
{
   // Level 0 has two tiles of 180 degrees side by side, and each level halves the size: level 3
   // gives 360 / 16 = 22.5 degrees.
   return 360.0 / std::ldexp(1.0, static_cast<int>(level) + 1);
}

// One level's lines, simplified, with their bounds; lakes triangulated.
struct LevelLine
{
   Line points;
   GeoBox bounds;
};
struct LevelLake
{
   GeoBox bounds;
   std::vector<map::Coordinate2D> vertices;
   std::vector<std::uint32_t> indices;
};
struct LevelFeatures
{
   std::map<Kind, std::vector<LevelLine>> lines;
   std::vector<LevelLake> lakes;
};

// Done once per level, since the result serves all its tiles. At level 3 the tolerance is 22.5 /
// 1024, about 0.022 degrees.
LevelFeatures PrepareLevel(const Features& features, unsigned level)
{
   // Half a pixel of the level: nothing the map could show is lost.
   const double tolerance = TileDegrees(level) / 512.0 / 2.0;
   LevelFeatures result;
   for (const auto& [kind, lines] : features.lines) {
      std::vector<LevelLine>& out = result.lines[kind];
      for (const Line& line : lines) {
         Line simple = Simplify(line, tolerance);
         // Taken before simple is moved into the list.
         const GeoBox bounds = BoundsOf(simple);
         out.push_back(LevelLine{std::move(simple), bounds});
      }
   }
   for (const Line& ring : features.lakes) {
      Line simple = Simplify(ring, tolerance);
      if (simple.size() < 4) {
         continue; // a closed ring of three points or fewer has no inside
      }
      gui::Polygon polygon;
      // Stops before the last point, which repeats the first; Simplify keeps both ends, so the
      // ring is still closed here.
      for (std::size_t i = 0; i + 1 < simple.size(); ++i) {
         // Integer units of 1e-7 degree: 180 degrees becomes 1,800,000,000, which fits in 32 bits.
         polygon.Append(gui::Point(static_cast<std::int32_t>(std::lround(simple[i].longitude * 1e7)),
                                   static_cast<std::int32_t>(std::lround(simple[i].latitude * 1e7))),
                        true);
      }
      LevelLake lake;
      lake.bounds = BoundsOf(simple);
      geometry::TriangulateEC({polygon}, lake.vertices, lake.indices);
      // A ring that yields no triangles has nothing to fill and is left out.
      if (!lake.indices.empty()) {
         result.lakes.push_back(std::move(lake));
      }
   }
   return result;
}

// False when a kind has more lines than its record can count (the reader
// drops a second record of a kind, so they cannot be split).
bool MakeLevelTile(const LevelFeatures& features, unsigned level, std::uint32_t x, std::uint32_t y,
                   vecgen::Content& content)
{
   const GeoBox box = TileBox(level, x, y);
   for (const auto& [kind, lines] : features.lines) {
      vecgen::LineSet set{kind.type, kind.subtype, {}};
      for (const LevelLine& line : lines) {
         // A cheap test that spares clipping lines that lie far from the tile.
         if (!line.bounds.Intersects(box)) {
            continue;
         }
         for (const Line& piece : ClipLine(line.points, box)) {
            std::vector<map::Coordinate2D> radians;
            radians.reserve(piece.size());
            for (const GeoPoint& p : piece) {
               radians.push_back(ToRadians(p));
            }
            set.lines.push_back(std::move(radians));
         }
      }
      if (set.lines.size() > 0xFFFF) {
         return false;
      }
      // Empty sets are left out, so that WritePartition can recognise a tile with nothing in it.
      if (!set.lines.empty()) {
         content.lineSets.push_back(std::move(set));
      }
   }
   // Every lake whose bounds touch the tile, whole: the fill is opaque, so
   // a lake drawn by two tiles looks as one.
   vecgen::AreaSet water{LakeAreaKind.type, LakeAreaKind.subtype, {}, {}};
   for (const LevelLake& lake : features.lakes) {
      if (!lake.bounds.Intersects(box)) {
         continue;
      }
      // The lakes share one vertex list, so each lake's indices are shifted by the number of
      // vertices before it: after a lake of 10 vertices, index 0 of the next becomes 10. The base
      // must be read before the vertices are appended.
      const auto base = static_cast<std::uint32_t>(water.vertices.size());
      water.vertices.insert(water.vertices.end(), lake.vertices.begin(), lake.vertices.end());
      for (const std::uint32_t i : lake.indices) {
         water.indices.push_back(base + i);
      }
   }
   if (!water.vertices.empty()) {
      content.areaSets.push_back(std::move(water));
   }
   return true;
}

} // namespace

void Features::Add(Feature feature, const std::vector<Segment>& segments)
{
   for (const Segment& segment : segments) {
      switch (feature) {
      case Feature::Shores:
         // A segment without a level in its header has level 0 and counts as coast.
         lines[segment.level <= 1 ? CoastKind : LakeShoreKind].push_back(segment.points);
         // Only a closed ring can be filled, and the smallest one, a triangle, has 4 points
         // because the first is repeated. A lake cut open keeps its shoreline but gets no area.
         if (segment.level == 2 && segment.points.size() >= 4 && segment.points.front() == segment.points.back()) {
            lakes.push_back(segment.points);
         }
         break;
      case Feature::Borders: lines[BorderKind].push_back(segment.points); break;
      case Feature::Rivers:
         // Clamped before the cast, so a level above 32767 cannot turn into a negative subtype.
         lines[Kind{RiverType, static_cast<std::int16_t>(std::clamp(segment.level, 0, 0x7FFF))}].push_back(
            segment.points);
         break;
      }
   }
}

// The two end points are always kept, so a closed ring stays closed and neighbouring lines still
// meet.
Line Simplify(const Line& line, double tolerance)
{
   if (line.size() <= 2) {
      return line;
   }
   std::vector<bool> keep(line.size(), false);
   keep.front() = true;
   keep.back() = true;
   SimplifyRange(line, 0, line.size() - 1, tolerance, keep);
   Line result;
   for (std::size_t i = 0; i < line.size(); ++i) {
      if (keep[i]) {
         result.push_back(line[i]);
      }
   }
   return result;
}

// A line that leaves the box and comes back yields several pieces, in the order of the line.
std::vector<Line> ClipLine(const Line& line, const GeoBox& box)
{
   std::vector<Line> pieces;
   Line current;
   const auto flush = [&] {
      if (current.size() >= 2) {
         pieces.push_back(std::move(current));
      }
      // A moved-from vector has no promised content, so it is cleared before it is used again.
      current.clear();
   };
   for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      double t0 = 0;
      double t1 = 1;
      const GeoPoint& a = line[i];
      const GeoPoint& b = line[i + 1];
      // Narrows t0 and t1 to the part of the segment inside the box. For longitudes 0 to 10 and a
      // box from 4 to 6 they become 0.4 and 0.6, and the piece runs from 4 to 6.
      if (!geometry::ClipSegmentRange(a.longitude, a.latitude, b.longitude - a.longitude, b.latitude - a.latitude,
                                      box.west, box.east, box.south, box.north, t0, t1)) {
         flush();
         continue;
      }
      const GeoPoint in = Lerp(a, b, t0);
      const GeoPoint out = Lerp(a, b, t1);
      // An entry point that differs from the last stored point begins a new piece; an equal one is
      // not stored twice.
      if (current.empty() || !(current.back() == in)) {
         flush();
         current.push_back(in);
      }
      // A segment that only touches a corner enters and leaves at the same point. It adds one
      // point at most, and flush drops a piece that has no second.
      if (!(out == in)) {
         current.push_back(out);
      }
      if (t1 < 1) {
         flush(); // left the box
      }
   }
   flush();
   return pieces;
}

// Columns count from 180 degrees west and rows from the south pole. At level 1, tile x 2, y 1
// covers 0 to 90 degrees in both directions.
GeoBox TileBox(unsigned level, std::uint32_t x, std::uint32_t y)
{
   const double size = TileDegrees(level);
   return {-180.0 + x * size, -90.0 + y * size, -180.0 + (x + 1) * size, -90.0 + (y + 1) * size};
}

// The area's tiles plus a margin of two on each side, cut off at the edge of the world. The
// comparison with 2 comes first because the unsigned subtraction would wrap. At level 3 there are
// 16 columns and 8 rows, so an east column of 15 stays 15.
TileSpan GetTileSpan(unsigned level, const GeoBox& area)
{
   const auto [westX, southY] = vecgen::TileOf(level, area.west, area.south);
   const auto [eastX, northY] = vecgen::TileOf(level, area.east, area.north);
   const std::uint32_t across = 2u << level;
   const std::uint32_t down = 1u << level;
   return {westX >= 2 ? westX - 2 : 0, std::min(eastX + 2, across - 1), southY >= 2 ? southY - 2 : 0,
           std::min(northY + 2, down - 1)};
}

// Uses the first level because its tiles, and so its margin, are the largest; the spans of the
// higher levels lie within it.
GeoBox GetSourceBox(const LevelRange& levels, const GeoBox& area)
{
   const TileSpan span = GetTileSpan(levels.first, area);
   const GeoBox sw = TileBox(levels.first, span.firstX, span.firstY);
   const GeoBox ne = TileBox(levels.first, span.lastX, span.lastY);
   return {sw.west, std::max(sw.south, -90.0), std::min(ne.east, 180.0), std::min(ne.north, 90.0)};
}

PartitionResult WritePartition(const std::filesystem::path& mapRoot, const Features& features, const LevelRange& levels,
                               const GeoBox& area)
{
   namespace fs = std::filesystem;
   PartitionResult result;
   // Also bounds the tile numbers: level 20 already has 2,097,152 columns.
   if (levels.first > levels.last || levels.last > 20) {
      result.error = "levels must run upwards and end at 20 at most";
      return result;
   }
   if (!area.IsValid()) {
      result.error = "the area must lie within -180..180 and -90..90 degrees, west before east";
      return result;
   }
   const fs::path final = mapRoot / "Qvz";
   // Next to the final folder, so the rename at the end need not move data between folders
   // elsewhere. The process number keeps two runs apart.
   const fs::path part = mapRoot / ("Qvz.part-" + std::to_string(::getpid()));
   std::error_code error;
   // Clears what an earlier run with the same process number may have left, which would otherwise
   // end up among the new tiles.
   fs::remove_all(part, error);
   for (unsigned level = levels.first; level <= levels.last; ++level) {
      const LevelFeatures prepared = PrepareLevel(features, level);
      const TileSpan span = GetTileSpan(level, area);
      for (std::uint32_t y = span.firstY; y <= span.lastY; ++y) {
         for (std::uint32_t x = span.firstX; x <= span.lastX; ++x) {
            vecgen::Content content;
            if (!MakeLevelTile(prepared, level, x, y, content)) {
               // Errors of the clean-up are ignored here, since the tile's own error is what the
               // caller needs.
               fs::remove_all(part, error);
               result.error = "tile " + vecgen::TileFileName(level, x, y)
                            + " would hold more than 65,535 lines of one kind: write a higher level";
               return result;
            }
            // Empty tiles get no file and are not counted.
            if (content.lineSets.empty() && content.areaSets.empty()) {
               continue;
            }
            if (!vecgen::WriteContainer(part / vecgen::TileFileName(level, x, y), vecgen::TileMagic,
                                        vecgen::EncodeContent(content))) {
               fs::remove_all(part, error);
               result.error = "cannot write " + (part / vecgen::TileFileName(level, x, y)).string();
               return result;
            }
            ++result.tiles;
         }
      }
   }
   {
      // Needed when no tile was written, because opening a stream does not create its folder. The
      // enclosing block closes the file before the folder is renamed.
      fs::create_directories(part, error);
      std::ofstream source(part / SourceFileName);
      source << "Shorelines, lakes, national borders and rivers of GSHHG (Wessel and Smith), LGPL,\n"
                "as Debian's gmt-gshhg packages ship them, dumped by GMT's coast module and\n"
                "written by tools/mapgen.\n";
      if (!source) {
         fs::remove_all(part, error);
         result.error = "cannot write " + (part / SourceFileName).string();
         return result;
      }
   }
   // The old folder has to go first, as a rename does not replace a folder that still has files in
   // it.
   fs::remove_all(final, error);
   fs::rename(part, final, error);
   // The rename sets error afresh, so this tests the rename alone; an old folder that could not be
   // removed shows up here as a failed rename.
   if (error) {
      fs::remove_all(part, error);
      result.error = "cannot move the tiles to " + final.string();
   }
   return result;
}

} // namespace mapgen
