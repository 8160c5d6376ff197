#pragma once

#include "foundation/country/Country.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace file {
class AbstractFile;
}

namespace vazu::waypoint {

// The class code of a waypoint. The codes are single bits, so a search takes
// a mask of several classes.
using ClassType = std::uint16_t;
namespace class_type {
inline constexpr ClassType Airfield = 1;
inline constexpr ClassType NavAid = 2;
inline constexpr ClassType VFR = 4;
inline constexpr ClassType User = 16;
inline constexpr ClassType Simple = 32;
inline constexpr ClassType All = 0xffff;
} // namespace class_type

// The root of every database and user waypoint: coordinate, country, note.
// Records begin with a 16-bit version; Write puts the version of the
// process-wide write-version table in front of the record.
class AbstractWaypoint
{
public:
   static constexpr std::uint16_t Version = 2;

   AbstractWaypoint() = default;
   AbstractWaypoint(const map::Coordinate3D& coordinate, common::Country country, std::string_view note);
   virtual ~AbstractWaypoint() = default;

   virtual ClassType GetClassType() const = 0;
   virtual std::uint8_t GetSubType() const = 0;
   // The name the point is searched and shown by.
   virtual const std::string& GetKeyName() const = 0;
   virtual std::unique_ptr<AbstractWaypoint> Clone() const = 0;
   // The secondary text a search may also match.
   virtual std::string GetKeyDescription() const { return {}; }
   virtual void Write(file::AbstractFile& f) const;
   // False for a record that is cut short or of an unknown version.
   virtual bool Read(file::AbstractFile& f);
   // Prints the point to standard error.
   virtual void Dump() const = 0;
   // A key name and a valid coordinate that is not exactly 0/0.
   virtual bool IsValid() const;

   // The write-version table (filled by InitWaypointWriteVersion).
   static void SetWriteVersion(const std::type_info& type, std::uint16_t version);
   static std::uint16_t GetVersion(const std::type_info& type);

   const map::Coordinate3D& GetCoordinate() const noexcept { return m_coordinate; }
   void SetCoordinate(const map::Coordinate3D& c) noexcept { m_coordinate = c; }
   common::Country GetCountry() const noexcept { return m_country; }
   void SetCountry(common::Country country) noexcept { m_country = country; }
   void SetNote(std::string_view note) { m_note = note; }
   const std::string& GetNote() const noexcept { return m_note; }

protected:
   AbstractWaypoint(const AbstractWaypoint&) = default;
   AbstractWaypoint& operator=(const AbstractWaypoint&) = default;
   // "   Coordinates: Lat ..., Lon ..., Alt ...".
   void DumpCoordinate() const;

private:
   map::Coordinate3D m_coordinate;
   common::Country m_country = 0;
   std::string m_note;
};

// Fills the write-version table with the current record versions.
void InitWaypointWriteVersion();
// Sets every entry of the table to 1 (the oldest record layouts).
void SetOldestWaypointWriteVersion();

} // namespace vazu::waypoint
