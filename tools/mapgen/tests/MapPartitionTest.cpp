/*
 * Exercises the way from GMT's dump to tiles on disk: clipping and simplifying alone, then
 * RunCoast, Features::Add and WritePartition in turn, with the result read back through the tile
 * cache. The helpers measure in degrees how far a known point lies from the lines of a tile, and
 * whether a point falls in a filled triangle. The remaining tests cover failure: what RunCoast
 * reports for bad programs or requests, and that a failed write leaves the earlier tiles in place.
 */
#include "tools/mapgen/MapPartition.h"

#include "foundation/tests/support/ScratchDir.h"
#include "mapdata/tiles/TileId.h"
#include "mapdata/vector/Tile.h"
#include "mapdata/vector/TileCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr double TestRadians = 3.14159265358979323846 / 180.0;

map::Coordinate2D TestCoordinate(double lonDeg, double latDeg)
{
   // Tile coordinates are radians in single precision, so a round trip to degrees is not exact and
   // the comparisons below need a margin.
   return {static_cast<float>(lonDeg * TestRadians), static_cast<float>(latDeg * TestRadians)};
}

// Degrees from a point to the nearest line of the kind in the tile; a
// large value when the tile or kind is missing.
double DistanceToKind(const qvz::Tile& tile, std::int32_t key, double lonDeg, double latDeg)
{
   // The key is type * 1000 + subtype: coast {0, 0} is 0, lake shore {0, 1} is 1, border {1, 0} is
   // 1000 and lake area {5, 0} is 5000.
   const qvz::Polyline* lines = tile.GetPolylines().Find(key);
   double best = 1e9;
   if (lines == nullptr) {
      return best;
   }
   for (const auto& line : lines->GetLines()) {
      for (std::size_t i = 0; i + 1 < line.size(); ++i) {
         const double ax = line[i].longitude / TestRadians;
         const double ay = line[i].latitude / TestRadians;
         const double dx = line[i + 1].longitude / TestRadians - ax;
         const double dy = line[i + 1].latitude / TestRadians - ay;
         const double l2 = dx * dx + dy * dy;
         // Position of the nearest point along the segment, clamped to its ends. A segment of zero
         // length would divide by zero, so its start point is taken instead.
         const double t = l2 > 0 ? std::clamp(((lonDeg - ax) * dx + (latDeg - ay) * dy) / l2, 0.0, 1.0) : 0.0;
         best = std::min(best, std::hypot(lonDeg - ax - t * dx, latDeg - ay - t * dy));
      }
   }
   return best;
}

// Compares the signs of three cross products, one for each edge. Both all-positive and
// all-negative pass, so the winding of the triangle does not matter, and a point on an edge counts
// as inside.
bool InTriangle(const map::Coordinate2D& p, const map::Coordinate2D& a, const map::Coordinate2D& b,
                const map::Coordinate2D& c)
{
   const auto side = [](const map::Coordinate2D& o, const map::Coordinate2D& u, const map::Coordinate2D& v) {
      return (u.longitude - o.longitude) * (v.latitude - o.latitude)
           - (u.latitude - o.latitude) * (v.longitude - o.longitude);
   };
   const float d1 = side(p, a, b);
   const float d2 = side(p, b, c);
   const float d3 = side(p, c, a);
   return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

TEST(MapPartition, CutsLinesExactlyAtTheTileEdges)
{
   // West 1, south 0, east 3, north 1. In the first case the line from {2, 2} to {2.5, 0.5}
   // reaches latitude 1 after two thirds of its way, at longitude 2 + 1/3, where the second piece
   // starts.
   const mapgen::GeoBox box{1, 0, 3, 1};
   struct Case
   {
      mapgen::Line line;
      std::vector<mapgen::Line> pieces;
   };
   const Case cases[] = {
      // In, out over the north edge, back in, out over the east edge.
      {{{0, 0.5}, {2, 0.5}, {2, 2}, {2.5, 0.5}, {4, 0.5}},
       {{{1, 0.5}, {2, 0.5}, {2, 1}}, {{2 + 1.0 / 3, 1}, {2.5, 0.5}, {3, 0.5}}}},
      {{{1.5, 0.2}, {2.5, 0.8}}, {{{1.5, 0.2}, {2.5, 0.8}}}},
      {{{-1, 2}, {5, 2}}, {}},
      // Across a corner region without touching the box.
      {{{0, 0.5}, {0.5, -1}}, {}},
   };
   for (const Case& c : cases) {
      const std::vector<mapgen::Line> pieces = mapgen::ClipLine(c.line, box);
      ASSERT_EQ(pieces.size(), c.pieces.size());
      for (std::size_t i = 0; i < pieces.size(); ++i) {
         ASSERT_EQ(pieces[i].size(), c.pieces[i].size());
         for (std::size_t j = 0; j < pieces[i].size(); ++j) {
            EXPECT_NEAR(pieces[i][j].longitude, c.pieces[i][j].longitude, 1e-12);
            EXPECT_NEAR(pieces[i][j].latitude, c.pieces[i][j].latitude, 1e-12);
         }
      }
   }
   // Simplification keeps the ends and the corner, drops the straight run.
   const mapgen::Line simple = mapgen::Simplify({{0, 0}, {1, 0.001}, {2, 0}, {2, 2}}, 0.01);
   // The corner {2, 0} lies furthest from the chord between the ends and is kept. {1, 0.001} is
   // then only 0.001 from the chord {0, 0} to {2, 0}, under the tolerance of 0.01, and goes.
   EXPECT_EQ(simple, (mapgen::Line{{0, 0}, {2, 0}, {2, 2}}));
}

// GMT's own dump of the packaged GSHHG data, written as tiles and read back
// through the display's tile cache.
TEST(MapPartition, TilesFromGmtHoldItsCoastBorderAndLakeAtTheirPlaces)
{
   mapgen::CoastRequest request;
   request.resolution = 'i';
   // Istria and the Gulf of Trieste, and the Woerthersee to the north.
   request.box = {13.5, 45.4, 14.4, 46.7};
   mapgen::Features features;
   std::string dumped;
   for (const mapgen::Feature f : {mapgen::Feature::Shores, mapgen::Feature::Borders, mapgen::Feature::Rivers}) {
      const mapgen::CoastResult coast = mapgen::RunCoast(request, f);
      ASSERT_TRUE(coast.Ok()) << coast.error;
      features.Add(f, coast.text.segments);
   }
   // Points GMT prints for this box: a coast vertex, a border vertex and
   // the lake's shore.
   const auto has = [&](mapgen::Kind kind, mapgen::GeoPoint p) {
      // Indexing adds an empty list for an absent kind, so the search then returns false and the
      // assertion reports it.
      for (const mapgen::Line& line : features.lines[kind]) {
         for (const mapgen::GeoPoint& q : line) {
            // The points are compared before any simplification, so they must match to the ten
            // decimals GMT prints.
            if (std::abs(q.longitude - p.longitude) < 1e-9 && std::abs(q.latitude - p.latitude) < 1e-9) {
               return true;
            }
         }
      }
      return false;
   };
   const mapgen::GeoPoint coast{13.7461661707, 45.6825360494};
   const mapgen::GeoPoint border{13.850843061, 45.5852597848};
   const mapgen::GeoPoint lakeShore{14.1266498817, 46.6405737392};
   ASSERT_TRUE(has(mapgen::CoastKind, coast));
   ASSERT_TRUE(has(mapgen::BorderKind, border));
   ASSERT_TRUE(has(mapgen::LakeShoreKind, lakeShore));
   ASSERT_FALSE(features.lakes.empty());

   scratch::Folder root("mapgen-gmt");
   const mapgen::PartitionResult written = mapgen::WritePartition(root.Get(), features, {8, 11}, request.box);
   ASSERT_TRUE(written.Ok()) << written.error;
   EXPECT_GT(written.tiles, 0u);
   EXPECT_TRUE(fs::exists(root.Get() / "Qvz" / mapgen::SourceFileName));
   // Nothing but Qvz may remain: the folder the tiles were first written into has taken its place.
   for (const auto& entry : fs::directory_iterator(root.Get())) {
      EXPECT_EQ(entry.path().filename(), "Qvz");
   }

   // The root path is static, shared by every Id, so it is set before the first lookup and cleared
   // at the end of the test.
   qxz::Id::s_ssPath = root.Path();
   qvz::TileCache cache(100);
   struct Pin
   {
      mapgen::GeoPoint at;
      std::int32_t key;
   };
   // The tolerance halves with each level, from about 0.00069 degrees at level 8 to 0.000086 at
   // level 11, so finer tiles must follow the dump more closely.
   for (unsigned level = 8; level <= 11; ++level) {
      // Simplified to half a pixel of the level.
      const double tolerance = 360.0 / std::ldexp(1.0, static_cast<int>(level) + 11) + 1e-6;
      for (const Pin& pin : {Pin{coast, 0}, Pin{border, 1000}, Pin{lakeShore, 1}}) {
         const qxz::Id id(level, TestCoordinate(pin.at.longitude, pin.at.latitude));
         const auto tile = cache.GetTile(id);
         ASSERT_NE(tile, nullptr) << level;
         EXPECT_LT(DistanceToKind(*tile, pin.key, pin.at.longitude, pin.at.latitude), tolerance)
            << "level " << level << " kind " << pin.key;
         // Every point of the tile lies inside it.
         const mapgen::GeoBox box = mapgen::TileBox(level, id.GetX(), id.GetY());
         for (const auto& [key, lines] : tile->GetPolylines().Get()) {
            for (const auto& line : lines.GetLines()) {
               for (const map::Coordinate2D& c : line) {
                  // The margin covers float rounding: near 0.8 radians, the latitude here,
                  // neighbouring floats are about 3.4e-6 degrees apart.
                  EXPECT_GE(c.longitude / TestRadians, box.west - 1e-4);
                  EXPECT_LE(c.longitude / TestRadians, box.east + 1e-4);
                  EXPECT_GE(c.latitude / TestRadians, box.south - 1e-4);
                  EXPECT_LE(c.latitude / TestRadians, box.north + 1e-4);
               }
            }
         }
      }
      // The lake is water inside: a point between its shores lies in one
      // of its triangles.
      const map::Coordinate2D inside = TestCoordinate(14.127, 46.633);
      const auto tile = cache.GetTile(qxz::Id(level, inside));
      ASSERT_NE(tile, nullptr);
      const qvz::Area* water = tile->GetAreas().Find(5000);
      ASSERT_NE(water, nullptr) << level;
      bool found = false;
      const auto& v = water->GetVertices();
      const auto& ix = water->GetIndices();
      // Three indices in a row name the corners of one triangle. The search ends at the first that
      // holds the point.
      for (std::size_t i = 0; i + 2 < ix.size() && !found; i += 3) {
         found = InTriangle(inside, v[ix[i]], v[ix[i + 1]], v[ix[i + 2]]);
      }
      EXPECT_TRUE(found) << level;
      // Open sea south of Trieste has no line at all.
      const auto sea = cache.GetTile(qxz::Id(level, TestCoordinate(13.55, 45.6)));
      // A null tile is accepted, since tiles without content are not written. A tile without coast
      // lines passes as well, because DistanceToKind then returns 1e9.
      if (sea != nullptr && level >= 10) {
         EXPECT_GT(DistanceToKind(*sea, 0, 13.55, 45.6), 0.02);
      }
   }
   qxz::Id::s_ssPath.clear();
}

TEST(MapPartition, BadOrMissingGmtGivesAClearError)
{
   struct Case
   {
      std::string program;
      mapgen::GeoBox box;
      char resolution;
      std::string says;
   };
   const mapgen::GeoBox box{13.5, 45.4, 14, 45.7};
   // Each case fails for a different reason: a program that cannot start, a non-zero exit, output
   // that is no segment text, west beyond east, and an unknown resolution letter. echo prints its
   // own arguments, which is why the quoted broken line begins with "coast -R".
   const Case cases[] = {
      {"/nonexistent/gmt", box, 'i', "cannot start '/nonexistent/gmt' (Debian packages gmt and gmt-gshhg-low)"},
      {"false", box, 'i', "'false coast' failed (exit 1)"},
      // A program that prints something else than segments.
      {"echo", box, 'i', "GMT's shorelines output is broken at line 1: not a longitude and latitude: \"coast -R"},
      {"gmt", {14, 45.4, 13.5, 45.7}, 'i', "the area must lie within"},
      {"gmt", box, 'x', "unknown GSHHG resolution 'x'"},
   };
   for (const Case& c : cases) {
      mapgen::CoastRequest request;
      request.program = c.program;
      request.box = c.box;
      request.resolution = c.resolution;
      const mapgen::CoastResult result = mapgen::RunCoast(request, mapgen::Feature::Shores);
      EXPECT_FALSE(result.Ok()) << c.program;
      EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
   }
}

TEST(MapPartition, AFailedWriteKeepsTheTilesThereWere)
{
   scratch::Folder root("mapgen-keep");
   // Stands in for an earlier map, at a place the later good run does not write to. Its survival
   // shows that a failed run left Qvz alone, and its absence at the end that Qvz was replaced
   // rather than merged.
   const fs::path old = root.Get() / "Qvz/L04/Y0000/X0000.qvz";
   fs::create_directories(old.parent_path());
   std::ofstream(old) << "tiles of an earlier run";
   // More lines of one kind in one tile than a record counts.
   mapgen::Features features;
   std::vector<mapgen::Line>& many = features.lines[mapgen::BorderKind];
   // 70,000 lines exceed the 65,535 limit. Their latitudes run from 45.1 to just under 45.17,
   // inside the area, so they crowd into a single tile at level 4.
   for (int i = 0; i < 70000; ++i) {
      const double lat = 45.1 + i * 1e-6;
      many.push_back({{14.0, lat}, {14.0001, lat}});
   }
   const mapgen::GeoBox area{13.9, 44.9, 14.1, 45.2};
   mapgen::PartitionResult result = mapgen::WritePartition(root.Get(), features, {4, 4}, area);
   EXPECT_FALSE(result.Ok());
   EXPECT_NE(result.error.find("more than 65,535 lines of one kind"), std::string::npos) << result.error;
   EXPECT_TRUE(fs::exists(old));
   // The failed run must also clear away its half-written folder beside Qvz.
   for (const auto& entry : fs::directory_iterator(root.Get())) {
      EXPECT_EQ(entry.path().filename(), "Qvz");
   }

   // A good run replaces them whole.
   many.resize(10);
   result = mapgen::WritePartition(root.Get(), features, {4, 5}, area);
   ASSERT_TRUE(result.Ok()) << result.error;
   // The ten lines left span only 0.000009 degrees of latitude, so they fall into one tile at
   // level 4 and one at level 5. The other tiles of the span are empty and not counted.
   EXPECT_EQ(result.tiles, 2u);
   EXPECT_FALSE(fs::exists(old));
   EXPECT_TRUE(fs::exists(root.Get() / "Qvz" / mapgen::SourceFileName));
}

} // namespace
