// Shapely (GEOS) as the independent peer of the inside test and of the
// horizontal distances of the vicinity watcher, on random zones, some of
// them across the antimeridian.

#include "navigation/airspace/VicinityZones.h"

#include "foundation/tests/support/PeerProcess.h"
#include "navigation/airspace/tests/support/ZoneFixtures.h"
#include "tools/airgen/AirspaceGenerator.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

namespace as = vazu::airspace;

// Longitudes east of the zone's west edge W stay, those west of it go round
// once: the outline then runs continuously across the antimeridian.
constexpr const char* PyShapely = R"(
import sys, math
from shapely.geometry import Polygon, Point
zones = {}
def unwrap(lon, west):
    return lon + 2 * math.pi if lon < west - 1e-6 else lon
out = []
for line in sys.stdin:
    f = line.split()
    if f[0] == 'Z':
        west = float(f[2]); n = int(f[3])
        pts = [(unwrap(float(f[4 + 2 * i]), west), float(f[5 + 2 * i])) for i in range(n)]
        zones[f[1]] = (west, pts, Polygon(pts))
    elif f[0] == 'Q':
        west, pts, poly = zones[f[1]]
        p = Point(unwrap(float(f[2]), west), float(f[3]))
        out.append('%d %.9g' % (poly.contains(p), poly.exterior.distance(p)))
    elif f[0] == 'D':
        lon0 = float(f[1]); lat0 = float(f[2]); c = math.cos(lat0); R = 6371000.0
        west, pts, poly = zones[f[3]]
        def wrap(d): return (d + math.pi) % (2 * math.pi) - math.pi
        flat = Polygon([(wrap(x - lon0) * c * R, (y - lat0) * R) for x, y in pts])
        out.append('%.3f' % flat.exterior.distance(Point(0, 0)))
print('\n'.join(out))
)";

// Tries the import itself, so a missing interpreter and a missing module both count as not
// available and the tests are skipped.
bool HaveShapely()
{
   return peer::Run("/usr/bin/python3", {"-c", "import shapely.geometry"}, {}).has_value();
}

// Writes the Z record of the script: signature, west edge, number of points, then the pairs. The
// ring is closed, so its last coordinate repeats the first and is left out of both the count and
// the list; Shapely closes the polygon itself. Nine significant digits bring a float back exactly.
std::string ZoneLine(const as::Zone& zone)
{
   const std::vector<map::Coordinate2D>& c = zone.GetCoordinates();
   std::string line = fmt::format("Z {} {:.9g} {}", zone.GetSignature(), zone.GetWest(), c.size() - 1);
   for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      line += fmt::format(" {:.9g} {:.9g}", c[i].longitude, c[i].latitude);
   }
   return line + "\n";
}

// Two groups of zones, one in a small area in central longitudes and one on the antimeridian. The
// fixed seeds give the same request to the generator in every run. Corners are in radians.
std::vector<as::Zone> MakePeerZones()
{
   airgen::Options here;
   here.count = 40;
   here.seed = 7;
   here.southWest = {0.24f, 0.80f};
   here.northEast = {0.26f, 0.81f};
   airgen::Options across = here;
   across.seed = 8;
   across.southWest = {179.8f * airtest::Deg, 0.3f};
   // A full turn is added so that the east edge, 180.2 degrees, stays above the west edge at
   // 179.8.
   across.northEast = {-179.8f * airtest::Deg + map::TwoPi, 0.32f};
   std::vector<as::Zone> zones = airgen::MakeRandomZones(here);
   for (as::Zone& z : airgen::MakeRandomZones(across)) {
      zones.push_back(std::move(z));
   }
   return zones;
}

// The script prints one line per Q or D record, in the order they were sent, and nothing for Z, so
// answers are matched by index. Trimming removes the final newline, which would otherwise add an
// empty entry. If the run fails the list is empty and the callers stop at their size check.
QList<QByteArray> RunPeer(const std::string& input)
{
   const auto output = peer::Run("/usr/bin/python3", {"-c", PyShapely}, QByteArray::fromStdString(input));
   EXPECT_TRUE(output.has_value());
   return output ? output->trimmed().split('\n') : QList<QByteArray>{};
}

TEST(AirspaceShapelyPeerTest, InsideTestAgreesOnRandomZones)
{
   if (!HaveShapely()) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-shapely is not installed";
   }
   const std::vector<as::Zone> zones = MakePeerZones();
   std::mt19937 random(3);
   std::string input;
   struct Query
   {
      const as::Zone* zone;
      float longitude;
      float latitude;
   };
   std::vector<Query> queries;
   for (const as::Zone& zone : zones) {
      // The zone has to be sent before its queries, because the script looks it up by signature.
      input += ZoneLine(zone);
      const map::BoundingCube& cube = zone.GetCube();
      // Over the bounding rect and a margin around it.
      const float margin = 0.1f * cube.GetLatitudeSpan();
      // Offsets are drawn from the west edge and wrapped only afterwards, so a zone across the
      // antimeridian needs no special case. The margin makes sure that points outside the rect are
      // asked too.
      std::uniform_real_distribution<float> east(-margin, cube.GetLongitudeSpan() + margin);
      std::uniform_real_distribution<float> lat(cube.GetLatitudeMin() - margin, cube.GetLatitudeMax() + margin);
      for (int i = 0; i < 60; ++i) {
         const Query q{&zone, map::SignedWrap(zone.GetWest() + east(random)), lat(random)};
         queries.push_back(q);
         input += fmt::format("Q {} {:.9g} {:.9g}\n", zone.GetSignature(), q.longitude, q.latitude);
      }
   }
   const QList<QByteArray> lines = RunPeer(input);
   ASSERT_EQ(lines.size(), qsizetype(queries.size()));
   int inside = 0;
   int compared = 0;
   for (std::size_t i = 0; i < queries.size(); ++i) {
      const QList<QByteArray> f = lines[int(i)].split(' ');
      // Within a few metres of the outline the rounding to zone units decides.
      if (f[1].toDouble() < 2e-6) {
         // The distance is in radians of longitude and latitude: 2e-6 is about 13 m north to
         // south, and less east to west away from the equator.
         continue;
      }
      const Query& q = queries[i];
      const bool expected = f[0] == "1";
      EXPECT_EQ(q.zone->Contains(q.longitude, q.latitude), expected)
         << q.zone->GetName() << " at " << q.longitude << " " << q.latitude;
      inside += expected ? 1 : 0;
      ++compared;
   }
   // Both answers were asked often.
   EXPECT_GT(inside, compared / 5);
   // More than a fifth of the compared points must lie on each side. Otherwise a test that gave
   // the same answer everywhere could agree by luck.
   EXPECT_GT(compared - inside, compared / 5);
}

TEST(AirspaceShapelyPeerTest, VicinityDistancesAgreeOnRandomZones)
{
   if (!HaveShapely()) {
      GTEST_SKIP() << "/usr/bin/python3 with python3-shapely is not installed";
   }
   std::vector<as::Zone> zones = MakePeerZones();
   as::Airspace db;
   std::string input;
   for (as::Zone& zone : zones) {
      // The line is built before the zone is moved into the database, since the moved-from zone
      // can no longer be relied on.
      input += ZoneLine(zone);
      db.Add(std::move(zone));
   }
   as::VicinityZones vicinity(db);
   const common::DateTime time{common::JulianDay(2026, 6, 16), 0};
   std::mt19937 random(4);
   std::uniform_real_distribution<float> lon(0.24f, 0.26f);
   // Runs past 180 degrees so that one range covers both sides of the line; the position is
   // wrapped when it is built.
   std::uniform_real_distribution<float> lonAcross(179.85f * airtest::Deg, 180.15f * airtest::Deg);
   std::uniform_real_distribution<float> lat(0.80f, 0.81f);
   std::uniform_real_distribution<float> latAcross(0.302f, 0.318f);
   std::vector<std::pair<std::uint32_t, std::int32_t>> ours;
   for (int i = 0; i < 20; ++i) {
      // Odd rounds take a position at the antimeridian, even ones in the other area.
      const bool across = i % 2 == 1;
      const map::Coordinate2D at(map::SignedWrap(across ? lonAcross(random) : lon(random)),
                                 across ? latAcross(random) : lat(random));
      vicinity.Update({at, 1000}, time, true);
      // Only zones the watcher lists are compared. Each gets its D line in the same pass as its
      // entry in ours, which keeps the two in step.
      for (const as::VicinityZones::Item& item : vicinity.GetItems()) {
         ours.emplace_back(item.GetZone().GetSignature(), item.GetHorizontalDistance());
         input += fmt::format("D {:.9g} {:.9g} {}\n", at.longitude, at.latitude, item.GetZone().GetSignature());
      }
   }
   // Guards against a watcher that lists little or nothing, as the comparison below would then
   // pass without checking much.
   ASSERT_GT(ours.size(), 40u);
   const QList<QByteArray> lines = RunPeer(input);
   ASSERT_EQ(lines.size(), qsizetype(ours.size()));
   for (std::size_t i = 0; i < ours.size(); ++i) {
      const double expected = lines[int(i)].toDouble();
      // The allowance is 3 m plus 0.02 percent of the distance, so 4 m at 5,000 m.
      EXPECT_NEAR(ours[i].second, expected, 3 + 2e-4 * expected) << "zone " << ours[i].first;
   }
}

} // namespace
