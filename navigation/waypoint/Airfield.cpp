/*
 * Holds the record formats, the label lookups and the centre-line geometry of airfields with their
 * frequencies and runways. An airfield record nests the others: its own version, the base
 * waypoint, the names, then a counted list of frequencies and one of runways, each runway ending
 * in two directions. Airfield, base and direction take their version from the write-version table,
 * while frequencies and runways write a fixed 1. Each Read takes its fields in exactly the order
 * Write puts them, because nothing in the stream marks one field from the next. A failure at any
 * depth comes back as false through every level above it.
 */
#include "navigation/waypoint/Airfield.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/RecordIO.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace vazu::waypoint::airfield {

namespace {

// The shortest records a count read from a file may promise.
constexpr std::uint32_t MinFrequencyBytes = 12;
// A runway at its smallest has version-1 directions: 2 bytes of version, 4 + 4 for length and
// width, 1 + 1 for surface and operation, 19 for each direction (2 + 4 * 4 + 1), which makes 50,
// and 2 for an empty designator. A larger number here would turn down valid old files, so it must
// follow any change to the layout.
constexpr std::uint32_t MinRunwayBytes = 52;
// Runways this short get no centre line from the airfield's position alone.
constexpr float MinDrawnRunwayLength = 200.0f; // m

// Indexed by the type byte stored in files, so the order is part of the format: 0 is Airmet, 4 is
// ATIS, 23 is COM. Type 24, the custom type, is the first value past the end.
constexpr std::array<std::string_view, 24> pacFrequencyTypes = {
   "Airmet",   "Approach",  "Apron", "Arrival", "ATIS",   "AWOS",   "Center", "CTAF",
   "Delivery", "Departure", "FIS",   "Gliding", "Ground", "ILS",    "Info",   "Lights",
   "Military", "Multicom",  "Radar", "Tower",   "Unicom", "Volmet", "UAC",    "COM"};
// Also indexed by the stored byte. The Surface enumeration names the first three values only, but
// the others can arrive from a file and have their text here.
constexpr std::array<std::string_view, 9> pacSurfaces = {"Asphalt", "Concrete", "Grass", "Gravel", "Sand",
                                                         "Soil",    "Water",    "Snow",  "Ice"};
constexpr std::array<std::string_view, 3> pacOperations = {"Closed", "Active", "TMP closed"};
constexpr std::array<std::string_view, 10> pacAirfieldTypes = {
   "Closed",   "International",    "Civil",          "Ultralight",       "Gliding", "Water",
   "Military", "Civil & Military", "Heliport Civil", "Heliport Military"};

// The point moved from `end` by the distance, away from `other`.
map::Coordinate2D MoveAway(const map::Coordinate2D& end, const map::Coordinate2D& other, float distance)
{
   // The flat frame is centred on the end itself, so the bearing runs from there towards the other
   // point, and adding Pi turns it round. With the other end due east, the result lies due west of
   // this one.
   const map::FlatEarth flat(end);
   const float bearing = flat.GetBearingFromWGS(other.longitude, other.latitude);
   return flat.GetWGSFromPhiR(bearing + map::Pi, distance);
}

// The course is rounded to whole degrees and padded to three digits: 1.5708 rad prints as 090, and
// 359.6 degrees prints as 360, not 000.
void DumpDirection(const char* name, const Runway::Direction& d)
{
   TARVO_LOG(navigation, "      {} - TC: {:03}, TORA: {:5.0f}, LAD: {:5.0f}, PAPI: {}, ILS: {:7.3f}", name,
             static_cast<int>(std::lround(d.trueCourse * 180.0f / map::Pi)), double(d.tora), double(d.lda),
             d.papi ? "Yes" : "No", double(d.ils));
}

} // namespace

// ---------------------------------------------------------------------------

Frequency::Frequency(float mhz, std::uint8_t type, std::string_view description, std::string_view customType)
{
   Set(mhz, type, description, customType);
}

void Frequency::Set(float mhz, std::uint8_t type, std::string_view description, std::string_view customType)
{
   m_mhz = mhz;
   m_type = type;
   m_description = description;
   m_customType = customType;
}

// Gives an empty text for the custom type and anything above it; GetTypeString is the one that
// knows the custom text.
std::string_view Frequency::GetText(std::uint8_t type) noexcept
{
   return type < pacFrequencyTypes.size() ? pacFrequencyTypes[type] : std::string_view();
}

// For the custom type the view points into this object, so it must not outlive the frequency or a
// later Set.
std::string_view Frequency::GetTypeString() const noexcept
{
   return m_type == CustomType ? std::string_view(m_customType) : GetText(m_type);
}

void Frequency::Write(file::AbstractFile& f) const
{
   file::Write(f, std::uint16_t{1});
   file::Write(f, m_mhz);
   // Holds the place of the reserved byte that Read skips over; dropping it would shift the type
   // and both texts.
   file::Write(f, std::uint8_t{0});
   file::Write(f, m_type);
   file::Write(f, m_customType);
   file::Write(f, m_description);
}

bool Frequency::Read(file::AbstractFile& f)
{
   std::uint8_t reserved = 0;
   return f.CheckVersion("Frequency", 1) != 0 && file::Read(f, m_mhz) && file::Read(f, reserved)
       && file::Read(f, m_type) && file::Read(f, m_customType) && file::Read(f, m_description);
}

// ---------------------------------------------------------------------------

void Runway::Direction::Set(std::string_view designator_, const map::Coordinate2D& threshold_, float displacement,
                            float trueCourse_, float tora_, float lda_, float ils_, bool papi_)
{
   designator = designator_;
   threshold = threshold_;
   thresholdDisplacement = displacement;
   trueCourse = trueCourse_;
   tora = tora_;
   lda = lda_;
   ils = ils_;
   papi = papi_;
}

// Leaves the displacement, the distances, ILS and PAPI as they were, so on a used object the
// earlier values remain.
void Runway::Direction::SetDCA(std::string_view designator_, const map::Coordinate2D& threshold_, float trueCourse_)
{
   designator = designator_;
   threshold = threshold_;
   trueCourse = trueCourse_;
}

// Version 1 stops after the PAPI byte. Such a record loses designator, threshold and displacement,
// and a runway read back from it gets its centre line from the airfield's position.
void Runway::Direction::Write(file::AbstractFile& f) const
{
   const std::uint16_t version = AbstractWaypoint::GetVersion(typeid(Direction));
   file::Write(f, version);
   file::Write(f, trueCourse);
   file::Write(f, tora);
   file::Write(f, lda);
   file::Write(f, ils);
   file::Write(f, static_cast<std::uint8_t>(papi ? 1 : 0));
   if (version >= 2) {
      file::Write(f, designator);
      record::WriteCoordinate(f, threshold);
      file::Write(f, thresholdDisplacement);
   }
}

bool Runway::Direction::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("Runway::Direction", Version);
   std::uint8_t papiByte = 0;
   if (version == 0 || !file::Read(f, trueCourse) || !file::Read(f, tora) || !file::Read(f, lda) || !file::Read(f, ils)
       || !file::Read(f, papiByte)) {
      return false;
   }
   papi = papiByte != 0;
   // For version 1 the designator, threshold and displacement keep what the object held before,
   // which is the defaults in a new one.
   return version < 2
       || (file::Read(f, designator) && record::ReadCoordinate(f, threshold) && file::Read(f, thresholdDisplacement));
}

Runway::Runway(std::string_view designator, float length, float width, Surface surface, Operation operation,
               const Direction& direction1, const Direction& direction2)
{
   Set(designator, length, width, surface, operation, direction1, direction2);
}

void Runway::Set(std::string_view designator, float length, float width, Surface surface, Operation operation,
                 const Direction& direction1, const Direction& direction2)
{
   m_designator = designator;
   m_length = length;
   m_width = width;
   m_surface = surface;
   m_operation = operation;
   m_direction1 = direction1;
   m_direction2 = direction2;
}

// The second direction may be missing; the first may not.
bool Runway::IsValid() const noexcept
{
   return m_length > 0 && m_width > 0 && m_direction1.Exists() && !m_designator.empty();
}

// Prefers the two stored thresholds and falls back on the airfield's position with course and
// length. The fallback needs no threshold but assumes that the runway is centred on the given
// point.
std::pair<map::Coordinate2D, map::Coordinate2D> Runway::GetCenterLine(const map::Coordinate2D& airfield) const
{
   if (m_direction1.HasThreshold() && m_direction2.HasThreshold()) {
      map::Coordinate2D first = m_direction1.threshold;
      map::Coordinate2D second = m_direction2.threshold;
      // A displaced threshold lies inside the runway, so the end of the line is found by going
      // outwards from it by the displacement.
      if (m_direction1.thresholdDisplacement > 0) {
         first = MoveAway(first, second, m_direction1.thresholdDisplacement);
      }
      if (m_direction2.thresholdDisplacement > 0) {
         // The first end may have moved by now, but only outwards along the same line, so the
         // bearing from here to it still holds.
         second = MoveAway(second, first, m_direction2.thresholdDisplacement);
      }
      return {first, second};
   }
   // With a length of 1000 and a course due east, the ends lie 500 m west and 500 m east of the
   // airfield. A length of exactly 200 draws nothing.
   if (m_length > MinDrawnRunwayLength) {
      const map::FlatEarth flat(airfield);
      const float half = m_length / 2;
      return {flat.GetWGSFromPhiR(m_direction1.trueCourse + map::Pi, half),
              flat.GetWGSFromPhiR(m_direction1.trueCourse, half)};
   }
   return {};
}

std::string_view Runway::GetText(Surface surface) noexcept
{
   const auto i = static_cast<std::size_t>(surface);
   return i < pacSurfaces.size() ? pacSurfaces[i] : std::string_view("Unknown");
}

std::string_view Runway::GetText(Operation operation) noexcept
{
   const auto i = static_cast<std::size_t>(operation);
   return i < pacOperations.size() ? pacOperations[i] : std::string_view();
}

// The slash is added only after a first name, so a runway with just its second direction gives
// "27", not "/27".
std::string Runway::GetNameFromDirections(const Direction& direction1, const Direction& direction2)
{
   std::string name;
   if (direction1.Exists()) {
      name = direction1.designator;
   }
   if (direction2.Exists()) {
      if (!name.empty()) {
         name += '/';
      }
      name += direction2.designator;
   }
   return name;
}

// The version written here covers the runway's own fields only. Each direction brings its own, so
// its layout can change while this number stays 1.
void Runway::Write(file::AbstractFile& f) const
{
   file::Write(f, std::uint16_t{1});
   file::Write(f, m_designator);
   file::Write(f, m_length);
   file::Write(f, m_width);
   file::Write(f, m_surface);
   file::Write(f, m_operation);
   m_direction1.Write(f);
   m_direction2.Write(f);
}

bool Runway::Read(file::AbstractFile& f)
{
   return f.CheckVersion("Runway", 1) != 0 && file::Read(f, m_designator) && file::Read(f, m_length)
       && file::Read(f, m_width) && file::Read(f, m_surface) && file::Read(f, m_operation) && m_direction1.Read(f)
       && m_direction2.Read(f);
}

// ---------------------------------------------------------------------------

void Airfield::Set(std::uint32_t detailId, std::string_view name, std::string_view icao, std::uint8_t type,
                   const map::Coordinate3D& coordinate, common::Country country)
{
   m_detailId = detailId;
   m_name = name;
   m_icao = icao;
   m_type = type;
   SetCoordinate(coordinate);
   SetCountry(country);
}

std::string_view Airfield::GetText(std::uint8_t type) noexcept
{
   return type < pacAirfieldTypes.size() ? pacAirfieldTypes[type] : std::string_view("Other - unknown");
}

// One paved runway is enough, whatever its operation state; an airfield without runways counts as
// unpaved.
bool Airfield::IsPaved() const noexcept
{
   for (const Runway& r : m_runways) {
      if (r.IsPaved()) {
         return true;
      }
   }
   return false;
}

void Airfield::Write(file::AbstractFile& f) const
{
   const std::uint16_t version = GetVersion(typeid(Airfield));
   file::Write(f, version);
   // The base part brings its own version, looked up separately from the airfield's.
   AbstractWaypoint::Write(f);
   file::Write(f, m_name);
   file::Write(f, m_icao);
   file::Write(f, m_type);
   file::WriteFn(f, m_frequencies, [](file::AbstractFile& out, const Frequency& e) { e.Write(out); });
   file::WriteFn(f, m_runways, [](file::AbstractFile& out, const Runway& e) { e.Write(out); });
   if (version >= 2) {
      file::Write(f, m_detailId);
   }
}

// Meant for a newly made airfield: entries are appended to both lists without clearing them, and a
// version-1 record leaves the detail id alone. After false the object may be partly filled, down
// to a half-read last entry.
bool Airfield::Read(file::AbstractFile& f)
{
   const std::uint16_t version = f.CheckVersion("Airfield", Version);
   if (version == 0 || !AbstractWaypoint::Read(f) || !file::Read(f, m_name) || !file::Read(f, m_icao)
       || !file::Read(f, m_type)) {
      return false;
   }
   // Each list is read whole or the airfield fails; a count is checked
   // against the bytes left before anything is reserved.
   std::uint32_t count = 0;
   // Every frequency takes at least 12 bytes, so with 120 bytes left a count above 10 cannot be
   // true and need not cost any memory.
   if (!record::ReadCount(f, count, MinFrequencyBytes)) {
      return false;
   }
   m_frequencies.reserve(count);
   for (std::uint32_t i = 0; i < count; ++i) {
      if (!m_frequencies.emplace_back().Read(f)) {
         return false;
      }
   }
   if (!record::ReadCount(f, count, MinRunwayBytes)) {
      return false;
   }
   m_runways.reserve(count);
   for (std::uint32_t i = 0; i < count; ++i) {
      if (!m_runways.emplace_back().Read(f)) {
         return false;
      }
   }
   return version < 2 || file::Read(f, m_detailId);
}

void Airfield::Dump() const
{
   TARVO_LOG(navigation, "Airfield: {}, ICAO: {}, Type: {}, Country: {}", m_name, m_icao, GetText(m_type),
             common::GetCountryLongName(GetCountry()));
   DumpCoordinate();
   for (const Frequency& fr : m_frequencies) {
      TARVO_LOG(navigation, "   Frequency: {:7.3f}, Type: {}, Desc: {}", double(fr.GetMHz()), fr.GetTypeString(),
                fr.GetDescription());
   }
   for (const Runway& r : m_runways) {
      TARVO_LOG(navigation, "   Runway: {}, Length: {:f}, Width: {:f}, Surface: {}, Operation: {}", r.GetDesignator(),
                double(r.GetLength()), double(r.GetWidth()), Runway::GetText(r.GetSurface()),
                Runway::GetText(r.GetOperation()));
      if (r.GetDirection1().Exists()) {
         DumpDirection("Dir 1", r.GetDirection1());
      } else {
         TARVO_LOG(navigation, "      Invalid first direction.");
      }
      if (r.GetDirection2().Exists()) {
         DumpDirection("Dir 2", r.GetDirection2());
      }
   }
}

} // namespace vazu::waypoint::airfield
