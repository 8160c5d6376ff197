/*
 * Turns centre lines and point symbols into one long triangle strip with atlas coordinates. Each
 * adder makes pairs of vertices on the two sides of the line, sets the pen, then takes a texture
 * point per vertex from GetTex and stores it through Append. The pen table is shared state, so
 * SetPen has to run before GetTex. Nothing here locks; one thread at a time may build.
 */
#include "gl/Lines.h"

#include "mapdata/geo/FlatEarth.h"

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

// Radians to a point on the unit sphere: latitude 0 and longitude pi/2 give (0, 1, 0).
QVector3D OnSphere(const map::Coordinate2D& c)
{
   const float cl = std::cos(c.latitude);
   return {cl * std::cos(c.longitude), cl * std::sin(c.longitude), std::sin(c.latitude)};
}

} // namespace

void Lines::SetPen(const QRectF& pen)
{
   const auto x = static_cast<float>(pen.x());
   const auto y = static_cast<float>(pen.y());
   const auto w = static_cast<float>(pen.width());
   const auto h = static_cast<float>(pen.height());
   const float middle = x + w / 2;
   // Three columns of two points: even entries at y, odd ones at y + h. A pen with x 0.2 and width
   // 0.1 has its columns at 0.2, 0.25 and 0.3.
   m_tex = {{{x, y}, {x, y + h}, {middle, y}, {middle, y + h}, {x + w, y}, {x + w, y + h}}};
}

const std::array<float, 2>& Lines::GetTex(std::size_t k, std::size_t n, bool caps) const
{
   if (caps) {
      if (k < 2) {
         return m_tex[k % 2];
      }
      // Written as a sum because n - 2 would wrap for a small unsigned n. A capped line of two
      // points has n = 8: vertices 0 and 1 take the first column, 2 to 5 the middle one, 6 and 7
      // the last.
      if (k + 2 >= n) {
         return m_tex[4 + k % 2];
      }
   }
   return m_tex[2 + k % 2];
}

void Lines::PushFirst(const VertexTexture& v)
{
   if (!m_vertices.empty()) {
      // Strips "a b" and "v w" become a b b v v w, whose joining triangles have no area. The two
      // extra vertices keep the parity, so the winding of the new strip does not flip.
      m_vertices.push_back(m_vertices.back());
      m_vertices.push_back(v);
   }
   m_vertices.push_back(v);
}

void Lines::Append(std::size_t k, const VertexTexture& v)
{
   if (k == 0) {
      PushFirst(v);
   } else {
      m_vertices.push_back(v);
   }
}

void Lines::Add(const std::vector<geometry::Vector2D<float>>& points, float depth, float width, const QRectF& pen,
                bool caps)
{
   const std::vector<Point2D> strip = m_plane.Triangulate(points, width, caps);
   SetPen(pen);
   const std::size_t n = strip.size();
   for (std::size_t k = 0; k < n; ++k) {
      const auto& t = GetTex(k, n, caps);
      Append(k, {strip[k].x, strip[k].y, depth, t[0], t[1]});
   }
}

void Lines::Add(const std::vector<QVector3D>& input, float width, const QRectF& pen, bool caps)
{
   // Repeated points give no direction; skip them.
   std::vector<QVector3D> p;
   p.reserve(input.size());
   for (const QVector3D& q : input) {
      if (p.empty() || p.back() != q) {
         p.push_back(q);
      }
   }
   if (p.size() < 2) {
      return;
   }
   const float t = width / 2;
   // The offset is perpendicular to the segment and to the line from the origin to a, so the band
   // lies flat on a globe centred at the origin.
   const auto side = [t](const QVector3D& a, const QVector3D& b) { return QVector3D::normal(a, b - a) * t; };
   std::vector<QVector3D> strip;
   strip.reserve(2 * p.size() + 4);
   const std::size_t k = p.size() - 1;
   QVector3D s = side(p[0], p[1]);
   if (caps) {
      const QVector3D d = (p[1] - p[0]).normalized();
      strip.push_back(p[0] + s - t * d);
      strip.push_back(p[0] - s - t * d);
   }
   strip.push_back(p[0] + s);
   strip.push_back(p[0] - s);
   for (std::size_t i = 1; i < k; ++i) {
      const QVector3D si = side(p[i], p[i + 1]);
      const QVector3D m = (s + si).normalized();
      // c is the cosine of half the turn, and t / c keeps the band's width through the corner. A
      // right angle with t = 1 has c = 0.707 and an offset of 1.414; the floor of 0.25 stops sharp
      // turns at four times t.
      const float c = QVector3D::dotProduct(m, s / t);
      const float scale = t / std::max(c, 0.25f);
      strip.push_back(p[i] + scale * m);
      strip.push_back(p[i] - scale * m);
      s = si;
   }
   strip.push_back(p[k] + s);
   strip.push_back(p[k] - s);
   if (caps) {
      // Caps reach half a width beyond the end point, on the last segment's direction.
      const QVector3D d = (p[k] - p[k - 1]).normalized();
      strip.push_back(p[k] + s + t * d);
      strip.push_back(p[k] - s + t * d);
   }
   SetPen(pen);
   const std::size_t n = strip.size();
   for (std::size_t j = 0; j < n; ++j) {
      const auto& tex = GetTex(j, n, caps);
      Append(j, {strip[j].x(), strip[j].y(), strip[j].z(), tex[0], tex[1]});
   }
}

void Lines::AddSphere(const std::vector<map::Coordinate2D>& points, float width, const QRectF& pen, bool caps)
{
   if (pen.width() <= 0 || pen.height() <= 0) {
      return;
   }
   const std::vector<map::Coordinate2D> strip = m_sphere.Triangulate(points, width, caps);
   SetPen(pen);
   const std::size_t n = strip.size();
   for (std::size_t k = 0; k < n; ++k) {
      const auto& t = GetTex(k, n, caps);
      const QVector3D q = OnSphere(strip[k]);
      Append(k, {q.x(), q.y(), q.z(), t[0], t[1]});
   }
}

void Lines::AddSpherePoint(const map::Coordinate2D& point, float size, const QRectF& pen)
{
   const map::FlatEarth flat(point);
   const float h = size * map::EarthRadius / 2;
   const auto x = static_cast<float>(pen.x());
   const auto y = static_cast<float>(pen.y());
   const auto w = static_cast<float>(pen.width());
   const auto ph = static_cast<float>(pen.height());
   // Strip order: both left corners, then both right ones. The lower corners (-h) take y + ph, the
   // upper ones y, which keeps the image upright with north up.
   const struct
   {
      float fx, fy, u, v;
   } corners[4] = {{-h, -h, x, y + ph}, {-h, h, x, y}, {h, -h, x + w, y + ph}, {h, h, x + w, y}};
   for (std::size_t k = 0; k < 4; ++k) {
      const QVector3D q = OnSphere(flat.GetWGSFromFlat(corners[k].fx, corners[k].fy));
      Append(k, {q.x(), q.y(), q.z(), corners[k].u, corners[k].v});
   }
}

} // namespace opengl
