#pragma once

#include "foundation/geometry/Edge.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Rect.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace file {
class AbstractFile;
}

namespace gui {

// An ordered list of points. As a ring it closes from the last point back to
// the first (no point repeated to close it); the same type carries open
// polylines.
class Polygon
{
public:
   static constexpr std::uint16_t RecordVersion = 1;

   Polygon() = default;
   // Points (x[i], y[i]) for i < count.
   Polygon(const std::int32_t* x, const std::int32_t* y, std::size_t count);
   // The corners (left, top), (left, bottom), (right, bottom), (right, top):
   // counter-clockwise on the screen.
   explicit Polygon(const Rect& rect);
   explicit Polygon(std::vector<Point> points) : m_points(std::move(points)) {}

   friend bool operator==(const Polygon&, const Polygon&) = default;

   std::size_t GetCount() const noexcept { return m_points.size(); }
   bool IsEmpty() const noexcept { return m_points.empty(); }
   const std::vector<Point>& GetPoints() const noexcept { return m_points; }
   std::vector<Point>& GetPoints() noexcept { return m_points; }
   const Point& operator[](std::size_t i) const { return m_points[i]; }
   Point& operator[](std::size_t i) { return m_points[i]; }
   auto begin() const noexcept { return m_points.begin(); }
   auto end() const noexcept { return m_points.end(); }
   void Clear() noexcept { m_points.clear(); }
   void Reserve(std::size_t n) { m_points.reserve(n); }

   // With skip set, a point equal to the last one is not added (false).
   bool Append(const Point& p, bool skip = false);
   void Reverse();
   void Translate(const Point& offset) noexcept;
   void Rotate(const Point& center, float angle) noexcept;

   // From point i to point (i + 1) modulo the count.
   Edge GetEdge(std::size_t i) const;

   // Non-zero winding; false for an empty polygon. On a clockwise square a
   // point on the left side is inside and one on the right side outside.
   bool IsInside(const Point& p) const noexcept;
   // Every point of the given polygon inside this one (true when empty).
   bool IsInside(const Polygon& polygon) const noexcept;

   // The point of the closed outline nearest to p; the squared distance
   // through distance2 when given. An empty polygon gives p itself with the
   // largest int64 as distance (nothing is near).
   Point GetNearestPoint(const Point& p, std::int64_t* distance2 = nullptr) const noexcept;

   // One forward pass erasing points on the line of their neighbours.
   void RemoveColinearPoints();
   bool IsSelfIntersecting() const noexcept;

   // Shape builders replacing the content.
   // (left, top), (right, top), (right, bottom), (left, bottom): clockwise.
   void SetRect(const Rect& rect);
   // 4 (q + 1) points counter-clockwise from the rightmost one; radii up to
   // 32767.
   void SetEllipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry);
   void SetEllipse(const Point& center, std::int32_t rx, std::int32_t ry) { SetEllipse(center.x, center.y, rx, ry); }
   // An arrow pointing along angle (radians, 0 toward +x) with its tip at tip.
   void SetArrow(const Point& tip, float angle, std::int32_t length, std::int32_t width, std::int32_t notch);
   // Appends an arc; angles in degrees, 0 toward +x, a positive sweep runs
   // counter-clockwise on the screen. No duplicate check.
   void AppendArc(const Point& center, std::int32_t radius, float startDeg, float sweepDeg, bool includeFirst = true,
                  bool includeLast = true);

   // Record: uint16 version 1, uint32 count, the points. Read leaves the
   // polygon unchanged and returns false for a bad version, a count beyond
   // the data left or a short read.
   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);

   // Writes the points to standard error (at most maxCount).
   void Dump(std::size_t maxCount) const;

private:
   std::vector<Point> m_points;
};

// The rectangle around the points; the null rectangle for an empty list.
Rect GetBoundingBox(std::span<const Point> points) noexcept;
inline Rect GetBoundingBox(const Polygon& polygon) noexcept
{
   return GetBoundingBox(polygon.GetPoints());
}

// Half the shoelace sum, truncated toward zero: positive for a clockwise
// ring on the screen, 0 for an empty list. Saturates at the int64 range.
std::int64_t GetArea(std::span<const Point> points) noexcept;
inline std::int64_t GetArea(const Polygon& polygon) noexcept
{
   return GetArea(polygon.GetPoints());
}

} // namespace gui
