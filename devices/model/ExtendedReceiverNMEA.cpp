/*
 * Holds the navigator's direct-to waypoint and its two routes between the thread that feeds them
 * and the thread that reads them. Setters replace a value whole and getters return copies, each
 * under the same mutex, so no reference to guarded data leaves the class.
 */
#include "devices/model/ExtendedReceiverNMEA.h"

namespace vazu::gnss {

namespace {

std::size_t Slot(nmea::RTEMode mode) noexcept
{
   // Any mode other than Working shares slot 0, so the index stays inside the two-element array.
   return mode == nmea::RTEMode::Working ? 1 : 0;
}

} // namespace

bool ExtendedReceiverNMEA::IsDirectToAvailable() const
{
   std::lock_guard lock(m_mutex);
   return m_directTo.has_value();
}

std::optional<navigation::Waypoint> ExtendedReceiverNMEA::GetDirectToIfDifferent(
   const navigation::Waypoint& current) const
{
   std::lock_guard lock(m_mutex);
   // Nothing held and nothing new both give an empty result.
   if (!m_directTo || *m_directTo == current) {
      return std::nullopt;
   }
   return m_directTo;
}

bool ExtendedReceiverNMEA::IsRouteAvailable(nmea::RTEMode mode) const
{
   std::lock_guard lock(m_mutex);
   return m_routes[Slot(mode)].has_value();
}

std::optional<navigation::Route> ExtendedReceiverNMEA::GetRouteIfDifferent(nmea::RTEMode mode,
                                                                           const navigation::Route& current) const
{
   std::lock_guard lock(m_mutex);
   const auto& route = m_routes[Slot(mode)];
   if (!route || *route == current) {
      return std::nullopt;
   }
   return route;
}

void ExtendedReceiverNMEA::SetDirectTo(std::optional<navigation::Waypoint> waypoint)
{
   std::lock_guard lock(m_mutex);
   // An empty optional clears the held waypoint.
   m_directTo = std::move(waypoint);
}

void ExtendedReceiverNMEA::SetRoute(nmea::RTEMode mode, std::optional<navigation::Route> route)
{
   std::lock_guard lock(m_mutex);
   m_routes[Slot(mode)] = std::move(route);
}

} // namespace vazu::gnss
