/*
 * Converts floats to int32 with defined results for extreme input, and moves integer points by an
 * angle. Both conversions go through one shared range check. The point methods round only the
 * offset from the center or start and add it to the integer base in 64 bits, so large base
 * coordinates lose no digits to float.
 */
#include "foundation/geometry/Point.h"

#include "foundation/file/AbstractFile.h"

#include <cmath>
#include <limits>

namespace gui {

namespace {

constexpr float IntMaxF = 2147483648.0f; // 2^31, the first float beyond int32

// Saturating float to int32; true when v was converted as is.
bool Saturate(float v, std::int32_t& out) noexcept
{
   if (std::isnan(v)) {
      out = 0;
      return false;
   }
   if (v >= IntMaxF) {
      out = std::numeric_limits<std::int32_t>::max();
      return false;
   }
   if (v <= -IntMaxF) {
      out = std::numeric_limits<std::int32_t>::min();
      return false;
   }
   // out stays untouched here; the caller does the cast, now known to be in range.
   return true;
}

} // namespace

std::int32_t TruncateToInt(float v) noexcept
{
   std::int32_t r = 0;
   return Saturate(v, r) ? static_cast<std::int32_t>(v) : r;
}

std::int32_t RoundHalfUp(float v) noexcept
{
   std::int32_t r = 0;
   if (!Saturate(v, r)) {
      return r;
   }
   if (v >= 0) {
      return TruncateToInt(v + 0.5f);
   }
   // t lies at or below v, so the second operand is positive and truncation acts as floor: -2.5
   // gives t = -3, then 0.5 + 0.5 = 1, result -2.
   const std::int32_t t = TruncateToInt(v - 1.0f);
   return t + TruncateToInt(v - static_cast<float>(t) + 0.5f);
}

void Point::Rotate(const Point& center, float angle) noexcept
{
   const float dx = static_cast<float>(std::int64_t{x} - center.x);
   const float dy = static_cast<float>(std::int64_t{y} - center.y);
   const float c = std::cos(angle);
   const float s = std::sin(angle);
   x = static_cast<std::int32_t>(center.x + std::int64_t{RoundHalfUp(dx * c - dy * s)});
   y = static_cast<std::int32_t>(center.y + std::int64_t{RoundHalfUp(dx * s + dy * c)});
}

Point Point::GetAzimuthPoint(float distance, float angle) const noexcept
{
   return {static_cast<std::int32_t>(x + std::int64_t{RoundHalfUp(distance * std::sin(angle))}),
           static_cast<std::int32_t>(y + std::int64_t{RoundHalfUp(-distance * std::cos(angle))})};
}

bool Point::Write(file::AbstractFile& f) const
{
   const bool a = file::Write(f, x);
   const bool b = file::Write(f, y);
   return a && b;
}

bool Point::Read(file::AbstractFile& f)
{
   // Locals keep the point unchanged when y fails after x was read.
   std::int32_t px = 0;
   std::int32_t py = 0;
   if (!file::Read(f, px) || !file::Read(f, py)) {
      return false;
   }
   x = px;
   y = py;
   return true;
}

} // namespace gui
