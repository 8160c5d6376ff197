/*
 * Writes and reads the records of plain and user waypoints and derives a text and a search class
 * from the user type. Each class puts its own version in front of its base's data, so a user
 * record is its version, the whole simple record with its version, then creation time, type and
 * description. Nothing in the stream names a field, so Read must take them in exactly the order
 * Write gives them.
 */
#include "navigation/waypoint/WaypointSimple.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"

#include <cstdio>

namespace vazu::waypoint {

namespace {

// Version 2 of the simple record carried a float after the name.
constexpr std::uint16_t SimpleVersionWithReserved = 2;
constexpr float SimpleReserved = 1000.0f;

} // namespace

WaypointSimple::WaypointSimple(std::string_view name, const map::Coordinate3D& coordinate)
   : AbstractWaypoint(coordinate, 0, {}), m_name(name)
{
}

void WaypointSimple::Write(file::AbstractFile& f) const
{
   const std::uint16_t version = GetVersion(typeid(WaypointSimple));
   file::Write(f, version);
   AbstractWaypoint::Write(f);
   file::Write(f, m_name);
   // The tail follows the version written above: 2 brings the extra float, with any other version
   // the record ends at the name.
   if (version == SimpleVersionWithReserved) {
      file::Write(f, SimpleReserved);
   }
}

bool WaypointSimple::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("WaypointSimple", Version);
   if (version == 0 || !AbstractWaypoint::Read(f) || !file::Read(f, m_name)) {
      return false;
   }
   float reserved = 0;
   // The float of a version 2 record is read only to move past it, and its value is dropped; if it
   // is missing, the whole read fails.
   return version != SimpleVersionWithReserved || file::Read(f, reserved);
}

void WaypointSimple::Dump() const
{
   TARVO_LOG(navigation, "WaypointSimple: {}", m_name);
   DumpCoordinate();
}

WaypointUser::WaypointUser(std::string_view name, const map::Coordinate3D& coordinate, const common::DateTime& created,
                           UserType type, std::string_view description)
   : WaypointSimple(name, coordinate), m_created(created), m_type(type), m_description(description)
{
}

std::string WaypointUser::GetKeyDescription() const
{
   if (!m_description.empty()) {
      return m_description;
   }
   if (m_type != UserType::Marker) {
      return {};
   }
   // Milliseconds of the day become seconds: 45296789 gives 45296.
   const auto seconds = static_cast<int>(static_cast<float>(m_created.ms) / 1000.0f);
   return common::FormatDate(m_created.date, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot) + " : "
        + common::FormatSecs(seconds, common::ShowSeconds::No, common::ShowLeadZero::Yes);
}

void WaypointUser::Write(file::AbstractFile& f) const
{
   file::Write(f, GetVersion(typeid(WaypointUser)));
   WaypointSimple::Write(f);
   file::Write(f, m_created);
   file::Write(f, static_cast<std::uint8_t>(m_type));
   file::Write(f, m_description);
}

bool WaypointUser::Read(file::AbstractFile& f)
{
   // The type goes through a local byte and is stored only after every read has worked. The other
   // fields are read straight into the object, so after false it may be partly filled.
   std::uint8_t type = 0;
   if (f.CheckVersion("WaypointUser", Version) == 0 || !WaypointSimple::Read(f) || !file::Read(f, m_created)
       || !file::Read(f, type) || !file::Read(f, m_description)) {
      return false;
   }
   m_type = static_cast<UserType>(type);
   return true;
}

ClassType WaypointUser::GetClassTypeFromUserType() const noexcept
{
   // Switches on the number because the enumeration names only 0 and 1. Imported codes are the CUP
   // style plus 1, so case 3 is style 2; codes without a case, 0 and 1 among them, stay user
   // waypoints.
   switch (static_cast<unsigned>(m_type)) {
   case 3:
   case 5:
   case 6: return class_type::Airfield;
   case 10:
   case 11: return class_type::NavAid;
   case 19: return class_type::VFR;
   default: return class_type::User;
   }
}

} // namespace vazu::waypoint
