/*
 * Widens a polyline into the points of one triangle strip, in the plane or on the sphere.
 * Consecutive repeats are dropped, AppendStart lays the first pair, inner points add their
 * corners, and AppendEnd closes the strip. The corner code is shared: callers set m_halfWidth,
 * call TriangulatePolylineVertex2D::Triangulate, then copy the first m_count entries of m_points
 * before the next call overwrites them. Pairs across the line go out with the +n side first;
 * changing that in one place would twist the strip.
 */
#include "gl/TriangulatePolyline.h"

#include "mapdata/geo/FlatEarth.h"

#include <cmath>

namespace opengl {

namespace {

// The points without consecutive repeats, whose directions would divide by zero.
template <typename P>
std::vector<P> WithoutRepeats(const std::vector<P>& points)
{
   std::vector<P> out;
   out.reserve(points.size());
   for (const P& p : points) {
      if (out.empty() || !(out.back() == p)) {
         out.push_back(p);
      }
   }
   return out;
}

struct Segment
{
   Point2D u; // unit direction
   Point2D n; // normal scaled to the half width
};

Segment GetSegment(const Point2D& a, const Point2D& b, float t)
{
   const Point2D d = b - a;
   const Point2D u = d / d.GetLength();
   return {u, u.GetNormal() * t};
}

// Start of a strip: the cap behind a, then a +- n.
template <typename Out>
void AppendStart(const Point2D& a, const Segment& s, float t, bool caps, Out&& out)
{
   if (caps) {
      out(a + s.n - s.u * t);
      out(a - s.n - s.u * t);
   }
   out(a + s.n);
   out(a - s.n);
}

template <typename Out>
void AppendEnd(const Point2D& b, const Segment& s, float t, bool caps, Out&& out)
{
   out(b + s.n);
   out(b - s.n);
   if (caps) {
      out(b + s.n + s.u * t);
      out(b - s.n + s.u * t);
   }
}

} // namespace

// Adds the corner at V and then the pair across the line at N; the points at P are already in the
// strip. V must differ from both P and N, since both directions are divided by their lengths.
void TriangulatePolylineVertex2D::Triangulate(const Point2D& P, const Point2D& V, const Point2D& N)
{
   const float t = m_halfWidth;
   m_count = -1;
   const Point2D d1 = V - P;
   const float e = d1.GetLength();
   const Point2D u1 = d1 / e;
   const Point2D d2 = N - V;
   const float u = d2.GetLength();
   const Point2D u2 = d2 / u;
   const Point2D g = u2.GetNormal() * t;
   auto& r = m_points;
   if (u1 == u2) {
      r[0] = N + g;
      r[1] = N - g;
      m_count = 2;
      return;
   }
   const Point2D diff = u1 - u2;
   const Point2D b = diff / diff.GetLength();
   const float I = u1.Dot(b);
   // Nearly a full reversal: s would approach 0 and L grow without bound. The line gets a square
   // end at V instead, and the repeated point makes empty triangles that swap the strip's sides
   // for the way back. These seven points are the most a corner writes.
   if (std::fabs(1 - I) < 1e-4f) {
      const Point2D tip = V + b * t;
      r[0] = tip - g;
      r[1] = r[2] = r[3] = tip + g;
      r[4] = tip - g;
      r[5] = N + g;
      r[6] = N - g;
      m_count = 7;
      return;
   }
   const float s = std::sqrt(1 - I * I);
   const float L = t / s;
   const Point2D Mo = V + b * L;
   const Point2D Mi = V - b * L;
   const float q = d1.x * (N.y - P.y) - d1.y * (N.x - P.x);
   Point2D R;
   Point2D S;
   // R and S cut the outer corner on the incoming and the outgoing edge. Up to a turn of 120
   // degrees the cut lies L / 2 from V; in sharper turns that would exceed t, so the cut is held
   // at t.
   if (s >= 0.5f) {
      const float U = L / (2 * I);
      S = V + u1 * U;
      R = V - u2 * U;
   } else {
      const Point2D Q0 = V + b * t;
      const Point2D p{b.y, -b.x};
      const Point2D X = q < 0 ? N + g : N - g;
      const Point2D m = u2.GetNormal();
      const float U = m.Dot(X - Q0) / m.Dot(p);
      S = Q0 + p * U;
      R = Q0 - p * U;
   }
   // Turns below about 67 degrees keep the pointed corner Mo, for there L is under 1.2 * t.
   const bool bevel = L >= 1.2f * t;
   int k = 0;
   if (L * I > e && L * I > u) {
      const Point2D A = V - b * (e / I);
      const Point2D B = V - b * (u / I);
      const Point2D F = e < u ? B : A;
      if (q < 0) {
         if (bevel) {
            r[k++] = R, r[k++] = F, r[k++] = S, r[k++] = B;
         } else {
            r[k++] = Mo, r[k++] = B;
         }
      } else if (bevel) {
         r[k++] = A, r[k++] = R, r[k++] = F, r[k++] = S;
      } else {
         r[k++] = A, r[k++] = Mo;
      }
   } else if (q >= 0) {
      if (bevel) {
         r[k++] = Mi, r[k++] = R, r[k++] = Mi, r[k++] = S;
      } else {
         r[k++] = Mi, r[k++] = Mo;
      }
   } else if (bevel) {
      r[k++] = R, r[k++] = Mi, r[k++] = S, r[k++] = Mi;
   } else {
      r[k++] = Mo, r[k++] = Mi;
   }
   r[k++] = N + g;
   r[k++] = N - g;
   m_count = k;
}

std::vector<Point2D> TriangulatePolyline2D::Triangulate(const std::vector<Point2D>& input, float width, bool caps)
{
   const std::vector<Point2D> p = WithoutRepeats(input);
   std::vector<Point2D> out;
   if (p.size() < 2) {
      return out;
   }
   const std::size_t k = p.size() - 1;
   out.reserve(6 * p.size() - 6);
   const float t = width / 2;
   m_halfWidth = t;
   const auto push = [&out](const Point2D& q) { out.push_back(q); };
   AppendStart(p[0], GetSegment(p[0], p[1], t), t, caps, push);
   Point2D previous = p[0];
   for (std::size_t i = 1; i < k; ++i) {
      const Point2D middle = (p[i] + p[i + 1]) * 0.5f;
      TriangulatePolylineVertex2D::Triangulate(previous, p[i], middle);
      for (int c = 0; c < m_count; ++c) {
         out.push_back(m_points[static_cast<std::size_t>(c)]);
      }
      previous = middle;
   }
   // The last corner's pair, at the middle of the final segment, is not needed, as AppendEnd
   // continues the same edges. With only two points no corner ran, and the start pair must stay.
   if (k >= 2) {
      out.resize(out.size() - 2);
   }
   AppendEnd(p[k], GetSegment(p[k - 1], p[k], t), t, caps, push);
   return out;
}

std::vector<map::Coordinate2D> TriangulateSpherePolyline::Triangulate(const std::vector<map::Coordinate2D>& input,
                                                                      float width, bool caps)
{
   const std::vector<map::Coordinate2D> c = WithoutRepeats(input);
   std::vector<map::Coordinate2D> out;
   if (c.size() < 2) {
      return out;
   }
   const std::size_t k = c.size() - 1;
   out.reserve(6 * c.size() - 6);
   const float t = width * map::EarthRadius * 0.5f;
   m_halfWidth = t;
   map::FlatEarth flat(c[0]);
   const auto project = [&flat](const map::Coordinate2D& q) {
      const auto f = flat.GetFlatFromWGS(q.longitude, q.latitude);
      return Point2D{f.x, f.y};
   };
   // Converts with the plane's present origin, so a corner's points must go out before the next
   // SetOrigin.
   const auto back = [&flat, &out](const Point2D& q) { out.push_back(flat.GetWGSFromFlat(q.x, q.y)); };

   const Point2D first = project(c[1]);
   // A segment shorter than float resolution in metres has no direction.
   if (first == Point2D{}) {
      return {};
   }
   AppendStart(Point2D{}, GetSegment(Point2D{}, first, t), t, caps, back);
   for (std::size_t i = 1; i < k; ++i) {
      flat.SetOrigin(c[i].longitude, c[i].latitude);
      const map::Coordinate2D mid{(c[i].longitude + c[i + 1].longitude) / 2, (c[i].latitude + c[i + 1].latitude) / 2};
      const Point2D prev = project(c[i - 1]);
      const Point2D next = project(mid);
      if (prev == Point2D{} || next == Point2D{}) {
         continue;
      }
      TriangulatePolylineVertex2D::Triangulate(prev, Point2D{}, next);
      for (int n = 0; n < m_count; ++n) {
         back(m_points[static_cast<std::size_t>(n)]);
      }
   }
   if (k >= 2) {
      out.resize(out.size() - 2);
   }
   // The end is computed in a plane around the last point, so that point is (0, 0) and the
   // direction runs from the previous point towards it.
   flat.SetOrigin(c[k].longitude, c[k].latitude);
   const Point2D last = project(c[k - 1]);
   if (last == Point2D{}) {
      return out;
   }
   AppendEnd(Point2D{}, GetSegment(last, Point2D{}, t), t, caps, back);
   return out;
}

} // namespace opengl
