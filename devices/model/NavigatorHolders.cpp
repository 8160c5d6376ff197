/*
 * Keeps the latest route, direct-to waypoint and COM frequency of a navigator for another thread
 * to read. The route and waypoint holders compare and copy under their own mutex, while the
 * frequency uses atomics and needs no lock.
 */
#include "devices/model/NavigatorHolders.h"

#include "foundation/time/StampedValue.h"

namespace nmea::helper {

using vazu::navigation::Route;
using vazu::navigation::Waypoint;

bool ActiveRoute::IsEqual(const Route& a, const Route& b) noexcept
{
   return a.IsEqual3D(b);
}

void ActiveRoute::Update(std::optional<Route>&& route)
{
   if (!route) {
      return;
   }
   std::lock_guard lock(m_mutex);
   if (!IsEqual(*route, m_route)) {
      m_route = std::move(*route);
   }
}

std::optional<Route> ActiveRoute::GetRouteIfDifferent(const Route& route) const
{
   std::lock_guard lock(m_mutex);
   // Comparison and copy share one lock, so the route returned is the very one found to differ.
   if (IsEqual(route, m_route)) {
      return std::nullopt;
   }
   return m_route;
}

Route::Mode ActiveRoute::GetMode() const
{
   std::lock_guard lock(m_mutex);
   return m_route.GetMode();
}

void DirectToWaypoint::Set(Waypoint&& waypoint)
{
   if (!waypoint.IsValid()) {
      return;
   }
   std::lock_guard lock(m_mutex);
   if (!waypoint.IsEqual2D(m_waypoint)) {
      m_waypoint = std::move(waypoint);
   }
}

std::optional<Waypoint> DirectToWaypoint::GetWaypointIfDifferent(const Waypoint& waypoint) const
{
   std::lock_guard lock(m_mutex);
   if (waypoint.IsEqual2D(m_waypoint)) {
      return std::nullopt;
   }
   return m_waypoint;
}

bool DirectToWaypoint::IsValid() const
{
   std::lock_guard lock(m_mutex);
   return m_waypoint.IsValid();
}

// The stamp starts far enough back to read as never received. Unsigned subtraction wraps, so this
// also holds when the clock is still near zero.
RadioFrequency::RadioFrequency() : m_ms(common::GetTime() - common::StampedValue<float>::NeverReceivedAgeMs) {}

void RadioFrequency::Set(float mhz, std::uint32_t ms) noexcept
{
   m_mhz.store(mhz);
   m_ms.store(ms);
}

} // namespace nmea::helper
