#pragma once

#include "navigation/Airspace.h"
#include "navigation/Waypoints.h"
#include "navigation/route/RouteList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vazu::navigation {

// The navigation databases of the display: the airspace zones, the VFR
// transits, the waypoint database with the pilot's user waypoints in it, and
// the stored routes. The product model owns one for the whole run and keeps
// its stored forms in the settings database. GUI thread only.
class NavigationStore
{
public:
   // A count line of the start-up ("Airspace: 12 zones\n").
   using CountLine = std::function<void(const std::string&)>;

   // The stored forms; an empty or damaged one gives an empty list. False
   // for damaged routes: the route list then keeps the stored ones.
   bool RestoreRoutes(std::span<const std::uint8_t> blob) { return m_routes.Load(blob); }
   void RestoreUserWaypoints(std::span<const std::uint8_t> blob);
   RouteList::Save MakeRoutesSave() const { return m_routes.MakeSave(); }
   std::vector<std::uint8_t> MakeUserWaypointsBlob() const;

   // "All-V3.asp" of the airspace folder; then "All-V3.vtr" and every
   // "*-V3.wpt" file of the waypoint folder itself (not its sub-folders). An
   // empty folder is skipped; an unreadable waypoint folder throws
   // (std::filesystem::filesystem_error), a file in its place
   // std::runtime_error naming it.
   void Load(const std::filesystem::path& airspaceFolder, const std::filesystem::path& waypointFolder,
             const CountLine& count);

   // The user waypoints into the waypoint database (after a restore or a
   // change of the list).
   void ReloadUserWaypoints();
   void EraseUserWaypoints();
   // Removes the markers never named, in the list and in the database.
   void EraseNamelessUserWaypoints();
   void SetRoutes(Routes&& routes) { m_routes.Set(std::move(routes)); }

   RouteList& GetRouteList() noexcept { return m_routes; }
   const RouteList& GetRouteList() const noexcept { return m_routes; }
   const Routes& GetRoutes() const noexcept { return m_routes.Get(); }
   waypoint::UserWaypoints& GetUserWaypoints() noexcept { return m_userWaypoints; }
   const waypoint::HashContainer& GetWaypoints() const noexcept { return m_waypoints; }
   const waypoint::TransitVFRContainer& GetTransits() const noexcept { return m_transits; }
   const airspace::Airspace& GetAirspace() const noexcept { return m_airspace; }

private:
   airspace::Airspace m_airspace;
   waypoint::TransitVFRContainer m_transits;
   waypoint::HashContainer m_waypoints;
   waypoint::UserWaypoints m_userWaypoints;
   RouteList m_routes;
};

} // namespace vazu::navigation
