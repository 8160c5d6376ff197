// Great circles, cell keys and rings on the sphere of 6,371,000 m, checked
// against geod (proj-bin) on the same sphere where it applies.

#include "foundation/tests/support/PeerProcess.h"
#include "mapdata/geo/MapBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using map::DegToRad;

// On a sphere of 6,371,000 m an arc of 0.1 rad is 637,100 m. Bearings count clockwise from north,
// so due east is Pi / 2.
TEST(GreatCircle, BearingAndDistanceAlongTheAxes)
{
   const auto [north, dn] = map::GetAzimuthDistanceSphere({0, 0}, {0, 0.1f});
   EXPECT_NEAR(north, 0.0f, 1e-6f);
   EXPECT_NEAR(dn, 637100.0f, 0.5f);
   const auto [east, de] = map::GetAzimuthDistanceSphere({0, 0}, {0.1f, 0});
   EXPECT_NEAR(east, map::Pi / 2, 1e-6f);
   EXPECT_NEAR(de, 637100.0f, 0.5f);
   EXPECT_NEAR(map::GetDistanceSphere({0, 0}, {0.1f, 0}), 637100.0f, 0.5f);

   const auto [b, d, t] = map::GetAzimuthDistanceTimeSphere({0, 0}, {0, 0.1f}, 100.0f);
   // 637,100 m at a speed of 100 gives 6371. A speed of zero or below must give a time of exactly
   // 0, not an infinite or negative one.
   EXPECT_NEAR(t, 6371.0f, 0.01f);
   EXPECT_EQ(std::get<2>(map::GetAzimuthDistanceTimeSphere({0, 0}, {0, 0.1f}, 0)), 0.0f);
   EXPECT_EQ(std::get<2>(map::GetAzimuthDistanceTimeSphere({0, 0}, {0, 0.1f}, -5)), 0.0f);
}

// The start is 0.0005 degrees from the pole. The comparison is exact: whatever the longitude of
// the target, the bearing must be the constant for due south at the north pole and due north at
// the south pole.
TEST(GreatCircle, NearAPoleEveryBearingPointsAcrossIt)
{
   for (const float lon : {-2.0f, 0.0f, 1.0f, 3.0f}) {
      EXPECT_EQ(map::GetAzimuthDistanceSphere({0, 89.9995f * DegToRad}, {lon, 0.2f}).first, map::Pi);
      EXPECT_EQ(map::GetAzimuthDistanceSphere({0, -89.9995f * DegToRad}, {lon, 0.2f}).first, 0.0f);
   }
}

// Random pairs over the whole globe against geod on the same sphere.
TEST(GreatCircle, AgreesWithGeodOnTheSphere)
{
   if (!peer::Available("geod")) {
      GTEST_SKIP() << "geod (proj-bin) is not installed";
   }
   // The fixed seed gives the same pairs on each run with the same standard library, so a failing
   // pair can be found again.
   std::mt19937 random(32);
   std::uniform_real_distribution<float> lon(-179.9f, 179.9f);
   std::uniform_real_distribution<float> lat(-89.0f, 89.0f);
   struct Pair
   {
      map::Coordinate2D a;
      map::Coordinate2D b;
   };
   std::vector<Pair> pairs;
   QByteArray input;
   for (int i = 0; i < 400; ++i) {
      // Every fourth pair close together, where navigation legs are.
      const Pair p = i % 4 == 0 ? Pair{{lon(random) * DegToRad, lat(random) * DegToRad}, {}}
                                : Pair{{lon(random) * DegToRad, lat(random) * DegToRad},
                                       {lon(random) * DegToRad, lat(random) * DegToRad}};
      pairs.push_back(p);
      // The second point of a close pair depends on the first, so it is filled in after the push.
      // The offset is 0.01 rad long in coordinates, at most about 64 km, and its direction turns
      // with i.
      if (i % 4 == 0) {
         pairs.back().b = {p.a.longitude + 0.01f * std::sin(float(i)), p.a.latitude + 0.01f * std::cos(float(i))};
      }
      const Pair& q = pairs.back();
      // geod takes latitude before longitude, in degrees. The division is done in double and
      // written with nine decimals, about 0.1 mm on the ground, so the text adds no error that
      // matters to the comparison.
      input += QByteArray::number(double(q.a.latitude) / double(DegToRad), 'f', 9) + ' '
             + QByteArray::number(double(q.a.longitude) / double(DegToRad), 'f', 9) + ' '
             + QByteArray::number(double(q.b.latitude) / double(DegToRad), 'f', 9) + ' '
             + QByteArray::number(double(q.b.longitude) / double(DegToRad), 'f', 9) + '\n';
   }
   // Equal axes turn geod's ellipsoid into a sphere; -I asks for the inverse problem, from two
   // points to azimuths and distance.
   const auto out = peer::Run("geod", {"+a=6371000", "+b=6371000", "-I", "-f", "%.10f"}, input);
   ASSERT_TRUE(out.has_value());
   std::istringstream lines(out->toStdString());
   for (const Pair& p : pairs) {
      double azimuth = 0;
      double back = 0;
      double distance = 0;
      // The back azimuth is read only to reach the distance behind it.
      ASSERT_TRUE(lines >> azimuth >> back >> distance);
      const auto [ourAzimuth, ourDistance] = map::GetAzimuthDistanceSphere(p.a, p.b);
      // The fixed 2 m rules up to 1000 km; beyond that the relative 2e-6 is the larger one.
      EXPECT_NEAR(ourDistance, distance, std::max(2.0, 2e-6 * distance)) << p.a.longitude << " " << p.a.latitude;
      // Single precision: about 1e-6 rad of arc, less accurate for the
      // bearing of short legs and of nearly opposite points.
      const double expected = std::fmod(azimuth * double(DegToRad) + 4 * M_PI, 2 * M_PI);
      // Bearings on both sides of north are close although their numbers are not: 6.28 against
      // 0.01 differ by 6.27, which the next line turns into 0.013.
      double diff = std::fabs(double(ourAzimuth) - expected);
      diff = std::min(diff, 2 * M_PI - diff);
      EXPECT_LT(diff, distance < 20000 ? 2e-3 : 1e-4) << distance;
      EXPECT_GE(ourAzimuth, 0.0f);
      EXPECT_LT(ourAzimuth, map::TwoPi);
   }
}

// Both ranges include their lower limit and exclude the upper one. 1.5707963f rounds to
// 1.57079625, one float step below Pi / 2 in single precision; one more digit, 1.57079633f, would
// already round to the excluded limit.
TEST(Coordinate, ValidityAtTheSinglePrecisionEdges)
{
   EXPECT_TRUE(map::IsValid({-map::Pi, -map::HalfPi}));
   EXPECT_TRUE(map::IsValid({3.1415925f, 1.5707963f}));
   EXPECT_FALSE(map::IsValid({map::Pi, 0}));
   EXPECT_FALSE(map::IsValid({0, map::HalfPi}));
   EXPECT_FALSE(map::IsValid({std::nanf(""), 0}));
}

TEST(Coordinate, Wraps)
{
   EXPECT_NEAR(map::SignedWrap(3 * map::Pi / 2), -map::Pi / 2, 1e-6f);
   EXPECT_NEAR(map::SignedWrap(-3 * map::Pi / 2), map::Pi / 2, 1e-6f);
   EXPECT_NEAR(map::PositiveWrap(-map::Pi / 2), 3 * map::Pi / 2, 1e-6f);
   EXPECT_NEAR(map::PositiveWrap(5 * map::Pi), map::Pi, 1e-5f);
   // A zero vector has no direction and must give 0. The first argument is the east part, so (-1,
   // 0) points west.
   EXPECT_EQ(common::GetAzimuth(0, 0), 0.0f);
   EXPECT_NEAR(common::GetAzimuth(-1, 0), 3 * map::Pi / 2, 1e-6f);
}

// A key is the row counted from -90 degrees plus 180 times the column counted from -180. The
// highest regular key, 179 + 180 * 359 = 64799, still fits in 16 bits.
TEST(CellKeys, KeysOfPointsAndBoxes)
{
   EXPECT_EQ(map::GetKey({-map::Pi, -map::HalfPi}), 0);
   // +90 degrees of latitude is row 180: row 0 of the next column.
   EXPECT_EQ(map::GetKey({-map::Pi, 90 * DegToRad}), 180);
   EXPECT_EQ(map::GetKey({14.5f * DegToRad, 46.2f * DegToRad}), 136 + 180 * 194);

   using Keys = std::vector<std::uint16_t>;
   const auto key = [](int row, int column) { return static_cast<std::uint16_t>(row + 90 + 180 * (column + 180)); };
   // Edges are rounded down to whole degrees, so -1.5 to 1.5 covers columns -2 to 1. The keys come
   // column by column from the west, also across the date line in the next check.
   EXPECT_EQ(map::GetKeysInRectDeg(-1.5f, 10.2f, 1.5f, 10.9f),
             (Keys{key(10, -2), key(10, -1), key(10, 0), key(10, 1)}));
   EXPECT_EQ(map::GetKeysInRectDeg(179.5f, 0.5f, -179.5f, 0.5f), (Keys{key(0, 179), key(0, -180)}));
   EXPECT_TRUE(map::GetKeysInRectDeg(0, 0, 200, 0).empty());    // more than 180 degrees east
   EXPECT_TRUE(map::GetKeysInRectDeg(0, -50, 179, 50).empty()); // more than 10,000 cells
   // 100 columns by 100 rows: the limit of 10,000 cells itself is still allowed.
   EXPECT_EQ(map::GetKeysInRectDeg(0, -49, 99, 50).size(), 10000u);

   // 350 km around 89 degrees reaches half round: only the opposite meridian.
   const Keys polar = map::GetKeys({0, 89 * DegToRad}, 350000);
   // An empty result would let the loop below pass without checking a key.
   ASSERT_FALSE(polar.empty());
   for (const std::uint16_t k : polar) {
      EXPECT_EQ(k / 180, 0) << k; // column of -180 degrees
   }
   EXPECT_TRUE(map::GetKeys({0, 60 * DegToRad}, 6000000).empty()); // half-width between 90 and 180 degrees
   EXPECT_EQ(map::GetKeys({14.5f * DegToRad, 46.5f * DegToRad}, 1000), (Keys{key(46, 14)}));
}

TEST(Rings, AreaAndSimplification)
{
   const std::vector<map::Coordinate2D> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
   // The ring runs counterclockwise with longitude to the right and latitude up, which gives a
   // negative area. The area is plain square radians, without a cosine of the latitude.
   EXPECT_FLOAT_EQ(map::CalculateRingArea(square), -1.0f);
   EXPECT_EQ(map::CalculateRingArea({{0, 0}, {1, 0}, {0, 0}}), 0.0f);

   // Points on the edges of a square go; the corners stay.
   const std::vector<map::Coordinate2D> dense{{0, 0}, {0.5f, 0.001f}, {1, 0}, {1.001f, 0.5f},
                                              {1, 1}, {0.5f, 0.999f}, {0, 1}, {0, 0}};
   const std::vector<map::Coordinate2D> simple = map::SimplifyRing(dense, 0.01f);
   // Four corners and the repeated first point; the midpoints lie only 0.001 off their edges,
   // within the tolerance of 0.01.
   EXPECT_EQ(simple.size(), 5u);
   EXPECT_FLOAT_EQ(map::CalculateRingArea(simple), -1.0f); // same orientation
   // A ring too small for every tolerance down to 1/1024 comes back unchanged.
   const std::vector<map::Coordinate2D> tiny{{0, 0}, {1e-5f, 0}, {0, 1e-5f}, {0, 0}};
   EXPECT_EQ(map::SimplifyRing(tiny, 1.0f), tiny);
}

} // namespace
