/*
 * Builds, transforms, queries and stores lists of integer points. The ring queries walk the list
 * with a pointer to the previous point that starts at the last one, so the closing edge is handled
 * without a special case. Exact decisions such as side, collinearity and area use 128-bit
 * integers, while curves and projections onto edges use single-precision floats and then go back
 * to integers. The direction of the points matters to several results: it sets the sign of the
 * area and which border points count as inside.
 */
#include "foundation/geometry/Polygon.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/geometry/Wide.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace gui {

using detail::Int128;

namespace {

constexpr float Pi = 3.1415927f;
// An arc of more steps than this is a wild sweep; the cap keeps it finite.
constexpr std::int32_t MaxArcSteps = 1000000;

// Zero cross product of the corner prev -> p -> next.
bool IsCollinear(const Point& prev, const Point& p, const Point& next) noexcept
{
   // A coordinate difference can reach 2^32 - 1, so a product can exceed int64 and needs the wide
   // type. The test also holds when p equals a neighbour, because one edge then has no length.
   return Int128{std::int64_t{p.x} - prev.x} * (std::int64_t{next.y} - p.y)
       == Int128{std::int64_t{p.y} - prev.y} * (std::int64_t{next.x} - p.x);
}

// The ring turns back on itself at p: collinear edges in opposite directions.
bool DoublesBack(const Point& prev, const Point& p, const Point& next) noexcept
{
   if (!IsCollinear(prev, p, next)) {
      return false;
   }
   const Int128 dot = Int128{std::int64_t{p.x} - prev.x} * (std::int64_t{next.x} - p.x)
                    + Int128{std::int64_t{p.y} - prev.y} * (std::int64_t{next.y} - p.y);
   // With the edges on one line, a negative dot product means opposite directions. A repeated
   // point gives 0 and so does not count as turning back.
   return dot < 0;
}

std::int64_t Distance2(const Point& a, const Point& b) noexcept
{
   const Int128 dx = std::int64_t{a.x} - b.x;
   const Int128 dy = std::int64_t{a.y} - b.y;
   // Two squared differences can add up to nearly 2^65, hence the saturation on the way back to
   // int64.
   return detail::SaturateToInt64(dx * dx + dy * dy);
}

} // namespace

Polygon::Polygon(const std::int32_t* x, const std::int32_t* y, std::size_t count)
{
   m_points.reserve(count);
   for (std::size_t i = 0; i < count; ++i) {
      m_points.emplace_back(x[i], y[i]);
   }
}

Polygon::Polygon(const Rect& rect)
   : m_points{{rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}, {rect.right, rect.top}}
{
}

bool Polygon::Append(const Point& p, bool skip)
{
   if (skip && !m_points.empty() && m_points.back() == p) {
      return false;
   }
   m_points.push_back(p);
   return true;
}

void Polygon::Reverse()
{
   std::reverse(m_points.begin(), m_points.end());
}

void Polygon::Translate(const Point& offset) noexcept
{
   for (Point& p : m_points) {
      p += offset;
   }
}

void Polygon::Rotate(const Point& center, float angle) noexcept
{
   for (Point& p : m_points) {
      p.Rotate(center, angle);
   }
}

Edge Polygon::GetEdge(std::size_t i) const
{
   // Needs a non-empty polygon, since the modulus is the count. The last index gives the closing
   // edge, and a single point gives an edge from that point to itself.
   return {m_points[i], m_points[(i + 1) % m_points.size()]};
}

bool Polygon::IsInside(const Point& p) const noexcept
{
   if (m_points.empty()) {
      return false;
   }
   int winding = 0;
   const Point* prev = &m_points.back();
   for (const Point& cur : m_points) {
      const Int128 l = Int128{std::int64_t{cur.x} - prev->x} * (std::int64_t{p.y} - prev->y)
                     - Int128{std::int64_t{p.x} - prev->x} * (std::int64_t{cur.y} - prev->y);
      // Counts edges that cross the row of p to its right: downward ones add one, upward ones
      // subtract one. The half-open y range gives a corner shared by two downward edges to just
      // one of them, so it is not counted twice, and horizontal edges never count. For p = (0, 5)
      // and the edge (10, 0) to (10, 10), l is 100 and the winding rises; for p = (10, 5), l is 0
      // and it does not.
      if (prev->y <= p.y && p.y < cur.y && l > 0) {
         ++winding;
      } else if (cur.y <= p.y && p.y < prev->y && l < 0) {
         --winding;
      }
      prev = &cur;
   }
   return winding != 0;
}

bool Polygon::IsInside(const Polygon& polygon) const noexcept
{
   // Only the points are tested, not the edges between them, so with a concave outline an edge may
   // leave it although the answer is true.
   return std::all_of(polygon.begin(), polygon.end(), [this](const Point& p) { return IsInside(p); });
}

Point Polygon::GetNearestPoint(const Point& p, std::int64_t* distance2) const noexcept
{
   if (m_points.empty()) {
      if (distance2 != nullptr) {
         *distance2 = std::numeric_limits<std::int64_t>::max();
      }
      return p;
   }
   Point best = m_points.back();
   std::int64_t bestD = Distance2(p, best);
   const Point* prev = &m_points.back();
   for (const Point& cur : m_points) {
      const std::int64_t ex = std::int64_t{cur.x} - prev->x;
      const std::int64_t ey = std::int64_t{cur.y} - prev->y;
      const std::int64_t px = std::int64_t{p.x} - prev->x;
      const std::int64_t py = std::int64_t{p.y} - prev->y;
      const Int128 t = Int128{px} * ex + Int128{py} * ey;
      const Int128 len2 = Int128{ex} * ex + Int128{ey} * ey;
      // The foot of the perpendicular lies strictly within the edge. For the edge (0, 0) to (10,
      // 0) and p = (3, 4), t = 30, len2 = 100 and c = -40, so the squared distance is 1600 / 100 =
      // 16 and the foot is (3, 0). The distance belongs to the foot before its coordinates are
      // truncated. An edge without length has len2 = 0 and takes the other branch, which avoids
      // dividing by zero.
      if (t > 0 && t < len2) {
         const Int128 c = Int128{px} * ey - Int128{ex} * py;
         const float fc = static_cast<float>(c);
         const float fl = static_cast<float>(len2);
         const float d = fc * fc / fl;
         const std::int64_t cand = d >= 9.2e18f ? std::numeric_limits<std::int64_t>::max()
                                                : static_cast<std::int64_t>(d);
         if (cand < bestD) {
            bestD = cand;
            const float ft = static_cast<float>(t);
            best = {static_cast<std::int32_t>(prev->x + std::int64_t{TruncateToInt(static_cast<float>(ex) * ft / fl)}),
                    static_cast<std::int32_t>(prev->y + std::int64_t{TruncateToInt(static_cast<float>(ey) * ft / fl)})};
         }
      } else {
         // Testing the end point is enough, as the start was the end of the edge before. If that
         // edge had its foot inside, the foot was at least as near as the shared corner.
         const std::int64_t d = Distance2(p, cur);
         if (d < bestD) {
            bestD = d;
            best = cur;
         }
      }
      prev = &cur;
   }
   if (distance2 != nullptr) {
      *distance2 = bestD;
   }
   return best;
}

void Polygon::RemoveColinearPoints()
{
   if (m_points.size() < 3) {
      return;
   }
   std::size_t i = 0;
   while (i < m_points.size() && m_points.size() > 2) {
      const std::size_t n = m_points.size();
      const Point& prev = m_points[(i + n - 1) % n];
      const Point& next = m_points[(i + 1) % n];
      // After an erase, i stays put because the next point has moved into its place. Duplicates
      // and the tips of spikes go too, as both have a zero cross product. The references into the
      // vector must not be used after the erase.
      if (IsCollinear(prev, m_points[i], next)) {
         m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
         ++i;
      }
   }
}

bool Polygon::IsSelfIntersecting() const noexcept
{
   const std::size_t n = m_points.size();
   if (n <= 2) {
      return true;
   }
   if (n == 3) {
      return IsCollinear(m_points[0], m_points[1], m_points[2]);
   }
   // Neighbouring edges always share a corner, so they are checked only for turning back on
   // themselves. Point 0 is checked here; the loop covers points 1 to n - 1, wrapping round for
   // the last.
   if (DoublesBack(m_points[n - 1], m_points[0], m_points[1])) {
      return true;
   }
   for (std::size_t i = 0; i + 1 < n; ++i) {
      if (DoublesBack(m_points[i], m_points[i + 1], m_points[(i + 2) % n])) {
         return true;
      }
      const Edge e = GetEdge(i);
      // Starting at i + 2 skips the neighbour and tests each remaining pair once.
      for (std::size_t j = i + 2; j < n; ++j) {
         if (i == 0 && j == n - 1) {
            continue; // they share point 0
         }
         if (e.IsIntersection(GetEdge(j))) {
            return true;
         }
      }
   }
   return false;
}

void Polygon::SetRect(const Rect& rect)
{
   m_points = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
}

void Polygon::SetEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry)
{
   // The offsets are 16-bit.
   rx = std::clamp(rx, 0, 32767);
   ry = std::clamp(ry, 0, 32767);
   // The number of points grows with the square root of the larger radius: 100 gives q = 7, e = 8
   // and 32 points. A radius of 0 still gives e = 1, so the four axis points exist and the step is
   // finite.
   const std::int32_t q = TruncateToInt(std::sqrt(static_cast<float>(std::max(rx, ry))) * 0.7853982f);
   const std::size_t e = static_cast<std::size_t>(q) + 1;
   m_points.assign(4 * e, Point{});
   m_points[0] = {cx + rx, cy};
   m_points[e] = {cx, cy - ry};
   m_points[2 * e] = {cx - rx, cy};
   m_points[3 * e] = {cx, cy + ry};
   const float step = 1.5707964f / static_cast<float>(e);
   for (std::size_t i = 1; i <= static_cast<std::size_t>(q); ++i) {
      const float a = static_cast<float>(i) * step;
      const auto dx = static_cast<std::int16_t>(TruncateToInt(std::cos(a) * static_cast<float>(rx) + 0.5f));
      const auto dy = static_cast<std::int16_t>(TruncateToInt(std::sin(a) * static_cast<float>(ry) + 0.5f));
      // One computed offset is mirrored into all four quarters. As i runs from 1 to e - 1, these
      // indices never touch the axis points at 0, e, 2e and 3e.
      m_points[i] = {cx + dx, cy - dy};
      m_points[2 * e - i] = {cx - dx, cy - dy};
      m_points[2 * e + i] = {cx - dx, cy + dy};
      m_points[4 * e - i] = {cx + dx, cy + dy};
   }
}

void Polygon::SetArrow(const Point& tip, float angle, std::int32_t length, std::int32_t width, std::int32_t notch)
{
   const std::int32_t half = width / 2;
   // The arrow is laid out with its tip at the origin, pointing toward +x. Length 10, width 6 and
   // notch 3 give (0, 0), (-10, -3), (-7, 0), (-10, 3). Moving it first and then turning it about
   // the tip leaves the tip exactly in place.
   m_points = {{0, 0}, {-length, -half}, {notch - length, 0}, {-length, half}};
   Translate(tip);
   Rotate(tip, angle);
}

void Polygon::AppendArc(const Point& center, std::int32_t radius, float startDeg, float sweepDeg, bool includeFirst,
                        bool includeLast)
{
   if (sweepDeg == 0) {
      return;
   }
   const float s = sweepDeg * Pi / 180.0f;
   const float a0 = startDeg * Pi / 180.0f;
   const float root = std::sqrt(static_cast<float>(std::max(radius, 0)));
   // The cap is applied before adding 1, so a saturated step count cannot overflow, and n is at
   // least 1 for the division below. Radius 100 and a sweep of 90 degrees give 15 + 1 = 16 steps,
   // that is 17 points with both ends.
   const std::int32_t n = std::min(TruncateToInt(std::fabs(s) * root), MaxArcSteps) + 1;
   const std::int32_t first = includeFirst ? 0 : 1;
   const std::int32_t last = includeLast ? n : n - 1;
   const float cx = static_cast<float>(center.x);
   const float cy = static_cast<float>(center.y);
   const float r = static_cast<float>(radius);
   m_points.reserve(m_points.size() + static_cast<std::size_t>(std::max(last - first + 1, 0)));
   for (std::int32_t i = first; i <= last; ++i) {
      const float a = a0 + static_cast<float>(i) * s / static_cast<float>(n);
      m_points.emplace_back(RoundHalfUp(cx + r * std::cos(a)), RoundHalfUp(cy - r * std::sin(a)));
   }
}

bool Polygon::Write(file::AbstractFile& f) const
{
   bool ok = file::Write(f, RecordVersion);
   // The write stands before && so that it still runs after an earlier failure; ok only collects
   // the result.
   ok = file::Write(f, static_cast<std::uint32_t>(m_points.size())) && ok;
   for (const Point& p : m_points) {
      ok = p.Write(f) && ok;
   }
   return ok;
}

bool Polygon::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("Polygon", RecordVersion) == 0) {
      return false;
   }
   std::uint32_t count = 0;
   if (!file::Read(f, count)) {
      return false;
   }
   // Eight bytes a point: a count beyond the data left is damage.
   if (std::uint64_t{count} * 8 > f.GetRemaining()) {
      TARVO_WARN(foundation, "Polygon: {} points do not fit the {} bytes left.", count, f.GetRemaining());
      f.SetFailed();
      return false;
   }
   // Allocated only after the count was checked against the data left, and moved into the member
   // once each point has been read, so a failure keeps the old content.
   std::vector<Point> points(count);
   for (Point& p : points) {
      if (!p.Read(f)) {
         return false;
      }
   }
   m_points = std::move(points);
   return true;
}

void Polygon::Dump(std::size_t maxCount) const
{
   TARVO_LOG(foundation, "Polygon: Count = {}", static_cast<int>(m_points.size()));
   // All or nothing: above maxCount no point is listed, not even the first ones.
   if (m_points.size() > maxCount) {
      TARVO_WARN(foundation, "Too many points ...");
      return;
   }
   for (std::size_t i = 0; i < m_points.size(); ++i) {
      TARVO_LOG(foundation, "   {}: {}, {}", static_cast<int>(i + 1), m_points[i].x, m_points[i].y);
   }
}

Rect GetBoundingBox(std::span<const Point> points) noexcept
{
   if (points.empty()) {
      return Rect::Null();
   }
   // Starts from the first point because Union would treat the corners of a null rectangle as real
   // and pull in the origin.
   Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
   for (std::size_t i = 1; i < points.size(); ++i) {
      r.Union(points[i]);
   }
   return r;
}

std::int64_t GetArea(std::span<const Point> points) noexcept
{
   if (points.empty()) {
      return 0;
   }
   Int128 sum = 0;
   const Point* prev = &points.back();
   for (const Point& cur : points) {
      // For the clockwise square (0, 0), (10, 0), (10, 10), (0, 10) the terms add up to 200 and
      // the area is 100; reversing the points gives -100.
      sum += Int128{prev->x} * cur.y - Int128{prev->y} * cur.x;
      prev = &cur;
   }
   return detail::SaturateToInt64(sum / 2);
}

} // namespace gui
