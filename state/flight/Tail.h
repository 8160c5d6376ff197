#pragma once

#include "mapdata/geo/MapBase.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace vazu {

// The flown track drawn behind the aircraft symbol: one point every 6 s while
// moving, newest first, about six hours of it.
class Tail
{
public:
   static constexpr std::size_t MaxPoints = 3600;
   static constexpr std::uint32_t IntervalMs = 6000;

   struct Item
   {
      map::Coordinate3D coordinate;
      float value = 0; // vertical speed
   };
   using Container = std::deque<Item>;
   using Range = std::pair<Container::const_iterator, Container::const_iterator>;

   Tail();

   // Once a second.
   void Update(bool moving, const map::Coordinate3D& position, float value);
   // The newest points covering the given seconds, newest first; empty below
   // two points.
   Range GetTail(int seconds) const;

   std::size_t GetSize() const noexcept { return m_items.size(); }

private:
   Container m_items;
   std::uint32_t m_lastMs;
};

} // namespace vazu
