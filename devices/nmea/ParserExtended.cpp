/*
 * Adds routes, waypoints, the direct-to target and the COM frequency of an external navigator to
 * the basic fix parsing. WPL sentences fill a short-lived waypoint list, and RTE sentences collect
 * only names, which are looked up in that list once the last sentence of a series is in. A route
 * therefore resolves only if its waypoints were heard beforehand and have not expired. Finished
 * results go into holders that the getters expose, while the waypoint list and the assembly are
 * working state without a lock.
 */
#include "devices/nmea/ParserExtended.h"

#include "devices/nmea/Garmin.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>

namespace nmea {

using vazu::navigation::Route;
using vazu::navigation::Waypoint;

namespace helper {

// The pointer refers into the vector, so the next Update may invalidate it. Expired entries are
// skipped here, not removed.
const WPL* WPLContainer::Find(std::string_view name) const noexcept
{
   // Also when no WPL came since: a waypoint lives 60 s after it was heard.
   const std::uint32_t now = common::GetTime();
   const auto it = std::find_if(m_waypoints.begin(), m_waypoints.end(), [name, now](const WPL& w) {
      return w.waypoint.name == name && common::MsSince(w.ms, now) <= LifetimeMs;
   });
   return it == m_waypoints.end() ? nullptr : &*it;
}

void WPLContainer::Update(std::string_view name, float longitude, float latitude)
{
   const std::uint32_t now = common::GetTime();
   const map::Coordinate2D coordinate(longitude, latitude);
   const auto it = std::find_if(m_waypoints.begin(), m_waypoints.end(),
                                [name](const WPL& w) { return w.waypoint.name == name; });
   // A refreshed waypoint keeps its place, so the list is not sorted by time and the expiry below
   // has to test every entry.
   if (it != m_waypoints.end()) {
      it->waypoint.coordinate = map::Coordinate3D(coordinate, 0.0f);
      it->ms = now;
   } else {
      m_waypoints.push_back({Waypoint(name.substr(0, NameLength), map::Coordinate3D(coordinate, 0.0f)), now});
   }
   std::erase_if(m_waypoints, [now](const WPL& w) { return common::MsSince(w.ms, now) > LifetimeMs; });
}

void RTE::Reset(std::string_view routeId)
{
   id = routeId;
   names.clear();
   count = 0;
}

} // namespace helper

std::uint8_t ParserExtended::Parse(const Fields& fields)
{
   // The base parser goes first; the sentences below are tried only when it reports None.
   if (const std::uint8_t id = Parser::Parse(fields); id != message::None) {
      return id;
   }
   const std::string_view address = fields.GetField(0);
   if (address.size() == 6) {
      const std::string_view a = address.substr(1);
      if (a == "GPRTE") {
         return ParseGPRTE(fields) ? message::RTE : message::None;
      }
      if (a == "GPWPL") {
         return ParseGPWPL(fields) ? message::WPL : message::None;
      }
      if (a == "GPRMB") {
         return ParseGPRMB(fields) ? message::RMB : message::None;
      }
   }
   // "$PGRMC" has no commas: the whole sentence is field 0.
   if (!address.empty() && garmin::IsCom(address.substr(1)) && ParsePGRMC(address.substr(1))) {
      return message::PGRMC;
   }
   return message::None;
}

bool ParserExtended::ParseGPWPL(const Fields& fields)
{
   if (fields.GetCount() < 6) {
      return false;
   }
   // WPL carries latitude first, Update takes longitude first.
   m_waypoints.Update(fields.GetField(5), fields.GetLongitude(3, 4), fields.GetLatitude(1, 2));
   return true;
}

bool ParserExtended::ParseGPRTE(const Fields& fields)
{
   const std::size_t count = fields.GetCount();
   if (count < 5) {
      return false;
   }
   const RTEMode mode = fields.GetChar(3) == 'c' ? RTEMode::Complete : RTEMode::Working;
   const unsigned total = fields.GetUInt(1);
   const unsigned number = fields.GetUInt(2);
   helper::RTE& rte = m_assembly[static_cast<std::size_t>(mode)];
   // No names follow the route id: an empty route is published at once, whatever the message
   // number.
   if (count == 5) {
      rte.Reset();
      UpdateRoute(mode, MakeRoute(rte));
      return true;
   }
   if (number == 1) {
      rte.Reset(fields.GetField(4));
   }
   ++rte.count;
   // count was just raised, so it must equal the message number. If 3 follows 1, count is 2 and
   // the series is dropped; later numbers fail too until a 1 restarts it. Returning true still
   // reports the sentence as recognised.
   if (rte.count != number) {
      rte.Reset(); // a sentence was missed: the series is dropped
      return true;
   }
   for (std::size_t i = 5; i < count; ++i) {
      // The names are copied because the field views do not outlive the sentence.
      rte.names.emplace_back(fields.GetField(static_cast<int>(i)));
   }
   if (number != total) {
      return true;
   }
   UpdateRoute(mode, MakeRoute(rte));
   return true;
}

bool ParserExtended::ParseGPRMB(const Fields& fields)
{
   if (fields.GetCount() < 14) {
      return false;
   }
   // RMB brings the target's own position, so no earlier WPL is needed.
   Waypoint w(fields.GetField(5).substr(0, helper::WPLContainer::NameLength),
              map::Coordinate3D(fields.GetLongitude(8, 9), fields.GetLatitude(6, 7), 0.0f));
   m_directTo.Set(std::move(w));
   return true;
}

bool ParserExtended::ParsePGRMC(std::string_view text)
{
   if (!garmin::IsValidChecksum(text)) {
      return false;
   }
   const auto [id, data] = garmin::ExtractIdData(text);
   if (id.size() != 2 || id[0] != '0' || (id[1] != '0' && id[1] != '1') || data.size() < 4) {
      return false;
   }
   // data[2] is not used. "F;00" gives 118 + 11 * 0.025 = 118.275 MHz.
   const float mhz = garmin::GetMHz(data[0], data[1], data[3]);
   m_frequency.Set(mhz, common::GetTime());
   TARVO_LOG(devices, "**Frequency received: {:f} MHz", static_cast<double>(mhz));
   return true;
}

// All or nothing: one unknown or expired name, or more names than MaxWaypoints, gives nullopt. An
// empty name list gives an empty route instead, which is a value.
std::optional<Route> ParserExtended::MakeRoute(const helper::RTE& rte) const
{
   Route route;
   for (const std::string& name : rte.names) {
      const helper::WPL* found = m_waypoints.Find(name);
      if (found == nullptr || route.waypoints.size() >= Route::MaxWaypoints) {
         return std::nullopt;
      }
      route.Add(found->waypoint);
   }
   if (!rte.names.empty()) {
      // Built from the received names, so Cleanup has no influence on it.
      route.name = "EXT: " + rte.names.front() + "-" + rte.names.back();
      route.Cleanup(CleanupMetres);
   }
   return route;
}

void ParserExtended::UpdateRoute(RTEMode mode, std::optional<Route>&& route)
{
   m_routes[static_cast<std::size_t>(mode)].Update(std::move(route));
}

} // namespace nmea
