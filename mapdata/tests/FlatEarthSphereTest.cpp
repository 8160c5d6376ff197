// The flat-earth projection and the sphere: projections both ways, legs,
// rays against the globe and great-circle arcs.

#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/FlatEarth.h"
#include "mapdata/geo/Sphere.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float R = map::EarthRadius;

TEST(FlatEarth, ProjectsBothWaysWithoutWrappingButMeasuresTheShortWay)
{
   const map::FlatEarth flat(0.2f, 1.0f);
   const geometry::Vector2D<float> p = flat.GetFlatFromWGS(0.2f + 1e-4f, 1.0f - 2e-4f);
   EXPECT_NEAR(p.x, 1e-4f * std::cos(1.0f) * R, 0.5f);
   EXPECT_NEAR(p.y, -2e-4f * R, 0.5f);
   const map::Coordinate2D back = flat.GetWGSFromFlat(p.x, p.y);
   EXPECT_NEAR(back.longitude, 0.2f + 1e-4f, 1e-6f);
   EXPECT_NEAR(back.latitude, 1.0f - 2e-4f, 1e-6f);

   // Across the antimeridian the projection runs the long way (drawing
   // relies on it); bearing and distance take the short way.
   const map::FlatEarth east(3.1f, 0.5f);
   const float c0 = std::cos(0.5f);
   EXPECT_NEAR(east.GetFlatFromWGS(-3.1f, 0.5f).x, -6.2f * c0 * R, 10.0f);
   float bearing = 0;
   float distance = 0;
   east.GetBearingDistanceFromWGS(-3.1f, 0.5f, bearing, distance);
   EXPECT_NEAR(bearing, map::Pi / 2, 1e-3f);
   EXPECT_NEAR(distance, (2 * map::Pi - 6.2f) * c0 * R, 50.0f);
   EXPECT_NEAR(east.GetDistanceFromWGS(-3.1f, 0.5f), distance, 50.0f);
   EXPECT_NEAR(map::GetDistanceFlat({3.1f, 0.5f}, {-3.1f, 0.5f}), distance, 50.0f);

   // Past a pole the latitude stops. At a pole the east scale is the
   // single-precision cosine there, tiny but not zero: an offset east still
   // turns the meridian.
   EXPECT_EQ(flat.GetWGSFromFlat(0, 2 * R).latitude, map::MaxLatitude);
   EXPECT_EQ(flat.GetWGSFromFlat(0, -4 * R).latitude, -map::HalfPi);
   const map::Coordinate2D nearPole = map::FlatEarth(0.5f, map::HalfPi).GetWGSFromFlat(1000, -1000);
   EXPECT_EQ(nearPole.longitude, map::SignedWrap(1000 / (std::cos(map::HalfPi) * R) + 0.5f));
   EXPECT_TRUE(std::isfinite(nearPole.longitude));
   EXPECT_NE(nearPole.longitude, 0.5f);

   const map::Coordinate2D ahead = flat.GetWGSFromPhiR(map::Pi / 2, 1000);
   EXPECT_NEAR(flat.GetDistanceFromWGS(ahead.longitude, ahead.latitude), 1000.0f, 0.5f);
   EXPECT_NEAR(flat.GetBearingFromWGS(ahead.longitude, ahead.latitude), map::Pi / 2, 1e-3f);
}

TEST(FlatEarth, NearestPointOnALeg)
{
   const map::Coordinate2D start(0.1f, 0.8f);
   const map::Coordinate2D end(0.1f, 0.8f + 10000 / R); // 10 km north
   const map::FlatEarth flat(start);
   struct Case
   {
      float x, y; // m east and north of the start
      float cross, along;
   };
   for (const Case& c : {Case{-300, 5000, 300, 5000}, Case{300, 5000, -300, 5000}, Case{0, 12000, 0, 12000},
                         Case{100, -2000, -100, -2000}}) {
      const map::NearestPointFlat r = map::GetNearestPointAndDistancesFlat(flat.GetWGSFromFlat(c.x, c.y), start, end);
      EXPECT_NEAR(r.crossTrack, c.cross, 1.0f) << c.x << "," << c.y;
      EXPECT_NEAR(r.alongTrack, c.along, 1.0f) << c.x << "," << c.y;
      EXPECT_NEAR(r.legLength, 10000.0f, 1.0f);
      EXPECT_NEAR(r.foot.longitude, start.longitude, 1e-6f);
   }
   // A leg of no length: the distance to its start, no direction.
   const map::NearestPointFlat none = map::GetNearestPointAndDistancesFlat(end, start, start);
   EXPECT_EQ(none.legLength, 0.0f);
   EXPECT_NEAR(none.crossTrack, 10000.0f, 1.0f);
   EXPECT_TRUE(std::isfinite(none.foot.latitude));
}

TEST(Sphere, RaysAgainstTheGlobe)
{
   const map::Sphere unit;
   QVector3D nearPoint(7, 7, 7);
   QVector3D farPoint(7, 7, 7);
   EXPECT_EQ(unit.GetLineIntersection({0, 2, 0}, {1, 0, 0}, nearPoint, farPoint), 0);
   EXPECT_EQ(nearPoint, QVector3D(7, 7, 7));
   EXPECT_EQ(unit.GetLineIntersection({-2, 1, 0}, {1, 0, 0}, nearPoint, farPoint), 1);
   EXPECT_EQ(nearPoint, farPoint);
   EXPECT_EQ(unit.GetLineIntersection({-2, 0, 0}, {1, 0, 0}, nearPoint, farPoint), 2);
   EXPECT_EQ(nearPoint, QVector3D(-1, 0, 0));
   EXPECT_EQ(farPoint, QVector3D(1, 0, 0));

   const QVector3D v = unit.GetCartesianCoordinate(0.3f, 0.6f, 0.5f);
   const map::Coordinate3D g = unit.GetGeodeticCoordinate(v);
   EXPECT_NEAR(g.longitude, 0.3f, 1e-6f);
   EXPECT_NEAR(g.latitude, 0.6f, 1e-6f);
   EXPECT_NEAR(g.altitude, 0.5f, 1e-6f);

   // The ground under the centre of the view; beside the globe nothing.
   const map::Coordinate3D eye(0.3f, 0.6f, 0.2f);
   const map::Coordinate3D centre = unit.GetGeodeticCoordinate(eye, QPointF(0, 0), 0.8f);
   EXPECT_NEAR(centre.longitude, 0.3f, 1e-5f);
   EXPECT_NEAR(centre.latitude, 0.6f, 1e-5f);
   EXPECT_EQ(unit.GetGeodeticCoordinate(map::Coordinate3D(0.3f, 0.6f, 5.0f), QPointF(0, 1), 2.5f),
             map::Coordinate3D(0, 0, 0));
   EXPECT_EQ(unit.GetGeodeticFrustrumPolyline(unit.GetCartesianCoordinate(0.3f, 0.6f, 0.2f), 0.8f, 1.5f).size(), 6u);
   EXPECT_TRUE(unit.GetGeodeticFrustrumPolyline(unit.GetCartesianCoordinate(0.3f, 0.6f, 20.0f), 2.5f, 1.5f).empty());

   const map::BoundingCube box({0.1f, 0.5f}, {0.3f, 0.6f}, 0, 0);
   const map::Coordinate3D camera = unit.GetEyeCoordinate(box, 0.8f, 1.0f);
   EXPECT_NEAR(camera.longitude, 0.2f, 1e-6f);
   EXPECT_NEAR(camera.altitude, 0.2f * std::cos(0.55f) / (2 * std::tan(0.4f)), 1e-5f);
}

TEST(Sphere, ArcsBeyondAQuarterCircleReachTheirEnd)
{
   const map::Sphere unit;
   // 1 rad along the equator in steps of at most 0.3: 3 points between.
   const std::vector<map::Coordinate3D> arc = unit.GetArcPoints({0, 0}, {1, 0}, 0.3f);
   ASSERT_EQ(arc.size(), 5u);
   for (std::size_t i = 0; i < arc.size(); ++i) {
      EXPECT_NEAR(arc[i].longitude, 0.25f * static_cast<float>(i), 1e-5f);
   }
   EXPECT_TRUE(unit.GetArcPoints({0.5f, 0.5f}, {0.5f, 0.5f}, 0.1f).empty());

   // 2.5 rad apart: asin would fold the arc back at a quarter circle.
   const map::Coordinate2D a(0, 0);
   const map::Coordinate2D b(2.5f, 0);
   const std::vector<map::Coordinate3D> wide = unit.GetArcPoints(a, b, 0.5f);
   ASSERT_EQ(wide.size(), 7u);
   for (std::size_t i = 1; i + 1 < wide.size(); ++i) {
      EXPECT_NEAR(wide[i].longitude, 2.5f / 6 * static_cast<float>(i), 1e-5f) << i;
   }
   EXPECT_NEAR(unit.GetRelativeCoordinate(a, b, 1.0f).longitude, 2.5f, 1e-5f);
   EXPECT_NEAR(unit.GetRelativeCoordinate(a, b, 0.5f).longitude, 1.25f, 1e-5f);
   EXPECT_EQ(unit.GetRelativeCoordinate(a, a, 0.5f), map::Coordinate3D(a, 0));
}

} // namespace
