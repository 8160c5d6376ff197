/*
 * Places rectangles in a fixed area by keeping a list of the free rectangles that remain.
 * Initialize seeds the list with the whole area, and Insert takes the best entry, cuts the request
 * out of its top-left corner and appends what is left. The free rectangles never overlap each
 * other or a placed one, and the occupancy sum relies on this.
 */
#include "foundation/geometry/RectPacker.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace geometry {

RectanglePacker::RectanglePacker(std::size_t count)
{
   // Only reserves room; the free list stays empty until Initialize runs.
   m_free.reserve(count);
}

RectanglePacker::RectanglePacker(const gui::Size& size)
{
   Initialize(size);
}

void RectanglePacker::Initialize(const gui::Size& size)
{
   m_size = size;
   m_free.clear();
   if (size.width > 0 && size.height > 0) {
      m_free.emplace_back(0, 0, size.width - 1, size.height - 1);
   }
}

long RectanglePacker::FindFreeRect(const gui::Size& size) const noexcept
{
   long best = -1;
   std::uint32_t bestLeftover = std::numeric_limits<std::int32_t>::max();
   for (std::size_t i = 0; i < m_free.size(); ++i) {
      const gui::Rect& f = m_free[i];
      const std::int64_t fw = std::int64_t{f.right} - f.left + 1;
      const std::int64_t fh = std::int64_t{f.bottom} - f.top + 1;
      if (fw == size.width && fh == size.height) {
         return static_cast<long>(i);
      }
      // The score is the smaller of the two leftovers. For a 5 x 4 request a free 10 x 4 scores 0
      // and beats a free 6 x 6, which scores 1. On a tie the earlier entry wins.
      const std::int64_t d = std::min(fw - size.width, fh - size.height);
      // Too small in either direction: never taken.
      if (d < 0) {
         continue;
      }
      if (static_cast<std::uint32_t>(d) < bestLeftover) {
         bestLeftover = static_cast<std::uint32_t>(d);
         best = static_cast<long>(i);
      }
   }
   return best;
}

gui::Rect RectanglePacker::Insert(const gui::Size& size)
{
   if (size.width <= 0 || size.height <= 0) {
      return gui::Rect::Null();
   }
   const long index = FindFreeRect(size);
   if (index < 0) {
      return gui::Rect::Null();
   }
   // A copy, because the erase and the appends below would invalidate a reference.
   const gui::Rect f = m_free[static_cast<std::size_t>(index)];
   m_free.erase(m_free.begin() + index);
   const gui::Rect placed{f.left, f.top, f.left + size.width - 1, f.top + size.height - 1};
   const std::int32_t x = f.left + size.width;
   const std::int32_t y = f.top + size.height;
   // The cut leaves the longer direction a full-size piece. Placing 30 x 20 in a free 100 x 50
   // leaves (30, 0, 99, 49) and (0, 20, 29, 49). A square takes the other branch. The inner tests
   // keep empty strips out of the list.
   if (f.bottom - f.top < f.right - f.left) {
      if (f.right >= x) {
         m_free.emplace_back(x, f.top, f.right, f.bottom);
      }
      if (f.bottom >= y) {
         m_free.emplace_back(f.left, y, x - 1, f.bottom);
      }
   } else {
      if (f.bottom >= y) {
         m_free.emplace_back(f.left, y, f.right, f.bottom);
      }
      if (f.right >= x) {
         m_free.emplace_back(x, f.top, f.right, y - 1);
      }
   }
   return placed;
}

float RectanglePacker::GetOccupancy() const noexcept
{
   if (m_size.width <= 0 || m_size.height <= 0) {
      return 0;
   }
   std::uint32_t free = 0;
   for (const gui::Rect& r : m_free) {
      free += static_cast<std::uint32_t>((std::int64_t{r.right} - r.left + 1) * (std::int64_t{r.bottom} - r.top + 1));
   }
   const double total = static_cast<double>(m_size.width) * m_size.height;
   return static_cast<float>(1.0 - free / total);
}

} // namespace geometry
