#pragma once

#include "mapdata/geo/FlatEarth.h"

#include <cstdint>

namespace vazu {

// The position remembered for the next start: renewed at most once a minute
// and only after the aircraft has moved at least 1000 m.
class LastKnownCoordinate
{
public:
   static constexpr std::uint32_t MinIntervalMs = 60000;
   static constexpr float MinDistance = 1000.0f; // m

   // Now, at (0, 0, 0).
   LastKnownCoordinate();

   // Stores the coordinate with now as its time.
   void Initialize(const map::Coordinate3D& coordinate);
   // True when it stored the position as the new one.
   bool Update(const map::Coordinate3D& position, bool valid);

   const map::Coordinate3D& GetCoordinate() const noexcept { return m_coordinate; }
   std::uint32_t GetTimeMs() const noexcept { return m_timeMs; }

private:
   std::uint32_t m_timeMs;
   map::Coordinate3D m_coordinate;
};

} // namespace vazu
