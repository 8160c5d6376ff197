/*
 * Converts between geographic and Cartesian coordinates on a sphere, casts view rays onto it and
 * divides great-circle arcs. The view functions build a ray from the eye, let GetLineIntersection
 * find where it meets the sphere and convert the nearer hit back with GetGeodeticCoordinate. The
 * arc functions describe an arc once by axis and angle in MakeArc, then turn its start point with
 * Rotate. The radius is the only state, and altitudes are in the same unit as it.
 */
#include "mapdata/geo/Sphere.h"

#include "mapdata/geo/BoundingRect.h"

#include <QQuaternion>

#include <algorithm>
#include <cmath>

namespace map {

void Sphere::GetCartesianCoordinate(float longitude, float latitude, float xyz[3]) const noexcept
{
   const float cosLat = std::cos(latitude);
   xyz[0] = m_radius * cosLat * std::cos(longitude);
   xyz[1] = m_radius * cosLat * std::sin(longitude);
   xyz[2] = m_radius * std::sin(latitude);
}

QVector3D Sphere::GetCartesianCoordinate(float longitude, float latitude, float altitude) const noexcept
{
   float xyz[3];
   GetCartesianCoordinate(longitude, latitude, xyz);
   // Scaling along the line from the centre keeps longitude and latitude: on the unit sphere an
   // altitude of 0.5 gives a vector of length 1.5. The radius must not be 0.
   return QVector3D(xyz[0], xyz[1], xyz[2]) * ((m_radius + altitude) / m_radius);
}

Coordinate3D Sphere::GetGeodeticCoordinate(const QVector3D& v) const noexcept
{
   const float length = v.length();
   // Rounding can push the quotient slightly past 1, where asin would return NaN. The centre
   // itself has no direction and gets latitude 0.
   const float latitude = length > 0 ? std::asin(std::clamp(v.z() / length, -1.0f, 1.0f)) : 0.0f;
   return {std::atan2(v.y(), v.x()), latitude, length - m_radius};
}

void Sphere::GetUnitVectorLonLat(const Coordinate2D& c, QVector3D& east, QVector3D& north) const noexcept
{
   const float sinLat = std::sin(c.latitude);
   const float cosLat = std::cos(c.latitude);
   const float sinLon = std::sin(c.longitude);
   const float cosLon = std::cos(c.longitude);
   north = QVector3D(-sinLat * cosLon, -sinLat * sinLon, cosLat);
   east = QVector3D(-cosLat * sinLon, cosLat * cosLon, 0).normalized();
}

int Sphere::GetLineIntersection(const QVector3D& origin, const QVector3D& direction, QVector3D& nearPoint,
                                QVector3D& farPoint) const noexcept
{
   // Solves t * t + b * t + c = 0 for the distance t along the ray. The leading coefficient 1 is
   // left out, which holds only for a direction of length 1. On the unit sphere, from (3, 0, 0)
   // towards (-1, 0, 0), b is -6 and disc is 4, so t is 2 and 4 and the points are (1, 0, 0) and
   // (-1, 0, 0).
   const float b = 2 * QVector3D::dotProduct(origin, direction);
   const float disc = b * b - 4 * (origin.lengthSquared() - m_radius * m_radius);
   if (disc < 0) {
      return 0;
   }
   if (disc == 0) {
      nearPoint = farPoint = origin + (-b / 2) * direction;
      return 1;
   }
   const float root = std::sqrt(disc);
   // The smaller t comes first: for an eye outside looking at the sphere, this is the side facing
   // it.
   nearPoint = origin + ((-b - root) / 2) * direction;
   farPoint = origin + ((-b + root) / 2) * direction;
   return 2;
}

Coordinate3D Sphere::GetEyeCoordinate(const BoundingRect& rect, float fieldOfView, float aspect) const noexcept
{
   const Coordinate2D centre = rect.GetCenter();
   // The width shrinks with the cosine of the latitude and is divided by the aspect to compare it
   // with the height; the larger one decides. A rect of 0.2 by 0.1 at the equator with aspect 2
   // and a field of view of pi/2 needs 0.1 / 2 = 0.05.
   const float h = std::max(rect.GetLongitudeSpan() * std::cos(centre.latitude) / aspect, rect.GetLatitudeSpan())
                 / (2 * std::tan(fieldOfView / 2));
   return {centre, h};
}

Coordinate3D Sphere::GetGeodeticCoordinate(const Coordinate3D& eye, const QPointF& point,
                                           float fieldOfView) const noexcept
{
   const float h = eye.altitude;
   const QVector3D e = GetCartesianCoordinate(eye.longitude, eye.latitude, h);
   // The camera's axes: f looks at the centre of the globe, r points east across the screen and u
   // north up it.
   const QVector3D f = (-e).normalized();
   const QVector3D r = QVector3D::crossProduct(f, QVector3D(0, 0, 1)).normalized();
   const QVector3D u = QVector3D::crossProduct(r, f);
   // The half-height of the view at distance h, so a point with y = 1 lies exactly half the field
   // of view above the centre.
   const double t = std::tan(fieldOfView / 2) * h;
   const auto tx = static_cast<float>(t * point.x());
   const auto ty = static_cast<float>(t * point.y());
   const QVector3D ray = (tx * r + h * f + ty * u).normalized();
   QVector3D nearPoint;
   QVector3D farPoint;
   if (GetLineIntersection(e, ray, nearPoint, farPoint) == 0) {
      return {0, 0, 0};
   }
   return GetGeodeticCoordinate(nearPoint);
}

std::vector<Coordinate2D> Sphere::GetGeodeticFrustrumPolyline(const QVector3D& eye, float fieldOfView,
                                                              float aspect) const
{
   const QVector3D f = (-eye).normalized();
   const Coordinate3D g = GetGeodeticCoordinate(eye);
   QVector3D east;
   QVector3D north;
   GetUnitVectorLonLat(g, east, north);
   const float s = std::tan(fieldOfView / 2) * g.altitude * aspect;
   std::vector<Coordinate2D> out;
   out.reserve(6);
   // The corners and the middles of the north and south edges, counter-clockwise from the
   // north-east.
   for (const auto& [a, b] : {std::pair{1, 1}, {0, 1}, {-1, 1}, {-1, -1}, {0, -1}, {1, -1}}) {
      const QVector3D ray = (g.altitude * f + (a * s) * east + (b * s) * north).normalized();
      QVector3D nearPoint;
      QVector3D farPoint;
      if (GetLineIntersection(eye, ray, nearPoint, farPoint) > 0) {
         const Coordinate3D c = GetGeodeticCoordinate(nearPoint);
         out.emplace_back(c.longitude, c.latitude);
      }
   }
   if (out.size() < 6) {
      out.clear();
   }
   return out;
}

namespace {

// The rotation axis and arc between two surface points; the arc from atan2
// holds beyond a quarter circle, where asin would fold it back.
struct Arc
{
   // The start point as a vector from the centre. The axis has length 1 and the angle is in
   // radians; both are meaningful only when valid is set.
   QVector3D p;
   QVector3D axis;
   float angle = 0;
   bool valid = false;
};

Arc MakeArc(const Sphere& sphere, const Coordinate2D& from, const Coordinate2D& to) noexcept
{
   Arc arc;
   arc.p = sphere.GetCartesianCoordinate(from.longitude, from.latitude, 0.0f);
   const QVector3D q = sphere.GetCartesianCoordinate(to.longitude, to.latitude, 0.0f);
   const QVector3D n = QVector3D::crossProduct(arc.p, q);
   // Parallel vectors span no plane, so there is no single axis to turn about.
   if (n.isNull()) {
      return arc;
   }
   // Both arguments carry the squared radius as a factor, which cancels, so the angle is the same
   // for a sphere of any size.
   arc.angle = std::atan2(n.length(), QVector3D::dotProduct(arc.p, q));
   arc.axis = n.normalized();
   arc.valid = true;
   return arc;
}

QVector3D Rotate(const Arc& arc, float angle) noexcept
{
   // A quaternion holds the half angle. The arc must be valid, since a null axis describes no
   // rotation.
   const QQuaternion rotation(std::cos(angle / 2), arc.axis * std::sin(angle / 2));
   return rotation.rotatedVector(arc.p);
}

} // namespace

Coordinate3D Sphere::GetRelativeCoordinate(const Coordinate2D& from, const Coordinate2D& to,
                                           float fraction) const noexcept
{
   if (from == to) {
      return {from, 0};
   }
   const Arc arc = MakeArc(*this, from, to);
   if (!arc.valid) {
      return {from, 0};
   }
   // A fraction outside 0 to 1 continues along the same great circle; 0.25 of an arc of 1.2 turns
   // the start by 0.3.
   return GetGeodeticCoordinate(Rotate(arc, fraction * arc.angle));
}

std::vector<Coordinate3D> Sphere::GetArcPoints(const Coordinate2D& from, const Coordinate2D& to, float step) const
{
   const Arc arc = MakeArc(*this, from, to);
   // Written as a negation so that a NaN step is refused along with zero and negative ones.
   if (!arc.valid || !(step > 0)) {
      return {};
   }
   // The number of inner points, capped before the conversion because a tiny step could exceed the
   // integer range. An arc of 1.0 with step 0.3 gives n = 3 and d = 0.25, so five points in all.
   const auto n = static_cast<std::size_t>(std::min(std::trunc(arc.angle / step), 1e6f));
   std::vector<Coordinate3D> out;
   out.reserve(n + 2);
   out.emplace_back(from, 0);
   const float d = arc.angle / static_cast<float>(n + 1);
   for (std::size_t i = 1; i <= n; ++i) {
      out.push_back(GetGeodeticCoordinate(Rotate(arc, static_cast<float>(i) * d)));
   }
   // Both ends are stored as given instead of rotated, so they match the inputs without rounding.
   out.emplace_back(to, 0);
   return out;
}

} // namespace map
