/*
 * Keeps the user's waypoint records, numbers new markers and converts a record into a waypoint for
 * the database. Marker names are built from a fixed prefix and a number, and the same prefix later
 * serves to find the next free number and to recognise marker-made records.
 */
#include "navigation/waypoint/UserWaypoints.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace vazu::waypoint {

namespace {

constexpr std::string_view MarkerPrefix = "Mark";

} // namespace

User::User(const map::Coordinate3D& c, int markerNumber, const common::DateTime& dateTime_)
   : coordinate(c), name(fmt::format("{} {}", MarkerPrefix, markerNumber)), type(UserType::Marker), dateTime(dateTime_)
{
}

bool User::HasMarkerPrefixInName() const noexcept
{
   return name.starts_with(MarkerPrefix);
}

int UserWaypoints::GetNextMarkerId() const
{
   // Starting at 0 makes the first marker number 1. Numbers are not reused below the highest: with
   // "Mark 3" and "Mark 12" present the result is 13.
   long highest = 0;
   for (const User& u : m_records) {
      if (u.type != UserType::Marker || u.name.empty() || !u.HasMarkerPrefixInName()) {
         continue;
      }
      const std::size_t digit = u.name.find_first_of("0123456789");
      if (digit == std::string::npos) {
         continue;
      }
      highest = std::max(highest, std::strtol(u.name.c_str() + digit, nullptr, 10));
   }
   // A name with an absurd number must not wrap the next one.
   return static_cast<int>(std::min<long>(highest, 0x7ffffffe) + 1);
}

void UserWaypoints::Erase(const User& record)
{
   // Records are matched by address, not by content, so the argument must refer to an element of
   // this list; an equal copy erases nothing.
   const auto it = std::find_if(m_records.begin(), m_records.end(), [&record](const User& u) { return &u == &record; });
   if (it != m_records.end()) {
      m_records.erase(it);
   }
}

bool User::IsMarkerMade() const noexcept
{
   // "Mark " and a number, as the marker command names them; an imported
   // "Markdorf" is a name of its own.
   const std::string_view rest = std::string_view(name).substr(std::min(name.size(), MarkerPrefix.size()));
   // "Mark 7" passes, while "Mark" and "Mark " fail because at least one digit must follow the
   // space.
   const bool numbered = HasMarkerPrefixInName() && rest.size() >= 2 && rest[0] == ' '
                      && std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
   // For a record of marker type the prefix alone is enough, so a marker renamed to "Mark home"
   // still counts.
   return numbered || (type == UserType::Marker && HasMarkerPrefixInName());
}

void UserWaypoints::EraseNameless()
{
   std::erase_if(m_records, [](const User& u) { return u.IsMarkerMade(); });
}

User* UserWaypoints::Find(const User& record) noexcept
{
   // Gives write access to an element known by const reference; a record from elsewhere, even an
   // equal one, yields null.
   for (User& u : m_records) {
      if (&u == &record) {
         return &u;
      }
   }
   return nullptr;
}

std::unique_ptr<WaypointUser> MakeUserWaypoint(const User& record)
{
   return std::make_unique<WaypointUser>(record.name, record.coordinate, record.dateTime, record.type,
                                         record.description);
}

} // namespace vazu::waypoint
