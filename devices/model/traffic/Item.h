#pragma once

#include "can/receiver/TrafficItem.h"

#include <cstdint>

namespace vazu::traffic {

// What every form of a target has: its two records and when they came
// (monotonic ms, 0 = none). The map chooses a target's icon from it.
struct Item
{
   ItemDynamic dynamic;
   ItemStatic stat;
   std::uint32_t time = 0;
};

// A target as a receiver makes it, with its 24-bit address.
struct ItemKey : Item
{
   std::uint32_t address = 0;
};

} // namespace vazu::traffic
