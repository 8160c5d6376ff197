#pragma once

namespace common {

// A closed interval {minimum, maximum}.
template <typename T>
struct Range
{
   T minimum{};
   T maximum{};

   constexpr bool IsEmpty() const noexcept { return !(minimum <= maximum); }
   constexpr bool Contains(T v) const noexcept { return minimum <= v && v <= maximum; }
   constexpr bool operator==(const Range&) const = default;
};

} // namespace common
