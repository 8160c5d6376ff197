#pragma once

#include <cstdint>

namespace core {

// Input events carry the time the window system stamped them with (in ms;
// on X the server's 32-bit clock, which wraps after 49.7 days). How long a
// touch lasted and how fast a finger moved are taken between those stamps:
// when the GUI thread gets round to an event says nothing about when the
// finger did it.
constexpr std::uint32_t EventMs(unsigned long from, unsigned long to) noexcept
{
   return static_cast<std::uint32_t>(to - from);
}

// Whether the event stamped at is earlier than the one stamped reference,
// across the wrap (the two lie less than 24.8 days apart).
constexpr bool EventBefore(unsigned long at, unsigned long reference) noexcept
{
   return static_cast<std::int32_t>(EventMs(reference, at)) < 0;
}

} // namespace core
