#pragma once

#include <cmath>

// A 2-D point or vector of the floating-point geometry, x then y.
namespace geometry {

template <typename T>
struct Vector2D
{
   T x = 0;
   T y = 0;

   constexpr Vector2D() = default;
   constexpr Vector2D(T px, T py) : x(px), y(py) {}

   friend constexpr bool operator==(const Vector2D&, const Vector2D&) = default;
   constexpr Vector2D operator+(const Vector2D& o) const { return {x + o.x, y + o.y}; }
   constexpr Vector2D operator-(const Vector2D& o) const { return {x - o.x, y - o.y}; }
   constexpr Vector2D operator*(T f) const { return {x * f, y * f}; }
   constexpr Vector2D operator/(T f) const { return {x / f, y / f}; }
   constexpr T Dot(const Vector2D& o) const { return x * o.x + y * o.y; }
   T GetLength() const { return std::sqrt(x * x + y * y); }
   // Turned by +90 degrees (from +x towards +y).
   constexpr Vector2D GetNormal() const { return {-y, x}; }
};

} // namespace geometry
