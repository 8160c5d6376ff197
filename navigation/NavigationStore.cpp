#include "navigation/NavigationStore.h"

#include <fmt/format.h>

#include <stdexcept>
#include <system_error>

namespace vazu::navigation {

void NavigationStore::RestoreUserWaypoints(std::span<const std::uint8_t> blob)
{
   m_userWaypoints = waypoint::fbs::MakeUserWaypoints(blob);
}

std::vector<std::uint8_t> NavigationStore::MakeUserWaypointsBlob() const
{
   return waypoint::fbs::MakeBLOB(m_userWaypoints);
}

void NavigationStore::Load(const std::filesystem::path& airspaceFolder, const std::filesystem::path& waypointFolder,
                           const CountLine& count)
{
   auto print = [&count](const std::string& line) {
      if (count) {
         count(line);
      }
   };
   if (!airspaceFolder.empty()) {
      m_airspace.Load(airspaceFolder / "All-V3.asp", false);
      print(fmt::format("Airspace: {} zones\n", m_airspace.GetZoneCount()));
   }
   if (waypointFolder.empty()) {
      return;
   }
   m_transits.Load(waypointFolder / "All-V3.vtr");
   print(fmt::format("VFR transits: {}\n", m_transits.GetCount()));
   // A file in the folder's place ends the start too, saying so (the
   // folder is often named with a closing slash).
   const std::filesystem::path folder = waypointFolder.has_filename() ? waypointFolder : waypointFolder.parent_path();
   if (std::error_code error; std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
      throw std::runtime_error(fmt::format("The waypoint folder {} is a file, not a folder.", waypointFolder.string()));
   }
   for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(waypointFolder)) {
      if (entry.is_regular_file() && entry.path().string().ends_with("-V3.wpt")) {
         m_waypoints.Load(entry.path());
      }
   }
   print(fmt::format("Waypoints: {}\n", m_waypoints.GetCount()));
}

void NavigationStore::ReloadUserWaypoints()
{
   m_waypoints.ReloadUser(m_userWaypoints);
}

void NavigationStore::EraseUserWaypoints()
{
   m_userWaypoints.Clear();
   m_waypoints.EraseUser();
}

void NavigationStore::EraseNamelessUserWaypoints()
{
   m_userWaypoints.EraseNameless();
   m_waypoints.ReloadUser(m_userWaypoints);
}

} // namespace vazu::navigation
