// The zones a path crosses: fixed cases for the order, the filter, the
// antimeridian and the start inside a zone, and Shapely (GEOS) as the
// independent peer of the crossings and their distances on random zones.

#include "navigation/airspace/ZoneIntersection.h"

#include "foundation/tests/support/PeerProcess.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"
#include "options/OptionAirspaceFilter.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace asz = vazu::airspace;

// Class D and limits from 0 to 2000 above mean sea level are fixed here, so the tests vary just
// the id, outline, type and name. The name comes last here but second in the constructor.
asz::Zone MakeTypedZone(std::uint32_t id, const std::vector<map::Coordinate2D>& outline, asz::Type type,
                        const std::string& name)
{
   return asz::Zone(id, name, outline, type, asz::Class::D, asz::AltAttr::MeanSeaLevel, 0.0f,
                    asz::AltAttr::MeanSeaLevel, 2000.0f, 0);
}

// A straight east-west path at the latitude (degrees) from lon0 to lon1,
// with its flat-earth distances.
struct StraightPath
{
   // Points are in radians. distances[i] belongs to points[i] and is the running sum from the
   // start, so both lists have the same length and the first distance is 0.
   std::vector<map::Coordinate3D> points;
   std::vector<float> distances;
};

StraightPath MakeStraightPath(const std::vector<std::pair<float, float>>& lonLatDeg)
{
   StraightPath p;
   float total = 0;
   for (const auto& [lon, lat] : lonLatDeg) {
      // SignedWrap lets a test write longitudes beyond 180 for a path over the antimeridian: 180.3
      // becomes -179.7 degrees.
      const map::Coordinate3D c(map::SignedWrap(lon * airtest::Deg), lat * airtest::Deg, 0);
      if (!p.points.empty()) {
         // The sum must grow before the new point is stored, while back() is still the previous
         // point. The first point is skipped because back() on an empty vector is undefined.
         total += map::GetDistanceFlat(p.points.back(), c);
      }
      p.points.push_back(c);
      p.distances.push_back(total);
   }
   return p;
}

// GoogleTest builds a new fixture object for every TEST_F, so zones added in one test are not
// there in the next. The tests rely on the filter's defaults, which hide FIR but show Restricted,
// Danger, Prohibited and TMA.
struct CrossingsFixture : ::testing::Test
{
   asz::Airspace db;
   option::AirspaceFilter filter;
};

TEST_F(CrossingsFixture, StraightPathThroughOneZoneGivesOnePair)
{
   // About 50 km along 47 degrees north; the zone covers 10.2 to 10.4 east.
   db.Add(MakeTypedZone(1, airtest::SquareDeg(10.2f, 46.9f, 0.2f), asz::Type::Restricted, "R1"));
   const StraightPath path = MakeStraightPath({{10.0f, 47.0f}, {10.658f, 47.0f}});
   // 0.658 degrees at 47 north is about 0.658 * 0.682 * 111.3 km, or 50 km, so the distances are
   // in metres.
   ASSERT_NEAR(path.distances.back(), 50000, 200);
   const auto result = asz::BuildZoneIntersections(db, filter, 0, false, path.points, path.distances);
   ASSERT_EQ(result.size(), 1u);
   ASSERT_EQ(result[0].crossings.size(), 1u);
   const auto& [entry, exit] = result[0].crossings[0];
   EXPECT_LT(entry.distance, exit.distance);
   // Distances come back whole because they travel as the integer z of the path points;
   // ConversionsAndZInterpolation below checks that truncation.
   EXPECT_EQ(entry.distance, std::trunc(entry.distance));
   EXPECT_EQ(exit.distance, std::trunc(exit.distance));
   // x is linear in the longitude along a parallel: the distance follows it.
   EXPECT_NEAR(entry.distance, path.distances.back() * 0.2f / 0.658f, 1.5);
   // With 50 km the entry lies near 15198 and the exit near 30395. The tolerance of 1.5 has to
   // cover the dropped fraction and the rounding of x.
   EXPECT_NEAR(exit.distance, path.distances.back() * 0.4f / 0.658f, 1.5);
   EXPECT_NEAR(entry.longitude, 10.2f * airtest::Deg, 1e-6);
   EXPECT_NEAR(exit.latitude, 47.0f * airtest::Deg, 1e-6);
}

TEST_F(CrossingsFixture, StartInsideEntersAtZeroAndTwoPassesGiveTwoPairs)
{
   // A U-shaped zone: the path starts in its west arm, leaves it, crosses
   // the gap and passes through its east arm.
   const float d = airtest::Deg;
   // The notch between the arms reaches down to 46.95, so the path at 47.0 is outside from 10.2 to
   // 10.4 east. Were its bottom above 47.0, there would be one crossing instead of two.
   db.Add(MakeTypedZone(2,
                        {{10.0f * d, 46.8f * d},
                         {10.0f * d, 47.2f * d},
                         {10.2f * d, 47.2f * d},
                         {10.2f * d, 46.95f * d},
                         {10.4f * d, 46.95f * d},
                         {10.4f * d, 47.2f * d},
                         {10.6f * d, 47.2f * d},
                         {10.6f * d, 46.8f * d}},
                        asz::Type::Danger, "U"));
   const StraightPath path = MakeStraightPath({{10.1f, 47.0f}, {10.8f, 47.0f}});
   const auto result = asz::BuildZoneIntersections(db, filter, 0, false, path.points, path.distances);
   ASSERT_EQ(result.size(), 1u);
   // This is a copy because the result is const. Sorting by entry keeps the checks independent of
   // the order in which the pieces are returned.
   auto crossings = result[0].crossings;
   ASSERT_EQ(crossings.size(), 2u);
   std::sort(crossings.begin(), crossings.end(),
             [](const auto& a, const auto& b) { return a.first.distance < b.first.distance; });
   EXPECT_EQ(crossings[0].first.distance, 0.0f);
   const float total = path.distances.back();
   // The path is 0.7 degrees long. It leaves the west arm 0.1 after its start, and the east arm
   // from 10.4 to 10.6 gives 0.3 and 0.5.
   EXPECT_NEAR(crossings[0].second.distance, total * 0.1f / 0.7f, 1.5);
   EXPECT_NEAR(crossings[1].first.distance, total * 0.3f / 0.7f, 1.5);
   EXPECT_NEAR(crossings[1].second.distance, total * 0.5f / 0.7f, 1.5);
}

TEST_F(CrossingsFixture, LowerScoreFirstAndFilteredOrMissedZonesAbsent)
{
   // P is added before TMA and is also entered earlier, at 10.2 against 10.25 east. The expected
   // order, TMA before P, can therefore come neither from insertion nor from distance, but from
   // the scores 30 and 180.
   db.Add(MakeTypedZone(3, airtest::SquareDeg(10.2f, 46.9f, 0.2f), asz::Type::Prohibited, "P"));
   db.Add(MakeTypedZone(4, airtest::SquareDeg(10.25f, 46.95f, 0.1f), asz::Type::TMA, "TMA"));
   db.Add(MakeTypedZone(5, airtest::SquareDeg(10.1f, 46.8f, 0.4f), asz::Type::FIR, "FIR"));
   // A triangle whose bounding rect the path crosses but not its outline.
   const float d = airtest::Deg;
   // At 10.54 east, where the path ends, the hypotenuse is at 46.99 and the path at 47.01: inside
   // the bounding rect, but above the triangle.
   db.Add(MakeTypedZone(6, {{10.5f * d, 46.95f * d}, {10.6f * d, 46.95f * d}, {10.6f * d, 47.05f * d}},
                        asz::Type::Restricted, "Corner"));
   const StraightPath path = MakeStraightPath({{10.0f, 47.0f}, {10.54f, 47.01f}});
   const auto result = asz::BuildZoneIntersections(db, filter, 0, false, path.points, path.distances);
   ASSERT_EQ(result.size(), 2u);
   EXPECT_EQ(result[0].zone->GetName(), "TMA");
   EXPECT_EQ(result[1].zone->GetName(), "P");

   option::AirspaceFilter showFir = filter;
   showFir.hideFir = false;
   // The FIR joins as the third zone once it is shown, so it was the filter and not the geometry
   // that kept it out above.
   EXPECT_EQ(asz::BuildZoneIntersections(db, showFir, 0, false, path.points, path.distances).size(), 3u);
   // Too short a distance list is refused, not read beyond.
   EXPECT_TRUE(asz::BuildZoneIntersections(db, filter, 0, false, path.points, {0.0f}).empty());
}

TEST_F(CrossingsFixture, ZoneAcrossTheAntimeridianIsCrossed)
{
   // 179.9 east to 179.9 west; paths from either side and across.
   db.Add(MakeTypedZone(7, airtest::SquareDeg(179.9f, 10.0f, 0.2f), asz::Type::Restricted, "Dateline"));
   // Each path with the share of its length inside the zone.
   const std::vector<std::pair<StraightPath, float>> cases = {
      {MakeStraightPath({{179.8f, 10.1f}, {180.3f, 10.1f}}), 0.2f / 0.5f},
      {MakeStraightPath({{180.3f, 10.1f}, {179.8f, 10.1f}}), 0.2f / 0.5f},
      {MakeStraightPath({{180.05f, 10.1f}, {180.3f, 10.1f}}), 0.05f / 0.25f},
   };
   for (const auto& [path, share] : cases) {
      const auto result = asz::BuildZoneIntersections(db, filter, 0, false, path.points, path.distances);
      ASSERT_EQ(result.size(), 1u) << path.points[0].longitude;
      ASSERT_EQ(result[0].crossings.size(), 1u);
      const auto& [entry, exit] = result[0].crossings[0];
      // Comparing the length inside, not its two ends, lets one check serve both directions and
      // the start inside the zone. In the first case 0.2 of 0.5 degrees is inside, about 22 of 55
      // km.
      EXPECT_NEAR(exit.distance - entry.distance, path.distances.back() * share, 10) << path.points[0].longitude;
   }
   const asz::Zone* zone = db.GetZones({airtest::Key(179, 10)})[0];
   // The origin is at 179.95 west, inside the zone, which reaches 0.15 degrees to its west and
   // 0.05 to its east. The box must therefore enclose x = 0; without wrapping, one edge would land
   // almost a full turn away.
   const asz::Rect64 box = asz::GetZoneBoundingBox({map::SignedWrap(180.05f * airtest::Deg), 0.17f}, *zone);
   EXPECT_LT(box.left, box.right);
   EXPECT_LT(box.left, 0);
   EXPECT_GT(box.right, 0);
}

TEST(ZoneIntersectionTest, ConversionsAndZInterpolation)
{
   const map::Coordinate2D origin(0.1f, 0.5f);
   const asz::Point64 p = asz::ConvertToPoint64(origin, {0.1f, 0.5f});
   EXPECT_EQ(p, (asz::Point64{0, 0, 0}));
   // Rounded, not truncated, on both sides of the origin.
   EXPECT_EQ(asz::ConvertToPoint64({0, 0}, {static_cast<float>(0.7 / asz::PathUnits), 0}).x, 1);
   // PathUnits is the number of units per radian, so this is -0.7 of a unit; truncation would give
   // 0.
   EXPECT_EQ(asz::ConvertToPoint64({0, 0}, {static_cast<float>(-0.7 / asz::PathUnits), 0}).x, -1);
   // The longitude goes back across the antimeridian.
   const asz::ZoneIntersection::Point back = asz::ConvertToCoordinate(
      {3.14f, 0.2f}, {static_cast<std::int64_t>(0.01 * asz::PathUnits), 0, 1234});
   // 3.14 + 0.01 = 3.15 lies beyond pi, so a full turn is taken off and about -3.133 remains.
   EXPECT_NEAR(back.longitude, 3.15 - 2 * 3.141592653589793, 1e-6);
   EXPECT_FLOAT_EQ(back.latitude, 0.2f);
   EXPECT_EQ(back.distance, 1234.0f);
   // z takes the distance, not the altitude, and drops the fraction, while x and y are rounded.
   const asz::Path64 path = asz::ConvertToPath64(origin, {{0.1f, 0.5f, 0}, {0.2f, 0.5f, 0}}, {0.0f, 99.9f});
   EXPECT_EQ(path[1].z, 99);

   // The segment is 500 long (300, 400) and z also rises by 500, so z gains 1 per unit of length.
   // The point (30, 40) is 50 from a, which gives 150.
   const asz::Point64 a{0, 0, 100};
   const asz::Point64 b{300, 400, 600};
   EXPECT_EQ(asz::InterpolateZ(a, b, {}, {}, {30, 40, 0}), 150);
   EXPECT_EQ(asz::InterpolateZ(a, b, {}, {}, {1, 1, 0}), 101); // 101.41 truncated
   EXPECT_EQ(asz::InterpolateZ(a, b, {}, {}, b), 600);
}

// The peer reads the path (path units and distances) and the zone outlines
// (path units) and prints, per zone, its pieces' end distances found with
// LineString.intersection and project.
constexpr const char* PyCrossings = R"(
import sys
from shapely.geometry import LineString, Polygon, Point
from shapely.ops import linemerge
path = None; dist = None; out = []
for line in sys.stdin:
    f = line.split()
    if f[0] == 'P':
        n = int(f[1])
        pts = [(float(f[2 + 3 * i]), float(f[3 + 3 * i])) for i in range(n)]
        dist = [float(f[4 + 3 * i]) for i in range(n)]
        path = LineString(pts)
        cum = [0.0]
        for i in range(1, n):
            cum.append(cum[-1] + Point(pts[i - 1]).distance(Point(pts[i])))
    else:
        n = int(f[2])
        poly = Polygon([(float(f[3 + 2 * i]), float(f[4 + 2 * i])) for i in range(n)])
        inter = path.intersection(poly)
        lines = [g for g in getattr(inter, 'geoms', [inter]) if g.geom_type == 'LineString' and not g.is_empty]
        if len(lines) > 1:
            merged = linemerge(lines)
            lines = list(getattr(merged, 'geoms', [merged]))
        res = []
        for g in lines:
            ends = []
            for p in (g.coords[0], g.coords[-1]):
                s = path.project(Point(p))
                i = max(k for k in range(len(cum) - 1) if cum[k] <= s + 1e-9)
                t = (s - cum[i]) / (cum[i + 1] - cum[i])
                ends.append(dist[i] + t * (dist[i + 1] - dist[i]))
            if abs(ends[0] - ends[1]) >= 1:
                res.append('%.2f %.2f' % (min(ends), max(ends)))
        out.append(f[1] + ' ' + ' '.join(sorted(res, key=lambda r: float(r.split()[0]))))
print('\n'.join(out))
)";

TEST(ZoneIntersectionPeerTest, CrossingsAgreeWithShapely)
{
   // A trial import comes first, so a machine without Python or Shapely skips the test instead of
   // failing it.
   if (!peer::Run("/usr/bin/python3", {"-c", "import shapely.geometry"}, {}).has_value()) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-shapely is not installed";
   }
   airgen::Options here;
   here.count = 60;
   here.seed = 11;
   // The corners are in radians, longitude first: about 13.8 to 16.0 east and 45.8 to 46.4 north.
   here.southWest = {0.24f, 0.80f};
   here.northEast = {0.28f, 0.81f};
   const std::vector<asz::Zone> zones = airgen::MakeRandomZones(here);

   // A zig-zag path eastwards over the zones, never crossing itself.
   std::mt19937 random(5);
   // The standard fixes the output of mt19937 for a seed but not the algorithm of this
   // distribution, so another standard library may give another path. The checks below therefore
   // name no particular zone or distance.
   std::uniform_real_distribution<float> lat(0.800f, 0.810f);
   std::vector<map::Coordinate3D> path;
   std::vector<float> distances;
   for (int i = 0; i <= 8; ++i) {
      // The longitude grows with every point, from 0.238 to 0.282, so the path starts west of the
      // zone area and ends east of it. As it cannot meet itself, the peer's project() finds a
      // single place for each piece's end.
      const map::Coordinate3D c(0.238f + 0.0055f * static_cast<float>(i), lat(random), 0);
      distances.push_back(path.empty() ? 0.0f : distances.back() + map::GetDistanceFlat(path.back(), c));
      path.push_back(c);
   }
   const map::Coordinate2D origin = path.front();
   // Path and outlines must be converted with the same origin, otherwise their integer coordinates
   // would not fit together.
   const asz::Path64 path64 = asz::ConvertToPath64(origin, path, distances);
   // The path has to be the first line, as the peer uses it for each zone line that follows. Its
   // form is P, the count, then x, y and z per point.
   std::string input = fmt::format("P {}", path64.size());
   for (const asz::Point64& p : path64) {
      input += fmt::format(" {} {} {}", p.x, p.y, p.z);
   }
   input += "\n";
   std::vector<std::string> ours;
   for (std::size_t z = 0; z < zones.size(); ++z) {
      // The peer gets the outline already converted, so the conversion is common to both sides and
      // just the crossings and distances are compared independently.
      const asz::Path64 ring = asz::GetZonePolygon(origin, zones[z]);
      input += fmt::format("Z {} {}", z, ring.size());
      for (const asz::Point64& p : ring) {
         input += fmt::format(" {} {}", p.x, p.y);
      }
      input += "\n";
      auto crossings = asz::GetZoneCrossSection(origin, path64, zones[z]);
      // The peer sorts its pieces by their lower end, so ours need the same order to be compared
      // field by field.
      std::sort(crossings.begin(), crossings.end(),
                [](const auto& a, const auto& b) { return a.first.distance < b.first.distance; });
      // The line starts with the zone index, so a zone that is not crossed still has one field.
      std::string line = std::to_string(z);
      for (const auto& [entry, exit] : crossings) {
         line += fmt::format(" {} {}", entry.distance, exit.distance);
      }
      ours.push_back(line);
   }
   const auto output = peer::Run("/usr/bin/python3", {"-c", PyCrossings}, QByteArray::fromStdString(input));
   ASSERT_TRUE(output.has_value());
   const QList<QByteArray> lines = output->trimmed().split('\n');
   ASSERT_EQ(lines.size(), qsizetype(zones.size()));
   int crossed = 0;
   for (std::size_t z = 0; z < zones.size(); ++z) {
      // The peer ends the line of an uncrossed zone with a space. Without trimmed() the split
      // would yield an extra empty field and the sizes would differ.
      const QList<QByteArray> theirs = lines[int(z)].trimmed().split(' ');
      const QList<QByteArray> mine = QByteArray::fromStdString(ours[z]).split(' ');
      // The size is 1 plus 2 per crossing, so this compares the number of pieces and guards the
      // indexing below. The peer leaves out pieces whose end distances differ by less than 1, so
      // ours must not contain them either.
      ASSERT_EQ(mine.size(), theirs.size())
         << "zone " << z << ": ours " << ours[z] << ", shapely " << lines[int(z)].toStdString();
      for (int k = 1; k < mine.size(); ++k) {
         EXPECT_NEAR(mine[k].toDouble(), theirs[k].toDouble(), 1.0) << "zone " << z;
      }
      crossed += mine.size() > 1 ? 1 : 0;
   }
   // Two empty lists also agree, so without this minimum the test would pass even if no zone were
   // crossed.
   EXPECT_GT(crossed, 5);
}

} // namespace
