/*
 * Implements the VFR reporting point: a name, a type byte and a list of references, with its
 * stream record. The record holds version 1, the base part, name, type, a 32-bit count and that
 * many strings, and Read mirrors Write field by field. References added by code pass a filter
 * against empty and repeated texts, those from a stream do not.
 */
#include "navigation/waypoint/WaypointVFR.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/RecordIO.h"

#include <algorithm>
#include <cstdio>

namespace vazu::waypoint {

namespace {

// A reference is a string: at least its length.
constexpr std::uint32_t MinReferenceBytes = 2;

} // namespace

WaypointVFR::WaypointVFR(std::string_view name, std::uint8_t type, const map::Coordinate3D& coordinate,
                         common::Country country, std::string_view reference)
   : AbstractWaypoint(coordinate, country, {}), m_type(type), m_name(name)
{
   // Goes through the filter, so an empty reference leaves the list empty instead of adding a
   // blank entry.
   AddReference(reference);
}

void WaypointVFR::Set(std::string_view name, std::uint8_t type)
{
   m_name = name;
   m_type = type;
}

void WaypointVFR::AddReference(std::string_view text)
{
   if (!text.empty() && std::find(m_references.begin(), m_references.end(), text) == m_references.end()) {
      m_references.emplace_back(text);
   }
}

std::string WaypointVFR::GetKeyDescription() const
{
   std::string text;
   for (const std::string& r : m_references) {
      text += r;
      text += ' ';
   }
   // Each reference brought a blank after it, so "A" and "B" stand here as "A B " and lose the
   // last one. Without references there is nothing to remove, and pop_back on an empty string is
   // undefined.
   if (!text.empty()) {
      text.pop_back();
   }
   return text;
}

void WaypointVFR::Write(file::AbstractFile& f) const
{
   file::Write(f, std::uint16_t{1});
   AbstractWaypoint::Write(f);
   file::Write(f, m_name);
   file::Write(f, m_type);
   file::Write(f, static_cast<std::uint32_t>(m_references.size()));
   for (const std::string& r : m_references) {
      file::Write(f, r);
   }
}

bool WaypointVFR::Read(file::AbstractFile& f)
{
   std::uint32_t count = 0;
   if (f.CheckVersion("WaypointVFR", 1) == 0 || !AbstractWaypoint::Read(f) || !file::Read(f, m_name)
       || !file::Read(f, m_type) || !record::ReadCount(f, count, MinReferenceBytes)) {
      return false;
   }
   // As stored: empty or repeated references included.
   m_references.reserve(m_references.size() + count);
   for (std::uint32_t i = 0; i < count; ++i) {
      // The string is read in place in the list, so after a failure the last entry may be
      // incomplete and the object should be dropped, as ReadStream does.
      if (!file::Read(f, m_references.emplace_back())) {
         return false;
      }
   }
   return true;
}

void WaypointVFR::Dump() const
{
   TARVO_LOG(navigation, "WaypointVFR: {}, Country: {}", m_name, common::GetCountryLongName(GetCountry()));
   DumpCoordinate();
}

// A name and a nonzero type are needed on top of what the base asks for.
bool WaypointVFR::IsValid() const
{
   return AbstractWaypoint::IsValid() && !m_name.empty() && m_type != 0;
}

} // namespace vazu::waypoint
