/*
 * Keeps waypoints in cells keyed by position and answers searches by distance, name, class or path
 * while other threads may change the content. Database and user waypoints live in two separate
 * sets, so the user's can be replaced alone. A reader takes a snapshot, which shares both sets,
 * and then works without the lock; a writer copies a set that a snapshot still holds, or puts a
 * new one in its place. Result lists carry plain pointers together with the snapshot that keeps
 * those waypoints alive, so a pointer must not be used after its list is gone.
 */
#include "navigation/waypoint/HashContainer.h"

#include "foundation/log/Log.h"
#include "mapdata/geo/Sphere.h"
#include "navigation/waypoint/RecordIO.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "navigation/waypoint/WaypointStream.h"

#include <algorithm>
#include <cstdio>

namespace vazu::waypoint {

namespace {

// The shortest stream entry there is (a version-1 simple waypoint without
// a name): what a count read from a file may promise at the least.
constexpr std::uint32_t MinStreamEntryBytes = 21;
// A starting capacity, not a limit on the results.
constexpr std::size_t AlongReserve = 100;

// A user waypoint passes by the user bit or by the class its user type stands for, so a mask
// without the user bit can still find it. The cast relies on the User code being returned by
// WaypointUser objects only.
bool PassesClassMask(const AbstractWaypoint& w, ClassType mask)
{
   const ClassType type = w.GetClassType();
   if ((mask & type) != 0) {
      return true;
   }
   return type == class_type::User && (mask & static_cast<const WaypointUser&>(w).GetClassTypeFromUserType()) != 0;
}

// Makes the waypoint const from here on: snapshots share the object, so it must not change once it
// is in a cell.
std::shared_ptr<const AbstractWaypoint> Share(std::unique_ptr<AbstractWaypoint> w)
{
   return std::shared_ptr<const AbstractWaypoint>(std::move(w));
}

} // namespace

// Both sets exist from the start and are only ever replaced by new ones, so the other methods use
// them without a null check.
HashContainer::HashContainer() : m_database(std::make_shared<Cells>()), m_user(std::make_shared<Cells>())
{
   InitWaypointWriteVersion();
}

HashContainer::~HashContainer() = default;

// Copies both pointers under one lock, so the two sets belong to the same moment.
HashContainer::Snapshot HashContainer::Take() const
{
   const std::lock_guard lock(m_mutex);
   return {m_database, m_user};
}

// Adds to what is already there. False can also mean that the file was read in part, and then the
// entries before the bad one are in the container.
bool HashContainer::Load(const std::filesystem::path& path)
{
   const std::optional<bool> read = record::ReadCompressedBlock(path, Magic,
                                                                [this](file::AbstractFile& f) { return Read(f); });
   if (!read) {
      TARVO_WARN(navigation, "Could not load {}", path.string());
   }
   return read.value_or(false);
}

bool HashContainer::Read(file::AbstractFile& f)
{
   std::uint32_t count = 0;
   if (f.CheckVersion("waypoint::HashContainer", Version) == 0 || !record::ReadCount(f, count, MinStreamEntryBytes)) {
      return false;
   }
   std::vector<std::unique_ptr<AbstractWaypoint>> read;
   read.reserve(count);
   bool whole = true;
   for (std::uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<AbstractWaypoint> w = ReadStream(f);
      if (w == nullptr) {
         TARVO_WARN(navigation, "waypoint::HashContainer: entry {} of {} does not read; the rest is left out.", i,
                    count);
         whole = false;
         break;
      }
      read.push_back(std::move(w));
   }
   // Added in one call, so a search sees the file's waypoints all together or not at all. If entry
   // 3 of 10 fails, entries 0 to 2 are still added.
   AddAll(std::move(read));
   return whole;
}

void HashContainer::Add(std::unique_ptr<AbstractWaypoint> waypoint)
{
   std::vector<std::unique_ptr<AbstractWaypoint>> one;
   one.push_back(std::move(waypoint));
   AddAll(std::move(one));
}

// Null and invalid waypoints are dropped without a message.
void HashContainer::AddAll(std::vector<std::unique_ptr<AbstractWaypoint>>&& waypoints)
{
   const std::lock_guard lock(m_mutex);
   for (std::unique_ptr<AbstractWaypoint>& w : waypoints) {
      if (w == nullptr || !w->IsValid()) {
         continue;
      }
      // Taken before the pointer is moved away below; within a single call the order of the two
      // would not be fixed.
      const std::uint16_t key = map::GetKey(w->GetCoordinate());
      // User waypoints, from the list or a file, go where EraseUser finds them.
      std::shared_ptr<Cells>& cells = w->GetClassType() == class_type::User ? m_user : m_database;
      // Snapshots are taken under the lock only: when no one else holds
      // the cells, nobody can start to while the lock is held.
      if (cells.use_count() > 1) {
         // Copies the cells but not the waypoints, which both copies share. A running search keeps
         // the old set, and the rest of this batch finds a use count of 1 and writes in place.
         cells = std::make_shared<Cells>(*cells);
      }
      cells->emplace(key, Share(std::move(w)));
   }
}

// Visits whole cells, so waypoints beyond the radius come up too and the visitor has to check the
// distance itself.
template <typename Visit>
void HashContainer::SearchCells(const Snapshot& snapshot, const map::Coordinate2D& position, float radius,
                                ClassType mask, Visit&& visit)
{
   for (const std::uint16_t key : map::GetKeys(position, radius)) {
      for (const Cells* cells : {snapshot.database.get(), snapshot.user.get()}) {
         const auto [first, last] = cells->equal_range(key);
         for (auto it = first; it != last; ++it) {
            if (PassesClassMask(*it->second, mask)) {
               visit(*it->second);
            }
         }
      }
   }
}

HashContainer::SearchResults HashContainer::Search(const map::Coordinate2D& position, float radius,
                                                   std::string_view name, ClassType mask, SortType sort,
                                                   AbstractNameFilterComparator* comparator, bool alsoDescription) const
{
   DefaultNameFilterComparator ownComparator; // private to this call
   AbstractNameFilterComparator& filter = comparator != nullptr ? *comparator : ownComparator;
   // Changes the caller's comparator, so one comparator must not serve two searches at the same
   // time.
   filter.SetFilter(name);
   const bool filtering = filter.IsValid();

   const auto snapshot = std::make_shared<Snapshot>(Take());
   std::vector<SearchResult> hits;
   SearchCells(*snapshot, position, radius, mask, [&](const AbstractWaypoint& w) {
      // Where the filter matched, in the key name or else in the description; it stays 0 when
      // there is no filter.
      int at = 0;
      if (filtering) {
         at = filter.CheckPos(w.GetKeyName());
         if (at == -1) {
            if (!alsoDescription) {
               return;
            }
            at = filter.CheckPos(w.GetKeyDescription());
            if (at == -1) {
               return;
            }
         }
      }
      const auto [azimuth, distance] = map::GetAzimuthDistanceSphere(w.GetCoordinate(), position);
      if (distance <= radius) {
         hits.push_back({&w, azimuth, distance, at});
      }
   });
   // For any other sort value the hits stay in cell order.
   if (sort == SortType::Distance) {
      std::sort(hits.begin(), hits.end(),
                [](const SearchResult& a, const SearchResult& b) { return a.distance < b.distance; });
   }
   return SearchResults(std::move(hits), snapshot);
}

HashContainer::WaypointList HashContainer::SearchAlong(const std::vector<map::Coordinate3D>& path, float spacing,
                                                       float radius, ClassType mask) const
{
   if (path.size() < 2) {
      return {};
   }
   const map::Sphere unit(1.0f);
   // The arc is laid on a sphere of radius 1, so the distance is divided by the Earth's radius. A
   // spacing of 5000 asks for points 10000 apart; circles around them meet on the path only if the
   // radius is at least the spacing.
   const float step = 2.0f * spacing / map::EarthRadius;
   std::vector<map::Coordinate2D> points;
   for (std::size_t leg = 0; leg + 1 < path.size(); ++leg) {
      const std::vector<map::Coordinate3D> arc = unit.GetArcPoints(path[leg], path[leg + 1], step);
      if (arc.empty()) {
         // A leg of no length (or one across the globe) has no arc: its end
         // is still searched.
         if (leg == 0) {
            points.push_back(path[leg]);
         }
         points.push_back(path[leg + 1]);
         continue;
      }
      // The first point of a later arc is the end of the leg before it and already in the list.
      points.insert(points.end(), arc.begin() + (leg == 0 ? 0 : 1), arc.end());
   }

   const auto snapshot = std::make_shared<Snapshot>(Take());
   std::vector<const AbstractWaypoint*> found;
   found.reserve(AlongReserve);
   for (const map::Coordinate2D& p : points) {
      SearchCells(*snapshot, p, radius, mask, [&](const AbstractWaypoint& w) {
         if (map::GetDistanceSphere(w.GetCoordinate(), p) <= radius) {
            found.push_back(&w);
         }
      });
   }
   // Neighbouring circles overlap and find the same waypoint more than once. Sorting by address
   // brings the repeats together for unique, so the result is not in path order.
   std::sort(found.begin(), found.end(), std::less<>());
   found.erase(std::unique(found.begin(), found.end()), found.end());
   return WaypointList(std::move(found), snapshot);
}

// Takes whole cells without a distance or class test; a key given twice lists its waypoints twice.
HashContainer::WaypointList HashContainer::GetWaypoints(const std::vector<std::uint16_t>& keys) const
{
   const auto snapshot = std::make_shared<Snapshot>(Take());
   std::vector<const AbstractWaypoint*> list;
   for (const std::uint16_t key : keys) {
      for (const Cells* cells : {snapshot->database.get(), snapshot->user.get()}) {
         const auto [first, last] = cells->equal_range(key);
         for (auto it = first; it != last; ++it) {
            list.push_back(it->second.get());
         }
      }
   }
   return WaypointList(std::move(list), snapshot);
}

// Goes through every waypoint for an exact match of the key name, the database first, so a
// database point hides a user point of the same name. The returned pointer keeps the waypoint
// alive by itself.
std::shared_ptr<const AbstractWaypoint> HashContainer::Search(std::string_view name) const
{
   const Snapshot snapshot = Take();
   for (const Cells* cells : {snapshot.database.get(), snapshot.user.get()}) {
      for (const auto& [key, w] : *cells) {
         if (w->GetKeyName() == name) {
            return w;
         }
      }
   }
   return nullptr;
}

void HashContainer::EraseUser()
{
   auto empty = std::make_shared<Cells>();
   const std::lock_guard lock(m_mutex);
   m_user = std::move(empty);
}

// Replaces every user waypoint, including those that came from a file. The new set is built before
// the lock is taken, so searches wait only for the exchange.
void HashContainer::ReloadUser(const UserWaypoints& list)
{
   auto cells = std::make_shared<Cells>();
   for (const User& record : list.GetAll()) {
      std::unique_ptr<AbstractWaypoint> w = MakeUserWaypoint(record);
      if (w->IsValid()) {
         const std::uint16_t key = map::GetKey(w->GetCoordinate());
         cells->emplace(key, Share(std::move(w)));
      }
   }
   const std::lock_guard lock(m_mutex);
   m_user = std::move(cells);
}

void HashContainer::Clear()
{
   auto database = std::make_shared<Cells>();
   auto user = std::make_shared<Cells>();
   // One lock for both, so no snapshot sees one set emptied and the other still full.
   const std::lock_guard lock(m_mutex);
   m_database = std::move(database);
   m_user = std::move(user);
}

std::size_t HashContainer::GetCount() const
{
   const Snapshot snapshot = Take();
   return snapshot.database->size() + snapshot.user->size();
}

void HashContainer::Write(file::AbstractFile& f) const
{
   // The count and the entries come from the same snapshot; otherwise an addition in between would
   // make the count wrong.
   const Snapshot snapshot = Take();
   file::Write(f, Version);
   file::Write(f, static_cast<std::uint32_t>(snapshot.database->size() + snapshot.user->size()));
   for (const Cells* cells : {snapshot.database.get(), snapshot.user.get()}) {
      for (const auto& [key, w] : *cells) {
         WriteStream(f, *w);
      }
   }
}

// Version 1 selects the oldest record layouts, any other number the current ones. The container's
// own version is the same in both cases.
bool HashContainer::Save(const std::filesystem::path& path, std::uint16_t version) const
{
   if (version == 1) {
      SetOldestWaypointWriteVersion();
   } else {
      InitWaypointWriteVersion();
   }
   const bool saved = record::SaveCompressedBlock(path, Magic, [this](file::AbstractFile& f) { Write(f); });
   // Done whether or not the save worked, because the table is shared by the whole process and
   // would otherwise keep later records in the old layout.
   InitWaypointWriteVersion();
   return saved;
}

} // namespace vazu::waypoint
