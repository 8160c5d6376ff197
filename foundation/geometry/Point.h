#pragma once

#include <cstdint>

namespace file {
class AbstractFile;
}

// Integer 2-D geometry for screen pixels, atlas cells and map positions held
// as integers. The y axis grows downward as on the screen, so "clockwise"
// always means clockwise as seen on the screen.
namespace gui {

// The rounding rule of the integer geometry: halves upward, floor(v + 0.5),
// in single precision. Values beyond the int32 range saturate and NaN gives
// 0, so a wild float never becomes undefined behaviour.
std::int32_t RoundHalfUp(float v) noexcept;
// Truncation toward zero with the same saturation.
std::int32_t TruncateToInt(float v) noexcept;

struct Point
{
   std::int32_t x = 0;
   std::int32_t y = 0;

   constexpr Point() = default;
   constexpr Point(std::int32_t px, std::int32_t py) : x(px), y(py) {}

   friend constexpr bool operator==(const Point&, const Point&) = default;
   constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
   constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
   constexpr Point& operator+=(const Point& o)
   {
      x += o.x;
      y += o.y;
      return *this;
   }

   // Rotates about center by angle (radians); a positive angle turns
   // clockwise on the screen.
   void Rotate(const Point& center, float angle) noexcept;
   void Rotate(float angle) noexcept { Rotate(Point{}, angle); }
   // The point at distance along an azimuth: angle 0 points up (smaller y)
   // and grows clockwise.
   Point GetAzimuthPoint(float distance, float angle) const noexcept;

   // Record: int32 x, int32 y, no version.
   bool Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);
};

struct Size
{
   std::int32_t width = 0;
   std::int32_t height = 0;

   constexpr Size() = default;
   constexpr Size(std::int32_t w, std::int32_t h) : width(w), height(h) {}
   friend constexpr bool operator==(const Size&, const Size&) = default;
};

} // namespace gui
