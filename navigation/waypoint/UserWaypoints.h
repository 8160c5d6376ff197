#pragma once

#include "foundation/time/DateTime.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/waypoint/WaypointSimple.h"

#include <memory>
#include <string>
#include <vector>

namespace vazu::waypoint {

// One of the pilot's own points: a marker or an imported point.
struct User
{
   map::Coordinate3D coordinate;
   std::string name;
   std::string description;
   UserType type = UserType::Imported;
   // Markers carry the local date and time they were made, imports 0.
   common::DateTime dateTime;

   User() = default;
   User(const map::Coordinate3D& c, std::string_view name_, std::string_view description_, UserType type_,
        const common::DateTime& dateTime_ = {})
      : coordinate(c), name(name_), description(description_), type(type_), dateTime(dateTime_)
   {
   }
   // A marker: "Mark <number>", type 1.
   User(const map::Coordinate3D& c, int markerNumber, const common::DateTime& dateTime_);

   // The name begins with exactly "Mark".
   bool HasMarkerPrefixInName() const noexcept;
   // Made by the marker command: "Mark " and a number, or a marker whose
   // name still begins with "Mark".
   bool IsMarkerMade() const noexcept;

   friend bool operator==(const User&, const User&) = default;
};

// The user waypoints in insertion order. GUI thread only.
class UserWaypoints
{
public:
   UserWaypoints() = default;
   explicit UserWaypoints(std::vector<User>&& records) : m_records(std::move(records)) {}
   virtual ~UserWaypoints() = default;
   UserWaypoints(const UserWaypoints&) = default;
   UserWaypoints& operator=(const UserWaypoints&) = default;
   UserWaypoints(UserWaypoints&&) = default;
   UserWaypoints& operator=(UserWaypoints&&) = default;

   void Add(User&& record) { m_records.push_back(std::move(record)); }
   void Clear() noexcept { m_records.clear(); }
   // The number the next marker gets: one above the highest marker number.
   int GetNextMarkerId() const;
   // Removes that very record (by identity); nothing for a record of
   // another list or a copy.
   void Erase(const User& record);
   // Removes every record the marker command made and nobody renamed.
   void EraseNameless();
   // That very record of this list, to change it in place; null for a
   // record of another list or a copy.
   User* Find(const User& record) noexcept;
   const std::vector<User>& GetAll() const noexcept { return m_records; }
   std::size_t GetCount() const noexcept { return m_records.size(); }

   friend bool operator==(const UserWaypoints& a, const UserWaypoints& b) { return a.m_records == b.m_records; }

private:
   std::vector<User> m_records;
};

// The database copy of a user waypoint.
std::unique_ptr<WaypointUser> MakeUserWaypoint(const User& record);

} // namespace vazu::waypoint
