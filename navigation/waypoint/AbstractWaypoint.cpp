/*
 * Reads and writes the part of a record that the waypoint kinds share, and keeps the process-wide
 * table of the layout version each type is written in. Write asks that table for its version,
 * while Read goes by the version found in the file, so the table affects output only. A change to
 * the table holds for every later record of that type, in whichever container, until the table is
 * changed again.
 */
#include "navigation/waypoint/AbstractWaypoint.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/RecordIO.h"
#include "navigation/waypoint/WaypointSimple.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <typeindex>

namespace vazu::waypoint {

namespace {

// The table is only written while a database is made or saved, but those may
// run beside readers of another container: a mutex keeps it whole.
struct WriteVersionTable
{
   // Held for one lookup or change at a time, not for a whole record, so the table has to stay
   // unchanged while a file is being written.
   std::mutex mutex;
   std::map<std::type_index, std::uint16_t> versions;
};

// A type without an entry gets 0 from GetVersion, the value the readers treat as failure, so a new
// type that looks up its version needs a line here.
std::map<std::type_index, std::uint16_t> CurrentWriteVersions()
{
   return {
      {std::type_index(typeid(AbstractWaypoint)), AbstractWaypoint::Version},
      {std::type_index(typeid(WaypointSimple)), WaypointSimple::Version},
      {std::type_index(typeid(WaypointUser)), WaypointUser::Version},
      {std::type_index(typeid(NavAid)), NavAid::Version},
      {std::type_index(typeid(airfield::Airfield)), airfield::Airfield::Version},
      {std::type_index(typeid(airfield::Runway::Direction)), airfield::Runway::Direction::Version},
   };
}

// Filled with the current versions when first used, so no record is ever
// written with version 0.
WriteVersionTable& GetWriteVersionTable()
{
   static WriteVersionTable table{{}, CurrentWriteVersions()};
   return table;
}

// Coordinates are held in radians: a latitude of 0.8 prints as about 45.84 degrees.
constexpr float DumpRadToDeg = 180.0f / map::Pi;

} // namespace

AbstractWaypoint::AbstractWaypoint(const map::Coordinate3D& coordinate, common::Country country, std::string_view note)
   : m_coordinate(coordinate), m_country(country), m_note(note)
{
}

void AbstractWaypoint::SetWriteVersion(const std::type_info& type, std::uint16_t version)
{
   WriteVersionTable& table = GetWriteVersionTable();
   const std::lock_guard lock(table.mutex);
   table.versions[std::type_index(type)] = version;
}

std::uint16_t AbstractWaypoint::GetVersion(const std::type_info& type)
{
   WriteVersionTable& table = GetWriteVersionTable();
   const std::lock_guard lock(table.mutex);
   const auto it = table.versions.find(std::type_index(type));
   return it != table.versions.end() ? it->second : 0;
}

void AbstractWaypoint::Write(file::AbstractFile& f) const
{
   const std::uint16_t version = GetVersion(typeid(AbstractWaypoint));
   file::Write(f, version);
   record::WriteCoordinate(f, m_coordinate);
   file::Write(f, static_cast<std::uint16_t>(m_country));
   if (version >= 2) {
      file::Write(f, m_note);
   }
}

// A version-1 record ends after the country and leaves the note as it was. After a false return
// the coordinate may already be overwritten.
bool AbstractWaypoint::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("AbstractWaypoint", Version);
   std::uint16_t country = 0;
   if (version == 0 || !record::ReadCoordinate(f, m_coordinate) || !file::Read(f, country)) {
      return false;
   }
   m_country = country;
   return version < 2 || file::Read(f, m_note);
}

// Both angles must be zero to fail: longitude 0 alone, on the prime meridian, passes.
bool AbstractWaypoint::IsValid() const
{
   return !GetKeyName().empty() && map::IsValid(m_coordinate)
       && !(m_coordinate.longitude == 0.0f && m_coordinate.latitude == 0.0f);
}

void AbstractWaypoint::DumpCoordinate() const
{
   TARVO_LOG(navigation, "   Coordinates: Lat {:f}, Lon {:f}, Alt {:4.0f}",
             double(m_coordinate.latitude * DumpRadToDeg), double(m_coordinate.longitude * DumpRadToDeg),
             double(m_coordinate.altitude));
}

// Replaces the whole table, so entries that SetWriteVersion added for other types go too.
void InitWaypointWriteVersion()
{
   WriteVersionTable& table = GetWriteVersionTable();
   const std::lock_guard lock(table.mutex);
   table.versions = CurrentWriteVersions();
}

void SetOldestWaypointWriteVersion()
{
   WriteVersionTable& table = GetWriteVersionTable();
   const std::lock_guard lock(table.mutex);
   for (auto& [type, version] : table.versions) {
      version = 1;
   }
}

} // namespace vazu::waypoint
