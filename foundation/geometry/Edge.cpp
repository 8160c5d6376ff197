/*
 * Answers where a point or a second edge lies relative to a directed edge. The tests rest on cross
 * products of coordinate differences: the difference of two int32 values needs 33 bits, so the
 * products are formed in Int128 and narrowed at the end, by saturation or to a bare sign. Crossing
 * points use 16.16 parameters; the yes-or-no test needs just orientation signs and bounding boxes,
 * without a division.
 */
#include "foundation/geometry/Edge.h"

#include "foundation/geometry/Wide.h"

#include <algorithm>
#include <utility>

namespace gui {

using detail::Int128;

void Edge::Swap() noexcept
{
   std::swap(p1, p2);
}

std::int64_t Edge::GetRelPos(const Point& p) const noexcept
{
   const Int128 v = Int128{std::int64_t{p.x} - p1.x} * (std::int64_t{p2.y} - p1.y)
                  - Int128{std::int64_t{p.y} - p1.y} * (std::int64_t{p2.x} - p1.x);
   return detail::SaturateToInt64(v);
}

int Edge::GetIntersection(const Edge& other, Point& out) const noexcept
{
   const std::int64_t x1 = p1.x;
   const std::int64_t y1 = p1.y;
   const std::int64_t dx1 = std::int64_t{p2.x} - x1;
   const std::int64_t dy1 = std::int64_t{p2.y} - y1;
   const std::int64_t dx2 = std::int64_t{other.p2.x} - other.p1.x;
   const std::int64_t dy2 = std::int64_t{other.p2.y} - other.p1.y;
   const std::int64_t ox = x1 - other.p1.x;
   const std::int64_t oy = y1 - other.p1.y;

   const Int128 den = Int128{dy2} * dx1 - Int128{dx2} * dy1;
   // Over den, numA gives the position along this edge and numB the one along the other, 0 at p1
   // and 1 at p2. For (0,0)-(10,0) against (5,-5)-(5,5), den is 100 and both numerators are 50, so
   // ua = ub = 32768, x becomes 5 and the result is 12.
   const Int128 numA = Int128{dx2} * oy - Int128{dy2} * ox;
   const Int128 numB = Int128{dx1} * oy - Int128{dy1} * ox;
   if (den == 0) {
      out = {};
      return (numA == 0 && numB == 0) ? Coincident : Parallel;
   }
   constexpr Int128 One = 65536;
   const Int128 ua = numA * One / den;
   const Int128 ub = numB * One / den;
   // Arithmetic shift: floor of the rounded 16.16 product.
   out.x = detail::SaturateToInt32(x1 + ((dx1 * ua + 32768) >> 16));
   out.y = detail::SaturateToInt32(y1 + ((dy1 * ua + 32768) >> 16));
   int result = 0;
   if (ua >= 0 && ua <= One) {
      result |= OnThis;
   }
   if (ub >= 0 && ub <= One) {
      result |= OnOther;
   }
   return result;
}

namespace {

int Orientation(const Point& p, const Point& q, const Point& r) noexcept
{
   return detail::Sign(Int128{std::int64_t{q.y} - p.y} * (std::int64_t{r.x} - q.x)
                       - Int128{std::int64_t{q.x} - p.x} * (std::int64_t{r.y} - q.y));
}

// q within the bounding box of segment p-r.
bool OnSegmentBox(const Point& p, const Point& q, const Point& r) noexcept
{
   return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y
       && q.y <= std::max(p.y, r.y);
}

} // namespace

bool Edge::IsIntersection(const Edge& other) const noexcept
{
   const Point& a1 = p1;
   const Point& b1 = p2;
   const Point& a2 = other.p1;
   const Point& b2 = other.p2;
   const int o1 = Orientation(a1, b1, a2);
   const int o2 = Orientation(a1, b1, b2);
   const int o3 = Orientation(a2, b2, a1);
   const int o4 = Orientation(a2, b2, b1);
   if (o1 != o2 && o3 != o4) {
      return true;
   }
   // A zero orientation puts an end on the other edge's line, perhaps beyond the segment; the box
   // test settles that.
   return (o1 == 0 && OnSegmentBox(a1, a2, b1)) || (o2 == 0 && OnSegmentBox(a1, b2, b1))
       || (o3 == 0 && OnSegmentBox(a2, a1, b2)) || (o4 == 0 && OnSegmentBox(a2, b1, b2));
}

} // namespace gui
