#pragma once

#include "navigation/airspace/Airspace.h"
#include "navigation/airspace/VicinityZones.h"
#include "navigation/import/GPXRoutes.h"
#include "navigation/import/UserWaypointImporter.h"
#include "navigation/route/RouteList.h"
#include "navigation/waypoint/HashContainer.h"
#include "navigation/waypoint/NearestAirfields.h"
#include "navigation/waypoint/TransitVFR.h"
#include "navigation/waypoint/UserWaypoints.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vazu::navigation {

// The navigation databases of the display: the airspace zones, the VFR
// transits, the waypoint database with the pilot's user waypoints in it, the
// nearest airfields and the stored routes. The product model owns one for
// the whole run and keeps its stored forms in the settings database. GUI
// thread only; the waypoint database may also be searched from other
// threads (its own rule).
class NavigationStore
{
public:
   // A count line of the start-up ("Airspace: 12 zones\n").
   using CountLine = std::function<void(const std::string&)>;

   // A stored form to write, or the reason it is not written.
   struct Save
   {
      std::optional<std::vector<std::uint8_t>> blob;
      std::string message;
   };

   // The stored forms; an empty one gives an empty list. A damaged one
   // gives an empty list too, but is kept: nothing is stored over it until
   // the pilot erases the list (false for a damaged one).
   bool RestoreRoutes(std::span<const std::uint8_t> blob) { return m_routes.Load(blob); }
   bool RestoreUserWaypoints(std::span<const std::uint8_t> blob);
   RouteList::Save MakeRoutesSave() const { return m_routes.MakeSave(); }
   Save MakeUserWaypointsSave() const;

   // "All-V3.asp" of the airspace folder (a file that is there but does not
   // load leaves no zones and is among the files returned); then "All-V3.vtr" and every
   // "*-V3.wpt" file of the waypoint folder itself (not its sub-folders), in
   // directory order. An empty folder is skipped; an unreadable waypoint
   // folder throws (std::filesystem::filesystem_error), a file in its place
   // std::runtime_error naming it. Returns the files that are there but did
   // not load (whole), for the pilot to be told.
   std::vector<std::filesystem::path> Load(const std::filesystem::path& airspaceFolder,
                                           const std::filesystem::path& waypointFolder, const CountLine& count);

   // The user waypoints into the waypoint database (after a restore or a
   // change of the list); the nearest airfields follow at once.
   void ReloadUserWaypoints();
   // Erases every user waypoint: the list (stored damage included, so the
   // empty list may be stored), the database copies.
   void EraseUserWaypoints();
   // Removes the markers never named, in the list and in the database.
   void EraseNamelessUserWaypoints();
   // Adds one user waypoint (a marker) to the list and the database.
   void AddUserWaypoint(waypoint::User&& record);
   // Imports from a file the pilot picked on the USB stick. The routes of a
   // GPX file: the number the list grew by (valid routes it does not hold
   // yet). The user waypoints of a CUP, GPX or KML file, chosen by the
   // file's ending in any case: the number added to the list (records it
   // holds already are not added twice; it never grows beyond
   // MaxUserWaypoints), and the database follows; nullopt for another file
   // type. Either gives nullopt for anything but a regular file (a FIFO
   // would hang the display, a link lead off the stick). The caller stores
   // the changed list.
   std::optional<int> ImportRoutes(const std::string& path);
   std::optional<int> ImportUserWaypoints(const std::string& path);
   static constexpr std::size_t MaxUserWaypoints = waypoint::AbstractUserWaypointImporter::MaxRecords;

   // The number and name of the next marker.
   int GetNextMarkerId() const { return m_userWaypoints.GetNextMarkerId(); }

   // Once a second: the nearest airfields around the aircraft.
   void UpdateNearest(const option::Aircraft& aircraft, const map::Coordinate3D& position)
   {
      m_nearest.Update(m_waypoints, aircraft, position);
   }
   // Once a second: the airspace zones around the aircraft (position in
   // radians and metres above sea level, the local date and time).
   void UpdateVicinity(const map::Coordinate3D& position, const common::DateTime& localTime)
   {
      m_vicinity.Update(position, localTime, false);
   }
   // The terrain under ground-referenced airspace limits.
   void SetAirspaceGround(airspace::GroundSource source) { m_vicinity.SetGroundSource(std::move(source)); }
   void SetRoutes(Routes&& routes) { m_routes.Set(std::move(routes)); }

   // True once after a damaged stored user-waypoint list was found.
   bool TakeUserWaypointsDamageNotice() noexcept { return std::exchange(m_userDamageNotice, false); }
   bool IsUserWaypointsStoredDamaged() const noexcept { return m_userStoredDamaged; }

   RouteList& GetRouteList() noexcept { return m_routes; }
   const RouteList& GetRouteList() const noexcept { return m_routes; }
   const Routes& GetRoutes() const noexcept { return m_routes.Get(); }
   // The list itself; a caller that changes it calls ReloadUserWaypoints.
   waypoint::UserWaypoints& GetUserWaypoints() noexcept { return m_userWaypoints; }
   const waypoint::UserWaypoints& GetUserWaypoints() const noexcept { return m_userWaypoints; }
   const waypoint::HashContainer& GetWaypoints() const noexcept { return m_waypoints; }
   const waypoint::TransitVFRContainer& GetTransits() const noexcept { return m_transits; }
   const waypoint::NearestAirfields& GetNearestAirfields() const noexcept { return m_nearest; }
   const airspace::Airspace& GetAirspace() const noexcept { return m_airspace; }
   const airspace::VicinityZones& GetAirspaceVicinity() const noexcept { return m_vicinity; }

private:
   airspace::Airspace m_airspace;
   airspace::VicinityZones m_vicinity{m_airspace};
   waypoint::TransitVFRContainer m_transits;
   waypoint::HashContainer m_waypoints;
   waypoint::NearestAirfields m_nearest;
   waypoint::UserWaypoints m_userWaypoints;
   RouteList m_routes;
   bool m_userStoredDamaged = false;
   bool m_userDamageNotice = false;
};

} // namespace vazu::navigation
