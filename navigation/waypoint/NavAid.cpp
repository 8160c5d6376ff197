/*
 * Holds a navigation aid's fields and moves them to and from a versioned record. The constructor
 * goes through Set, so both ways of filling an object give the same state. Write and Read must
 * keep the same field order: version, base class part, name, type, frequency, then the description
 * from version 2 on.
 */
#include "navigation/waypoint/NavAid.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"

#include <array>
#include <cstdio>

namespace vazu::waypoint {

namespace {

// Indexed by the numeric value of Type, so the order must follow the enum.
constexpr std::array<std::string_view, 7> aName = {"Unknown", "VOR", "DME", "VORDME", "NDB", "TACAN", "VORTAC"};

} // namespace

NavAid::NavAid(std::string_view name, const map::Coordinate3D& coordinate, Type type, float frequency,
               common::Country country, std::string_view description, std::string_view note)
{
   Set(name, coordinate, type, frequency, country, description, note);
}

void NavAid::Set(std::string_view name, const map::Coordinate3D& coordinate, Type type, float frequency,
                 common::Country country, std::string_view description, std::string_view note)
{
   SetCoordinate(coordinate);
   SetCountry(country);
   SetNote(note);
   m_name = name;
   m_type = type;
   m_frequency = frequency;
   m_description = description;
}

void NavAid::Write(file::AbstractFile& f) const
{
   const std::uint16_t version = GetVersion(typeid(NavAid));
   file::Write(f, version);
   AbstractWaypoint::Write(f);
   file::Write(f, m_name);
   file::Write(f, m_type);
   file::Write(f, m_frequency);
   // A version 1 record ends at the frequency, so the description is lost when that layout is
   // written.
   if (version >= 2) {
      file::Write(f, m_description);
   }
}

bool NavAid::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("NavAid", Version);
   if (version == 0 || !AbstractWaypoint::Read(f) || !file::Read(f, m_name) || !file::Read(f, m_type)
       || !file::Read(f, m_frequency)) {
      return false;
   }
   // For version 1 the description keeps the value it had before the read.
   return version < 2 || file::Read(f, m_description);
}

void NavAid::Dump() const
{
   TARVO_LOG(navigation, "NavAid: {}, {}, {}, Freq: {:f}, Country: {}", m_name, static_cast<int>(m_type), m_description,
             double(m_frequency), common::GetCountryLongName(GetCountry()));
   DumpCoordinate();
   if (!GetNote().empty()) {
      TARVO_LOG(navigation, "{}", GetNote());
   }
}

bool NavAid::IsValid() const
{
   return m_frequency != 0.0f && m_type != Type::Unknown && AbstractWaypoint::IsValid();
}

std::string_view NavAid::GetTypeName(Type type) noexcept
{
   // A value past the table, such as 9, yields entry 0 instead of an out-of-range access.
   const auto i = static_cast<std::size_t>(type);
   return i < aName.size() ? aName[i] : aName[0];
}

} // namespace vazu::waypoint
