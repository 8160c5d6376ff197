#pragma once

#include <type_traits>

namespace common {

// A value on a circle of N steps (minutes of a day, degrees): kept in
// [0, N), and compared by the shorter way round, so 1439 is before 0.
template <typename T, T N>
class CircularValue
{
   static_assert(std::is_integral_v<T> && N > 0);

public:
   constexpr CircularValue() = default;
   constexpr explicit CircularValue(T value) noexcept : m_value(Wrap(value)) {}

   constexpr T Get() const noexcept { return m_value; }

   // b - a normalised into [-N/2, N/2].
   constexpr static int Difference(CircularValue a, CircularValue b) noexcept
   {
      int d = static_cast<int>(b.m_value) - static_cast<int>(a.m_value);
      if (d > static_cast<int>(N) / 2) {
         d -= static_cast<int>(N);
      } else if (d < -static_cast<int>(N) / 2) {
         d += static_cast<int>(N);
      }
      return d;
   }
   // True when this value lies after the other one on the circle.
   constexpr bool IsLaterThan(CircularValue other) const noexcept { return Difference(other, *this) > 0; }

   friend constexpr bool operator==(CircularValue, CircularValue) = default;

private:
   constexpr static T Wrap(T value) noexcept
   {
      const T r = static_cast<T>(value % N);
      return r < 0 ? static_cast<T>(r + N) : r;
   }

   T m_value = 0;
};

} // namespace common
