#pragma once

#include "navigation/core/Route.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace nmea {

// The route sentences of a navigator: 'c' complete route, any other mode
// letter the working route.
enum class RTEMode : std::uint8_t
{
   Complete = 0,
   Working = 1,
};
inline constexpr std::size_t RTEModeCount = 2;

namespace helper {

// A route the navigator sent, written on the device thread and read on the
// GUI thread under the holder's mutex.
class ActiveRoute
{
public:
   // An empty optional changes nothing, nor does a route equal to the held
   // one (same name, same waypoints in 3-D).
   void Update(std::optional<vazu::navigation::Route>&& route);
   // A copy of the held route when it differs from the given one.
   std::optional<vazu::navigation::Route> GetRouteIfDifferent(const vazu::navigation::Route& route) const;
   vazu::navigation::Route::Mode GetMode() const;

   static bool IsEqual(const vazu::navigation::Route& a, const vazu::navigation::Route& b) noexcept;

private:
   mutable std::mutex m_mutex;
   vazu::navigation::Route m_route;
};

// The navigator's active (direct-to) waypoint; empty at first.
class DirectToWaypoint
{
public:
   // An invalid waypoint, or one equal in 2-D to the held one, changes nothing.
   void Set(vazu::navigation::Waypoint&& waypoint);
   std::optional<vazu::navigation::Waypoint> GetWaypointIfDifferent(const vazu::navigation::Waypoint& waypoint) const;
   bool IsValid() const;

private:
   mutable std::mutex m_mutex;
   vazu::navigation::Waypoint m_waypoint;
};

// The COM frequency the navigator selected: two 32-bit values, each atomic.
class RadioFrequency
{
public:
   struct Value
   {
      float mhz = 0;
      std::uint32_t ms = 0; // monotonic receive time
   };

   RadioFrequency();
   void Set(float mhz, std::uint32_t ms) noexcept;
   Value Get() const noexcept { return {m_mhz.load(), m_ms.load()}; }

private:
   std::atomic<float> m_mhz{0.0f};
   std::atomic<std::uint32_t> m_ms;
};

} // namespace helper
} // namespace nmea
