/*
 * Holds one position with its time and replaces it only when validity, elapsed time and distance
 * all allow it.
 */
#include "state/flight/LastKnownCoordinate.h"

#include "foundation/time/MonotonicClock.h"

namespace vazu {

LastKnownCoordinate::LastKnownCoordinate() : m_timeMs(common::GetTime()) {}

void LastKnownCoordinate::Initialize(const map::Coordinate3D& coordinate)
{
   m_timeMs = common::GetTime();
   m_coordinate = coordinate;
}

bool LastKnownCoordinate::Update(const map::Coordinate3D& position, bool valid)
{
   if (!valid) {
      return false;
   }
   const std::uint32_t now = common::GetTime();
   // The negated comparison also rejects a NaN distance. A rejected position leaves the time
   // alone, so waiting does not start over.
   if (common::MsSince(m_timeMs, now) < MinIntervalMs
       || !(map::GetDistanceFlat(m_coordinate, position) >= MinDistance)) {
      return false;
   }
   m_timeMs = now;
   m_coordinate = position;
   return true;
}

} // namespace vazu
