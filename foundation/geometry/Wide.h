#pragma once

#include "foundation/geometry/Point.h"

#include <cstdint>
#include <limits>

// 128-bit intermediates for the integer predicates: products of two 32-bit
// coordinate differences (up to 2^33 each) overflow 64 bits, and the
// fixed-point crossing needs a further 2^16.
namespace gui::detail {

__extension__ typedef __int128 Int128;

inline std::int64_t SaturateToInt64(Int128 v) noexcept
{
   if (v > std::numeric_limits<std::int64_t>::max()) {
      return std::numeric_limits<std::int64_t>::max();
   }
   if (v < std::numeric_limits<std::int64_t>::min()) {
      return std::numeric_limits<std::int64_t>::min();
   }
   return static_cast<std::int64_t>(v);
}

inline std::int32_t SaturateToInt32(Int128 v) noexcept
{
   if (v > std::numeric_limits<std::int32_t>::max()) {
      return std::numeric_limits<std::int32_t>::max();
   }
   if (v < std::numeric_limits<std::int32_t>::min()) {
      return std::numeric_limits<std::int32_t>::min();
   }
   return static_cast<std::int32_t>(v);
}

inline int Sign(Int128 v) noexcept
{
   return (v > 0) - (v < 0);
}

// (b - a) x (c - a): positive when a, b, c turn counter-clockwise with the y
// axis up (clockwise on the screen).
inline Int128 Cross(const Point& a, const Point& b, const Point& c) noexcept
{
   return Int128{std::int64_t{b.x} - a.x} * (std::int64_t{c.y} - a.y)
        - Int128{std::int64_t{b.y} - a.y} * (std::int64_t{c.x} - a.x);
}

} // namespace gui::detail
