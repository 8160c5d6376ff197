/*
 * Cuts integer segments, polylines and polygons to a rectangle, and offers a floating-point
 * variant that yields a parameter range instead of points. The segment clip sorts both ends by
 * position code, rejects what it can early, then moves the ends onto the borders. ClipPolyline
 * joins the results of that segment clip into pieces, while the polygon clip cuts against the four
 * edges in turn, each pass working on the output of the one before.
 */
#include "foundation/geometry/Clip.h"

#include <algorithm>
#include <cstdint>

namespace gui {

namespace {

// a + (b - a) * (side - c) / (d - c) in single precision: the product, then
// the quotient, then the sum; rounded halves up.
std::int32_t Interpolate(std::int32_t a, std::int32_t b, std::int32_t side, std::int32_t c, std::int32_t d) noexcept
{
   // Differences are taken in 64 bits because two distant 32-bit coordinates would overflow. c and
   // d must differ, as they form the divisor. With a = 0, b = 10, side = 5, c = 0, d = 20 this is
   // 50 / 20 = 2.5, rounded to 3.
   const float num = static_cast<float>(std::int64_t{b} - a) * static_cast<float>(std::int64_t{side} - c);
   return RoundHalfUp(num / static_cast<float>(std::int64_t{d} - c) + static_cast<float>(a));
}

} // namespace

int Clipper::ComputePosCode(const Point& p) const noexcept
{
   int code = 0;
   if (p.x < m_rect.left) {
      code |= Left;
   } else if (p.x > m_rect.right) {
      code |= Right;
   }
   if (p.y > m_rect.bottom) {
      code |= Bottom;
   } else if (p.y < m_rect.top) {
      code |= Top;
   }
   return code;
}

bool Clipper::TestIntersectionLeft(const Point& p1, const Point& p2) const noexcept
{
   const std::int32_t yv = Interpolate(p1.y, p2.y, m_rect.left, p1.x, p2.x);
   return m_rect.top <= yv && yv <= m_rect.bottom;
}

bool Clipper::TestIntersectionRight(const Point& p1, const Point& p2) const noexcept
{
   const std::int32_t yv = Interpolate(p1.y, p2.y, m_rect.right, p1.x, p2.x);
   return m_rect.top <= yv && yv <= m_rect.bottom;
}

bool Clipper::TestIntersectionBottom(const Point& p1, const Point& p2) const noexcept
{
   const std::int32_t xv = Interpolate(p1.x, p2.x, m_rect.bottom, p1.y, p2.y);
   return m_rect.left <= xv && xv <= m_rect.right;
}

bool Clipper::TestIntersectionTop(const Point& p1, const Point& p2) const noexcept
{
   const std::int32_t xv = Interpolate(p1.x, p2.x, m_rect.top, p1.y, p2.y);
   return m_rect.left <= xv && xv <= m_rect.right;
}

bool Clipper::PassesSideTests(const Point& p1, const Point& p2, int code) const noexcept
{
   // The two codes share no bit here, so the union names the sides that the ends lie beyond. 3
   // (left and right) and 12 (bottom and top) must cross the rectangle. 5 (left and bottom) may
   // pass outside the corner, so the crossing with the bottom side decides.
   switch (code) {
   case 3:
   case 12: return true;
   case 5:
   case 6: return TestIntersectionBottom(p1, p2);
   case 9:
   case 10: return TestIntersectionTop(p1, p2);
   case 7:
   case 11: return TestIntersectionLeft(p1, p2) || TestIntersectionRight(p1, p2);
   case 13:
   case 14: return TestIntersectionBottom(p1, p2) || TestIntersectionTop(p1, p2);
   case 15:
      return TestIntersectionLeft(p1, p2) || TestIntersectionRight(p1, p2) || TestIntersectionBottom(p1, p2)
          || TestIntersectionTop(p1, p2);
   default: return true;
   }
}

bool Clipper::Clip(const Point& p1, const Point& p2, Point& out1, Point& out2) const noexcept
{
   out1 = p1;
   out2 = p2;
   int c1 = ComputePosCode(out1);
   int c2 = ComputePosCode(out2);
   if ((c1 | c2) == 0) {
      return true;
   }
   // Both ends lie beyond the same side, so nothing between them can reach the rectangle.
   if ((c1 & c2) != 0) {
      return false;
   }
   if (c1 != 0 && c2 != 0 && !PassesSideTests(p1, p2, c1 | c2)) {
      return false;
   }
   // Each round moves one end onto one border. An end beyond a corner may need two moves, so two
   // such ends take four rounds and the fifth only gives the verdict.
   for (int step = 0; step < 5; ++step) {
      if ((c1 | c2) == 0) {
         return true;
      }
      if ((c1 & c2) != 0) {
         return false;
      }
      const bool first = c1 != 0;
      const int code = first ? c1 : c2;
      Point moved;
      // The other end lacks the bit handled here, or the shared-bit test would have returned; the
      // ends therefore differ along that axis and Interpolate has a non-zero divisor.
      if ((code & Top) != 0) {
         moved = {Interpolate(out1.x, out2.x, m_rect.top, out1.y, out2.y), m_rect.top};
      } else if ((code & Bottom) != 0) {
         moved = {Interpolate(out1.x, out2.x, m_rect.bottom, out1.y, out2.y), m_rect.bottom};
      } else if ((code & Right) != 0) {
         moved = {m_rect.right, Interpolate(out1.y, out2.y, m_rect.right, out1.x, out2.x)};
      } else {
         moved = {m_rect.left, Interpolate(out1.y, out2.y, m_rect.left, out1.x, out2.x)};
      }
      if (first) {
         out1 = moved;
         c1 = ComputePosCode(out1);
      } else {
         out2 = moved;
         c2 = ComputePosCode(out2);
      }
   }
   return false;
}

bool Clipper::Clip(const Polygon& polygon, Polygon& output) const
{
   // output must not be the same object as polygon, since it is emptied before polygon is read.
   output.Clear();
   // An empty rectangle (the null one included) holds nothing; without this
   // the side passes of the null rectangle would keep a 2 x 2 square.
   if (m_rect.right < m_rect.left || m_rect.bottom < m_rect.top) {
      return false;
   }
   output = polygon;
   Polygon input;
   for (int side = 0; side < 4 && !output.IsEmpty(); ++side) {
      const Edge edge = m_rect.GetEdge(side);
      std::swap(input, output);
      output.Clear();
      // Starting from the last point makes the closing edge the first one tested. prev points into
      // input, which must stay unchanged during the pass.
      const Point* prev = &input.GetPoints().back();
      bool prevInside = edge.GetRelPos(*prev) >= 0;
      for (const Point& cur : input) {
         const bool curInside = edge.GetRelPos(cur) >= 0;
         // The crossing goes in before the current point to keep the outline in order; an edge
         // that leaves adds the crossing alone.
         if (curInside != prevInside) {
            Point crossing;
            edge.GetIntersection(Edge{*prev, cur}, crossing);
            output.Append(crossing, true);
         }
         if (curInside) {
            output.Append(cur, true);
         }
         prev = &cur;
         prevInside = curInside;
      }
   }
   return output.GetCount() > 2;
}

std::vector<Polygon> Clipper::ClipPolyline(const Polygon& polyline) const
{
   std::vector<Polygon> pieces;
   if (polyline.GetCount() < 2) {
      return pieces;
   }
   Polygon piece;
   for (std::size_t i = 1; i < polyline.GetCount(); ++i) {
      Point out1;
      Point out2;
      if (!Clip(polyline[i - 1], polyline[i], out1, out2)) {
         continue;
      }
      if (piece.IsEmpty()) {
         piece.Append(out1);
      }
      piece.Append(out2);
      // A moved end means the polyline left the rectangle, so the piece ends here and the next
      // visible segment opens a new one at its own out1. In a rectangle from 0 to 10 both ways,
      // (5,5), (15,5), (15,8), (5,8) gives the pieces (5,5)-(10,5) and (10,8)-(5,8).
      if (out2 != polyline[i]) {
         pieces.push_back(std::move(piece));
         piece = Polygon{};
      }
   }
   if (!piece.IsEmpty()) {
      pieces.push_back(std::move(piece));
   }
   return pieces;
}

} // namespace gui

namespace geometry {

bool ClipSegmentRange(double x, double y, double dx, double dy, double left, double right, double low, double high,
                      double& t0, double& t1) noexcept
{
   t0 = 0.0;
   t1 = 1.0;
   const double p[4] = {-dx, dx, -dy, dy};
   const double q[4] = {x - left, right - x, y - low, high - y};
   for (int i = 0; i < 4; ++i) {
      // The segment runs parallel to this border: it is either wholly beyond it or not limited by
      // it, and dividing by p[i] is impossible.
      if (p[i] == 0.0) {
         if (q[i] < 0.0) {
            return false;
         }
         continue;
      }
      const double r = q[i] / p[i];
      // A negative p enters across the border and raises t0, a positive one leaves and lowers t1.
      // For x = -5, dx = 20 and a box from 0 to 10, the range becomes 0.25 to 0.75.
      if (p[i] < 0.0) {
         t0 = std::max(t0, r);
      } else {
         t1 = std::min(t1, r);
      }
      // Equal values pass, so a segment that touches the box in one point still counts.
      if (t0 > t1) {
         return false;
      }
   }
   return true;
}

} // namespace geometry
