/*
 * Classifies, compares and combines rectangles whose right and bottom bounds belong to the area.
 * Containment, overlap, union and intersection first put reversed sides in order on copies, so the
 * operands keep their stored form. The rectangle operations deal with null operands before
 * comparing bounds, since a null rectangle's bounds would otherwise take part as if they were
 * real.
 */
#include "foundation/geometry/Rect.h"

#include <algorithm>
#include <utility>

namespace gui {

bool Rect::IsNull() const noexcept
{
   // Position does not matter: (5, 5, 4, 4) is null too. Widening to 64 bits keeps the + 1 from
   // overflowing.
   return std::int64_t{left} == std::int64_t{right} + 1 && std::int64_t{top} == std::int64_t{bottom} + 1;
}

bool Rect::IsReversedX() const noexcept
{
   return std::int64_t{right} < std::int64_t{left} - 1;
}

bool Rect::IsReversedY() const noexcept
{
   return std::int64_t{bottom} < std::int64_t{top} - 1;
}

Rect Rect::GetNormalized() const noexcept
{
   Rect r = *this;
   // Each axis is swapped on its own. Left 10 and right 3 become 3 to 10, while left 10 and right
   // 9 stay as they are, so a null rectangle remains null.
   if (IsReversedX()) {
      std::swap(r.left, r.right);
   }
   if (IsReversedY()) {
      std::swap(r.top, r.bottom);
   }
   return r;
}

void Rect::MoveCenter(const Point& center) noexcept
{
   const std::int64_t w = std::int64_t{right} - left;
   const std::int64_t h = std::int64_t{bottom} - top;
   // Halving truncates, so an odd span puts the extra unit on the right or bottom: 0 to 5 centred
   // on 10 becomes 8 to 13. A null rectangle stays null, as -1 / 2 is 0.
   const std::int64_t l = center.x - w / 2;
   const std::int64_t t = center.y - h / 2;
   left = static_cast<std::int32_t>(l);
   top = static_cast<std::int32_t>(t);
   right = static_cast<std::int32_t>(l + w);
   bottom = static_cast<std::int32_t>(t + h);
}

bool Rect::IsInside(std::int32_t x, std::int32_t y, bool strict) const noexcept
{
   const Rect n = GetNormalized();
   if (strict) {
      return n.left < x && x < n.right && n.top < y && y < n.bottom;
   }
   return n.left <= x && x <= n.right && n.top <= y && y <= n.bottom;
}

bool Rect::IsInside(const Rect& rect, bool strict) const noexcept
{
   // Without this test the null rectangle (3, 3, 2, 2) would pass the comparisons below as lying
   // inside (0, 0, 9, 9).
   if (IsNull() || rect.IsNull()) {
      return false;
   }
   const Rect a = GetNormalized();
   const Rect b = rect.GetNormalized();
   if (strict) {
      return a.left < b.left && b.right < a.right && a.top < b.top && b.bottom < a.bottom;
   }
   return a.left <= b.left && b.right <= a.right && a.top <= b.top && b.bottom <= a.bottom;
}

bool Rect::Intersects(const Rect& rect) const noexcept
{
   if (IsNull() || rect.IsNull()) {
      return false;
   }
   const Rect a = GetNormalized();
   const Rect b = rect.GetNormalized();
   return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

Rect Rect::operator|(const Rect& rect) const noexcept
{
   if (IsNull()) {
      return rect;
   }
   if (rect.IsNull()) {
      return *this;
   }
   const Rect a = GetNormalized();
   const Rect b = rect.GetNormalized();
   return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

Rect Rect::operator&(const Rect& rect) const noexcept
{
   // For disjoint operands the formula below would give reversed bounds: columns 0 to 4 and 10 to
   // 14 yield 10 to 4, which normalising would turn into a real area.
   if (!Intersects(rect)) {
      return Null();
   }
   const Rect a = GetNormalized();
   const Rect b = rect.GetNormalized();
   return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void Rect::Union(const Point& p) noexcept
{
   left = std::min(left, p.x);
   top = std::min(top, p.y);
   right = std::max(right, p.x);
   bottom = std::max(bottom, p.y);
}

Edge Rect::GetEdge(int index) const noexcept
{
   // The remainder keeps the sign of index, so 5 gives side 1 but -1 reaches the default.
   switch (index % 4) {
   case 0: return {{left, top}, {left, bottom}};
   case 1: return {{left, bottom}, {right, bottom}};
   case 2: return {{right, bottom}, {right, top}};
   case 3: return {{right, top}, {left, top}};
   default: return {};
   }
}

} // namespace gui
