#pragma once

#include <array>
#include <cstdint>

// Stand-ins for the indicator unit's blocks: only their size and words.
namespace wase {

// The indicator types a unit reports (answer 129).
using IndicatorType = std::int32_t;

// One panel description, 180 words.
struct PanelPure
{
   static constexpr int Words = 180;
   std::array<std::uint32_t, Words> words{};
};

} // namespace wase
