#pragma once

#include <array>
#include <cstdint>

namespace hw {

// A light's hardware value for a brightness percentage: eleven steps of
// low + (i/10)^exponent * (high - low), for the eye's sake.
class IntensityPoly
{
public:
   IntensityPoly(int low, int high, float exponent) noexcept;

   int Get(int percent) const noexcept;
   const std::array<std::int32_t, 11>& GetTable() const noexcept { return m_values; }

private:
   std::array<std::int32_t, 11> m_values{};
};

} // namespace hw
