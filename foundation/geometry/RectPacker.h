#pragma once

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Rect.h"

#include <cstddef>
#include <vector>

namespace geometry {

// Guillotine packer for texture atlases: each rectangle goes into the
// top-left corner of the free rectangle that fits best, and the rest of that
// free rectangle is split into at most two. Nothing is ever removed; the
// atlas starts over with Initialize.
class RectanglePacker
{
public:
   // Not initialised: every Insert fails.
   explicit RectanglePacker(std::size_t count = 0);
   explicit RectanglePacker(const gui::Size& size);

   void Initialize(const gui::Size& size);
   // The place given to a w x h rectangle, or the null rectangle.
   gui::Rect Insert(const gui::Size& size);
   // 1 - free area / total area; 0 when there is no area.
   float GetOccupancy() const noexcept;
   // Index into the free list of the best fit, or -1.
   long FindFreeRect(const gui::Size& size) const noexcept;

   const gui::Size& GetSize() const noexcept { return m_size; }
   const std::vector<gui::Rect>& GetFreeList() const noexcept { return m_free; }

private:
   gui::Size m_size{-1, -1};
   std::vector<gui::Rect> m_free;
};

} // namespace geometry
