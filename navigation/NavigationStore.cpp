/*
 * Loads the navigation files and keeps the user waypoint list, the waypoint database and the
 * nearest airfields in step. A change reaches both the list and the database, by a full reload or
 * a single add, and the nearest airfields are refreshed last. A restore fills only the list, so
 * ReloadUserWaypoints has to follow it. Damage found in the stored form blocks saving until the
 * list is erased or a later restore succeeds.
 */
#include "navigation/NavigationStore.h"

#include "foundation/file/PlainFile.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/UserWaypointsBlob.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace vazu::navigation {

namespace {

constexpr std::string_view WaypointFileEnd = "-V3.wpt";

bool IsWaypointFile(const std::filesystem::directory_entry& entry)
{
   const std::string name = entry.path().filename().string();
   // Case counts here, unlike in the import: "Alps-V3.wpt" passes, "Alps-V3.WPT" does not.
   return entry.is_regular_file() && name.size() >= WaypointFileEnd.size() && name.ends_with(WaypointFileEnd);
}

} // namespace

bool NavigationStore::RestoreUserWaypoints(std::span<const std::uint8_t> blob)
{
   std::optional<waypoint::UserWaypoints> list = waypoint::fbs::TryMakeUserWaypoints(blob);
   // The two flags end differently: this one blocks saving until an erase or a good restore, the
   // notice is cleared once it is taken.
   m_userStoredDamaged = !list.has_value();
   m_userDamageNotice = m_userStoredDamaged;
   m_userWaypoints = list ? std::move(*list) : waypoint::UserWaypoints();
   return list.has_value();
}

NavigationStore::Save NavigationStore::MakeUserWaypointsSave() const
{
   if (m_userStoredDamaged) {
      return {std::nullopt, "Stored user waypoints are damaged and kept; waypoint changes are not stored."};
   }
   std::vector<std::uint8_t> blob = waypoint::fbs::MakeBLOB(m_userWaypoints);
   // No bytes count as a failed encoding, so the caller gets a reason instead of an empty form to
   // write over the stored one.
   if (blob.empty()) {
      return {std::nullopt, "User waypoints could not be stored; the stored ones are kept."};
   }
   return {std::move(blob), {}};
}

std::vector<std::filesystem::path> NavigationStore::Load(const std::filesystem::path& airspaceFolder,
                                                         const std::filesystem::path& waypointFolder,
                                                         const CountLine& count)
{
   auto print = [&count](const std::string& line) {
      if (count) {
         count(line);
      }
   };
   std::vector<std::filesystem::path> failed;
   if (!airspaceFolder.empty()) {
      const std::filesystem::path zones = airspaceFolder / "All-V3.asp";
      std::error_code missing;
      // With an error_code, exists gives false instead of throwing. A folder without the file is
      // therefore no failure, and the zones held before remain.
      if (std::filesystem::exists(zones, missing) && !m_airspace.Load(zones, false)) {
         failed.push_back(zones);
      }
      // The watcher holds zones of the database it had.
      m_vicinity.Clear();
      print(fmt::format("Airspace: {} zones\n", m_airspace.GetCount()));
   }
   if (waypointFolder.empty()) {
      return failed;
   }
   const std::filesystem::path transits = waypointFolder / "All-V3.vtr";
   std::error_code unknown;
   if (std::filesystem::exists(transits, unknown) && !m_transits.Load(transits)) {
      failed.push_back(transits);
   }
   print(fmt::format("VFR transits: {}\n", m_transits.GetCount()));
   // A file in the folder's place ends the start too, saying so (the
   // folder is often named with a closing slash).
   const std::filesystem::path folder = waypointFolder.has_filename() ? waypointFolder : waypointFolder.parent_path();
   // For "wpt/" the last element is empty and parent_path gives "wpt". Asked with the slash, POSIX
   // systems report a file there as absent, and this check would miss it.
   if (std::error_code error; std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
      throw std::runtime_error(fmt::format("The waypoint folder {} is a file, not a folder.", waypointFolder.string()));
   }
   // A missing folder passes the check above and throws here, after the airspace and transits have
   // been handled.
   for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(waypointFolder)) {
      if (IsWaypointFile(entry) && !m_waypoints.Load(entry.path())) {
         failed.push_back(entry.path());
      }
   }
   print(fmt::format("Waypoints: {}\n", m_waypoints.GetCount()));
   return failed;
}

void NavigationStore::ReloadUserWaypoints()
{
   m_waypoints.ReloadUser(m_userWaypoints);
   // Refresh works from the database, so it has to come after the reload; the other way round it
   // would see the old user waypoints.
   m_nearest.Refresh(m_waypoints);
}

void NavigationStore::EraseUserWaypoints()
{
   m_userWaypoints.Clear();
   // With the flag lifted, the next save may write the empty list over the damaged form.
   m_userStoredDamaged = false;
   m_waypoints.EraseUser();
   m_nearest.Refresh(m_waypoints);
}

void NavigationStore::EraseNamelessUserWaypoints()
{
   m_userWaypoints.EraseNameless();
   ReloadUserWaypoints();
}

void NavigationStore::AddUserWaypoint(waypoint::User&& record)
{
   // The database entry is made first, because the move on the next line may leave the record
   // empty.
   m_waypoints.Add(waypoint::MakeUserWaypoint(record));
   m_userWaypoints.Add(std::move(record));
   m_nearest.Refresh(m_waypoints);
}

namespace {

// An empty reason means the file may be imported; any other is logged, and the callers return
// nullopt.
bool IsPlainFile(const std::string& path)
{
   const std::string why = file::WhyNotPlainFile(path);
   if (!why.empty()) {
      TARVO_WARN(navigation, "{}: not imported: {}.", path, why);
   }
   return why.empty();
}

} // namespace

std::optional<int> NavigationStore::ImportRoutes(const std::string& path)
{
   if (!IsPlainFile(path)) {
      return std::nullopt;
   }
   return ImportGPXRoutes(m_routes.Get(), path);
}

std::optional<int> NavigationStore::ImportUserWaypoints(const std::string& path)
{
   std::string ending = std::filesystem::path(path).extension().string();
   // The parameter is unsigned because tolower is undefined for negative values, which bytes of
   // non-ASCII names can be. ".GPX" becomes ".gpx".
   std::transform(ending.begin(), ending.end(), ending.begin(),
                  [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
   std::unique_ptr<waypoint::AbstractUserWaypointImporter> importer;
   if (ending == ".cup") {
      importer = std::make_unique<waypoint::UserWaypointImporterCUP>();
   } else if (ending == ".gpx") {
      importer = std::make_unique<waypoint::UserWaypointImporterGPX>();
   } else if (ending == ".kml") {
      importer = std::make_unique<waypoint::UserWaypointImporterKML>();
   } else {
      TARVO_WARN(navigation, "{}: not a CUP, GPX or KML file.", path);
      return std::nullopt;
   }
   if (!IsPlainFile(path)) {
      return std::nullopt;
   }
   importer->Import(path);
   int added = 0;
   for (const waypoint::User& record : importer->GetAll()) {
      // Tested before the duplicate search, so a full list ends the import even if the next record
      // is already held.
      if (m_userWaypoints.GetCount() >= MaxUserWaypoints) {
         TARVO_WARN(navigation, "{}: the user waypoints are full ({}); the rest is not added.", path, MaxUserWaypoints);
         break;
      }
      const std::vector<waypoint::User>& held = m_userWaypoints.GetAll();
      // The search includes records added in earlier rounds: A, B, A imported into an empty list
      // adds 2.
      if (std::find(held.begin(), held.end(), record) != held.end()) {
         continue;
      }
      m_userWaypoints.Add(waypoint::User(record));
      ++added;
   }
   // One reload serves the whole import; when nothing was added, the database and nearest
   // airfields are left alone.
   if (added > 0) {
      ReloadUserWaypoints();
   }
   return added;
}

} // namespace vazu::navigation
