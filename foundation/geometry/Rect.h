#pragma once

#include "foundation/geometry/Edge.h"
#include "foundation/geometry/Point.h"

#include <cstdint>

namespace gui {

// A rectangle with inclusive corners: it covers right - left + 1 columns.
// (0, 0, -1, -1) is the null rectangle; any rectangle with left = right + 1
// and top = bottom + 1 counts as null. A side is reversed when right <
// left - 1 (bottom < top - 1); normalisation swaps it. Right = left - 1 alone
// is an empty, not reversed, rectangle. Comparisons use the normalised
// bounds unless a method says otherwise.
struct Rect
{
   std::int32_t left = 0;
   std::int32_t top = 0;
   std::int32_t right = -1;
   std::int32_t bottom = -1;

   constexpr Rect() = default;
   constexpr Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) : left(l), top(t), right(r), bottom(b)
   {
   }
   static constexpr Rect Null() { return Rect{0, 0, -1, -1}; }

   friend constexpr bool operator==(const Rect&, const Rect&) = default;

   bool IsNull() const noexcept;
   bool IsReversedX() const noexcept;
   bool IsReversedY() const noexcept;
   // Columns and rows covered (right - left + 1, bottom - top + 1).
   std::int64_t GetWidth() const noexcept { return std::int64_t{right} - left + 1; }
   std::int64_t GetHeight() const noexcept { return std::int64_t{bottom} - top + 1; }

   Rect GetNormalized() const noexcept;
   void Normalize() noexcept { *this = GetNormalized(); }

   // Keeps the spans right - left and bottom - top, centred on the point.
   void MoveCenter(const Point& center) noexcept;

   bool IsInside(std::int32_t x, std::int32_t y, bool strict = false) const noexcept;
   bool IsInside(const Point& p, bool strict = false) const noexcept { return IsInside(p.x, p.y, strict); }
   // Whether rect lies within this one; false when either is null.
   bool IsInside(const Rect& rect, bool strict = false) const noexcept;
   // Sharing a border row or column counts; false when either is null.
   bool Intersects(const Rect& rect) const noexcept;

   // Bounding rectangle; a null operand gives the other one unchanged.
   Rect operator|(const Rect& rect) const noexcept;
   // Common part, or the null rectangle.
   Rect operator&(const Rect& rect) const noexcept;
   // Grows the stored bounds to include the point (no normalising, no
   // special case for the null rectangle).
   void Union(const Point& p) noexcept;

   // Side index % 4, counter-clockwise on the screen: 0 left side downward,
   // 1 bottom rightward, 2 right side upward, 3 top leftward. A negative
   // remainder gives the degenerate edge at the origin.
   Edge GetEdge(int index) const noexcept;
};

} // namespace gui
