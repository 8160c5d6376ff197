#pragma once

#include "navigation/core/NavigationCore.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace nmea {

// Which route sentences a receiver is followed in.
enum class RTEMode : std::uint8_t
{
   Complete = 0,
   Working = 1,
};

} // namespace nmea

// The external NMEA navigator (a GNSS navigator on a serial port) as the
// aircraft-state model uses it. The device thread feeds it; the model reads it
// on the GUI thread. The external-device library owns the full type.
namespace vazu::gnss {

class ExtendedReceiverNMEA
{
public:
   bool IsAlive() const noexcept { return m_alive.load(); }
   void SetAlive(bool alive) noexcept { m_alive.store(alive); }

   bool IsDirectToAvailable() const;
   // Its direct-to waypoint when it has one that differs from the given one.
   std::optional<navigation::Waypoint> GetDirectToIfDifferent(const navigation::Waypoint& current) const;
   bool IsRouteAvailable(nmea::RTEMode mode) const;
   // Its route when it has one that differs from the given one.
   std::optional<navigation::Route> GetRouteIfDifferent(nmea::RTEMode mode, const navigation::Route& current) const;

   // Written by the sentence processing.
   void SetDirectTo(std::optional<navigation::Waypoint> waypoint);
   void SetRoute(nmea::RTEMode mode, std::optional<navigation::Route> route);

private:
   std::atomic<bool> m_alive{false};
   mutable std::mutex m_mutex;
   std::optional<navigation::Waypoint> m_directTo;
   std::optional<navigation::Route> m_routes[2];
};

} // namespace vazu::gnss
