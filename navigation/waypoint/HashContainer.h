#pragma once

#include "navigation/waypoint/AbstractWaypoint.h"
#include "navigation/waypoint/NameFilterComparator.h"
#include "navigation/waypoint/UserWaypoints.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vazu::waypoint {

// The waypoint database in memory: every waypoint of the database files and
// a copy of every user waypoint, filed by the one-degree cell of its
// position, with the searches of the map, the route editor, the dialogs and
// the nearest airfields.
//
// Threads: changes come from the GUI thread; searches also run on the map
// thread and the task pool. The content is held as immutable snapshots (the
// database waypoints, the user waypoints): a change builds a new snapshot
// and swaps it in, a search works on the snapshots it took, and its result
// keeps them alive. So the waypoints a result points to stay valid for as
// long as the result lives, whatever changes meanwhile. A change copies a
// snapshot only while a result still holds it, so loading at start adds in
// place.
class HashContainer
{
public:
   static constexpr const char* Magic = "ZAVWPTCN";
   static constexpr std::uint16_t Version = 1;

   enum class SortType : std::uint8_t
   {
      None = 0,     // search order, cell by cell
      Distance = 1, // nearest first
   };

   struct SearchResult
   {
      const AbstractWaypoint* waypoint = nullptr;
      float azimuth = 0;  // rad, from the waypoint towards the search position
      float distance = 0; // m, great circle
      // Where the filter matched the key name (or the key description when
      // only that matched); 0 without a filter.
      std::int32_t namePosition = 0;
   };

   // What a search returns, together with the snapshots its pointers point
   // into.
   template <typename T>
   class Hits
   {
   public:
      Hits() = default;
      Hits(std::vector<T>&& items, std::shared_ptr<const void> keep)
         : m_items(std::move(items)), m_keep(std::move(keep))
      {
      }
      auto begin() const noexcept { return m_items.begin(); }
      auto end() const noexcept { return m_items.end(); }
      std::size_t size() const noexcept { return m_items.size(); }
      bool empty() const noexcept { return m_items.empty(); }
      const T& operator[](std::size_t i) const { return m_items[i]; }
      const std::vector<T>& Get() const noexcept { return m_items; }

   private:
      std::vector<T> m_items;
      std::shared_ptr<const void> m_keep;
   };
   using SearchResults = Hits<SearchResult>;
   using WaypointList = Hits<const AbstractWaypoint*>;

   HashContainer();
   ~HashContainer();
   HashContainer(const HashContainer&) = delete;
   HashContainer& operator=(const HashContainer&) = delete;

   // Adds the waypoints of one database file. False (with "Could not load
   // <path>") for a file that does not open, decompress or check, and false
   // for a block that does not read whole; the waypoints read before the
   // fault stay.
   bool Load(const std::filesystem::path& path);
   // Adds the waypoints of one "waypoint::HashContainer" block.
   bool Read(file::AbstractFile& f);
   // Files one waypoint; an invalid one is dropped.
   void Add(std::unique_ptr<AbstractWaypoint> waypoint);

   // The waypoints of the classes of the mask within the radius (metres) of
   // the position whose key name (or, with alsoDescription, key description)
   // matches the name through the comparator (null: the plain, case-sensitive
   // substring).
   SearchResults Search(const map::Coordinate2D& position, float radius, std::string_view name, ClassType mask,
                        SortType sort, AbstractNameFilterComparator* comparator, bool alsoDescription) const;
   // The waypoints of the mask within the radius of a path of at least two
   // points, each once, in no particular order. The path is followed along
   // its great circles with points `spacing` metres apart.
   WaypointList SearchAlong(const std::vector<map::Coordinate3D>& path, float spacing, float radius,
                            ClassType mask) const;
   // Every waypoint filed under each cell key, key by key.
   WaypointList GetWaypoints(const std::vector<std::uint16_t>& keys) const;
   // The first waypoint whose key name is exactly the name; null for none.
   std::shared_ptr<const AbstractWaypoint> Search(std::string_view name) const;

   void EraseUser();
   // Replaces the user waypoints by the list's; invalid ones are left out.
   void ReloadUser(const UserWaypoints& list);
   void Clear();
   std::size_t GetCount() const;

   // The writing side of the file format (the system only reads database
   // files; the generator and tests write them). Version 1 writes every
   // record in its oldest layout. False when the file was not written whole.
   void Write(file::AbstractFile& f) const;
   bool Save(const std::filesystem::path& path, std::uint16_t version) const;

private:
   using Cells = std::unordered_multimap<std::uint16_t, std::shared_ptr<const AbstractWaypoint>>;
   struct Snapshot
   {
      std::shared_ptr<const Cells> database;
      std::shared_ptr<const Cells> user;
   };

   Snapshot Take() const;
   void AddAll(std::vector<std::unique_ptr<AbstractWaypoint>>&& waypoints);
   template <typename Visit>
   static void SearchCells(const Snapshot& snapshot, const map::Coordinate2D& position, float radius, ClassType mask,
                           Visit&& visit);

   // Guards the two pointers, and the cells while no one else holds them;
   // cells that a snapshot holds never change.
   mutable std::mutex m_mutex;
   std::shared_ptr<Cells> m_database;
   std::shared_ptr<Cells> m_user;
};

} // namespace vazu::waypoint
