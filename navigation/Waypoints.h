#pragma once

#include "navigation/core/Waypoint.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vazu::waypoint {

using Waypoint = navigation::Waypoint;

// The pilot's own waypoints (markers and named points). GUI thread only.
class UserWaypoints
{
public:
   UserWaypoints() = default;
   explicit UserWaypoints(std::vector<Waypoint>&& waypoints) : m_waypoints(std::move(waypoints)) {}

   void Add(Waypoint&& waypoint) { m_waypoints.push_back(std::move(waypoint)); }
   void Clear() noexcept { m_waypoints.clear(); }
   // Removes the markers whose automatic name ("Mark...") was never changed.
   void EraseNameless();
   const std::vector<Waypoint>& GetAll() const noexcept { return m_waypoints; }
   std::size_t GetCount() const noexcept { return m_waypoints.size(); }

   friend bool operator==(const UserWaypoints&, const UserWaypoints&) = default;

private:
   std::vector<Waypoint> m_waypoints;
};

// The database waypoints and the user waypoints, searchable by area. The
// database file readers come with the navigation data; until then a
// database file is recognised but not read (its waypoints are not counted).
class HashContainer
{
public:
   // Reads a waypoint database file; the number of waypoints taken.
   std::size_t Load(const std::filesystem::path& file);
   // Replaces the user waypoints of the container by the list's.
   void ReloadUser(const UserWaypoints& user);
   void EraseUser() noexcept { m_user.clear(); }
   // False for a waypoint without a valid coordinate.
   bool Add(const Waypoint& waypoint);
   std::size_t GetCount() const noexcept { return m_database.size() + m_user.size(); }

private:
   std::vector<Waypoint> m_database;
   std::vector<Waypoint> m_user;
};

// The VFR transit routes; the file reader comes with the navigation data.
class TransitVFRContainer
{
public:
   std::size_t Load(const std::filesystem::path& file);
   std::size_t GetCount() const noexcept { return m_count; }

private:
   std::size_t m_count = 0;
};

namespace fbs {

std::vector<std::uint8_t> MakeBLOB(const UserWaypoints& waypoints);
// An empty or damaged BLOB gives no user waypoints.
UserWaypoints MakeUserWaypoints(std::span<const std::uint8_t> blob);

// One waypoint (a marker sent to the other display): a WaypointFB root in
// the BLOB envelope with zero-run compression; empty when it cannot be made.
std::vector<std::uint8_t> MakeBLOB(const Waypoint& waypoint);
// An empty or damaged BLOB gives the empty waypoint (no name).
Waypoint MakeUser(std::span<const std::uint8_t> blob);

} // namespace fbs

} // namespace vazu::waypoint
