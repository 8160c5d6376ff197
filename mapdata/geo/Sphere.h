#pragma once

#include "mapdata/geo/MapBase.h"

#include <QPointF>
#include <QVector3D>

#include <vector>

namespace map {

class BoundingRect;

// Geographic and Cartesian coordinates on a sphere of the given radius: x
// towards longitude 0 on the equator, y towards longitude +pi/2, z north.
// The map uses the unit sphere, so its heights are in earth radii.
class Sphere
{
public:
   explicit Sphere(float radius = 1.0f) : m_radius(radius) {}

   float GetRadius() const noexcept { return m_radius; }

   void GetCartesianCoordinate(float longitude, float latitude, float xyz[3]) const noexcept;
   // The surface point scaled by (r + altitude) / r.
   QVector3D GetCartesianCoordinate(float longitude, float latitude, float altitude) const noexcept;
   // {longitude, latitude, distance from the centre - r}.
   Coordinate3D GetGeodeticCoordinate(const QVector3D& v) const noexcept;
   // Unit vectors east and north at the coordinate (east undefined at a pole).
   void GetUnitVectorLonLat(const Coordinate2D& c, QVector3D& east, QVector3D& north) const noexcept;
   // Intersections of the ray (unit direction) with the sphere: 0, 1 or 2;
   // the outputs are left alone when it misses.
   int GetLineIntersection(const QVector3D& origin, const QVector3D& direction, QVector3D& nearPoint,
                           QVector3D& farPoint) const noexcept;
   // Camera above the centre of the rect that sees all of it.
   Coordinate3D GetEyeCoordinate(const BoundingRect& rect, float fieldOfView, float aspect) const noexcept;
   // The ground under a screen point in half-heights of the view; {0, 0, 0}
   // when its ray passes beside the globe.
   Coordinate3D GetGeodeticCoordinate(const Coordinate3D& eye, const QPointF& point, float fieldOfView) const noexcept;
   // The visible ground as 6 points, or none when a corner ray misses.
   std::vector<Coordinate2D> GetGeodeticFrustrumPolyline(const QVector3D& eye, float fieldOfView, float aspect) const;
   // The point at the fraction of the great-circle arc from a to b.
   Coordinate3D GetRelativeCoordinate(const Coordinate2D& from, const Coordinate2D& to, float fraction) const noexcept;
   // The arc from a to b with points at most step (radians of arc) apart;
   // empty for two equal or opposite points.
   std::vector<Coordinate3D> GetArcPoints(const Coordinate2D& from, const Coordinate2D& to, float step) const;

private:
   float m_radius;
};

} // namespace map
