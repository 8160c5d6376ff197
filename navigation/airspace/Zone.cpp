/*
 * Builds airspace zones from an outline or a stored record, and answers questions about their
 * limits, position, schedule and display text. The constructor derives everything in turn:
 * bounding cube, outline in zone units, cell keys, coordinates, signature. Read takes the first
 * three and the signature from the record and rebuilds just the coordinates. The west and south
 * edges of the cube are the origin of the zone units, so the cube must be set before a point is
 * converted, and changing it later would shift the whole outline. Write mirrors the field order of
 * Read.
 */
#include "navigation/airspace/Zone.h"

#include "foundation/checksum/Crc.h"
#include "foundation/file/AbstractFile.h"
#include "foundation/geometry/Clip.h"
#include "foundation/log/Log.h"
#include "foundation/text/Format.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vazu::airspace {

namespace {

struct TypeRow
{
   std::string_view text;
   std::int32_t score;
};

// The row index is the numeric type code, so the order must follow the Type enum: code 13 gives
// "MATZ" with score 150. A row inserted in the middle would rename and rescore the types after it.
constexpr std::array<TypeRow, 23> TypeRows = {{
   {"Other", 5},
   {"CTR", 100},
   {"Restricted", 160},
   {"Prohibited", 180},
   {"Danger", 140},
   {"Tmp. Reserved", 45},
   {"TMA", 30},
   {"TIZ", 20},
   {"Airway", 20},
   {"CTA", 60},
   {"Glider area", 5},
   {"Wave", 5},
   {"TMZ", 35},
   {"MATZ", 150},
   {"FIR", 1},
   {"Upper Information", 5},
   {"Radio mantatory", 5},
   {"TSA", 60},
   {"MTMA", 120},
   {"NRA", 10},
   {"HPGLDR", 5},
   {"Cross border", 5},
   {"Unknown", 5},
}};

// Null for a code outside the table. Records can carry such codes, negative ones included, because
// Read keeps them unchanged.
const TypeRow* FindTypeRow(Type type) noexcept
{
   const auto code = static_cast<std::int32_t>(type);
   return code >= 0 && code < static_cast<std::int32_t>(TypeRows.size()) ? &TypeRows[static_cast<std::size_t>(code)]
                                                                         : nullptr;
}

// Halves away from zero, limited so that a damaged value stays an integer
// that can be scaled; NaN gives 0.
std::int64_t RoundHalfAway(float v) noexcept
{
   const double r = std::round(static_cast<double>(v));
   // NaN has to be caught here: clamp would pass it through, and converting it to an integer is
   // undefined. Infinities are handled by the clamp.
   if (std::isnan(r)) {
      return 0;
   }
   return static_cast<std::int64_t>(std::clamp(r, -1e15, 1e15)); // far beyond any altitude
}

// NaN makes ordinary comparisons false, so a damaged edge or limit could slip through later range
// tests. Read therefore rejects such a cube before anything is calculated from it.
bool IsFinite(const map::BoundingCube& cube) noexcept
{
   const common::CircularValueSpan<float>& span = cube.GetLongitude();
   return std::isfinite(cube.GetLatitudeMin()) && std::isfinite(cube.GetLatitudeMax()) && std::isfinite(span.start)
       && std::isfinite(span.width) && std::isfinite(cube.GetAltitudeMin()) && std::isfinite(cube.GetAltitudeMax());
}

std::string FlightLevelText(float metres)
{
   // 1981.2 m is 6500 ft, which gives "FL 65".
   return "FL " + common::FormatInt(RoundHalfAway(metres * Zone::FeetPerMetre / 100.0f));
}

std::string FeetText(float metres)
{
   return common::FormatFloat(metres * Zone::FeetPerMetre, -2);
}

// Copies the value in the machine's own byte order. T must be trivially copyable and free of
// padding, or the checksum would cover indeterminate bytes.
template <typename T>
void AppendBytes(std::vector<std::uint8_t>& bytes, T value)
{
   std::uint8_t raw[sizeof(T)];
   std::memcpy(raw, &value, sizeof(T));
   bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// The smallest record: every fixed field, an empty name, outline and key list.
constexpr std::uint32_t MinZoneTailBytes = 4 + 4 * 2 + 24 + 2 + 4 + 4 + 4;

} // namespace

std::string_view GetString(Type type) noexcept
{
   const TypeRow* row = FindTypeRow(type);
   return row != nullptr ? row->text : std::string_view("Error");
}

char GetLetter(Class airspaceClass) noexcept
{
   constexpr std::string_view Letters = "?ABCDEFG?";
   const auto code = static_cast<std::int32_t>(airspaceClass);
   // The letter string covers codes 0 to 8, so both ends are guarded: 3 gives 'C', 9 gives 'X' and
   // a negative code gives '?'.
   if (code > 8) {
      return 'X';
   }
   return code >= 0 ? Letters[static_cast<std::size_t>(code)] : '?';
}

// ---------------------------------------------------------------------------
// Schedule

bool Zone::Active::Item::IsValid() const noexcept
{
   const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
   return in(startMonth, 1, 12) && in(endMonth, 1, 12) && in(startDay, 1, 31) && in(endDay, 1, 31)
       && in(startWeekday, 1, 7) && in(endWeekday, 1, 7) && in(startMinute, 0, 1440) && in(endMinute, 0, 1440);
}

bool Zone::Active::Item::IsActive(const common::DateTime& time) const noexcept
{
   const std::int32_t day = time.date.GetValue();
   const int year = time.date.GetYear();
   if (day < common::JulianDay(year, startMonth, startDay).GetValue()
       || day > common::JulianDay(year, endMonth, endDay).GetValue()) {
      return false;
   }
   const std::int32_t weekday = day % 7;
   if (weekday < startWeekday || weekday > endWeekday) {
      return false;
   }
   const auto minute = static_cast<std::int32_t>(time.ms / 60000);
   // The end minute is excluded, so an end of 1440 covers the last minute of the day, 1439. A
   // start not before the end means a window across midnight: with 1320 to 360, minute 1380 is
   // active and minute 360 is not. Equal start and end cover the whole day.
   if (startMinute < endMinute) {
      return minute >= startMinute && minute < endMinute;
   }
   return minute >= startMinute || minute < endMinute;
}

bool Zone::Active::IsActive(const common::DateTime& time) const noexcept
{
   if (m_items.empty()) {
      return true;
   }
   // The items are alternatives: one matching item is enough.
   for (const Item& item : m_items) {
      if (item.IsActive(time)) {
         return true;
      }
   }
   return false;
}

bool Zone::Active::Add(const Item& item)
{
   if (!item.IsValid()) {
      return false;
   }
   m_items.push_back(item);
   return true;
}

bool Zone::AddActive(std::int8_t startDay, std::int8_t startMonth, std::int8_t endDay, std::int8_t endMonth,
                     std::int8_t startWeekday, std::int8_t endWeekday, std::int16_t startMinute, std::int16_t endMinute)
{
   // The parameters come day first while Item stores the months first. The neighbouring fields
   // share one integer type, so a swapped pair would compile without complaint.
   return m_active.Add({startMonth, endMonth, startDay, endDay, startWeekday, endWeekday, startMinute, endMinute});
}

// ---------------------------------------------------------------------------
// Construction

Zone::Zone(std::uint32_t id, std::string_view name, const std::vector<map::Coordinate2D>& outline, Type type,
           Class airspaceClass, AltAttr floorReference, float floor, AltAttr ceilingReference, float ceiling,
           common::Country country)
   : m_id(id),
     m_name(name),
     m_type(type),
     m_class(airspaceClass),
     m_floorReference(floorReference),
     m_ceilingReference(ceilingReference),
     m_country(country)
{
   map::BoundingRect rect;
   for (const map::Coordinate2D& c : outline) {
      rect.Union(c);
   }
   // Must come before the loop below, since ToUnits measures from the west and south edges of this
   // cube.
   m_cube = map::BoundingCube(rect, floor, ceiling);
   m_polygon.Reserve(outline.size());
   for (const map::Coordinate2D& c : outline) {
      m_polygon.Append(ToUnits(c.longitude, c.latitude));
   }
   // Held open: the closing edge is implied.
   if (m_polygon.GetCount() > 1) {
      // A last point less than 100 units from the first counts as the closing point repeated. A
      // difference of (60, 70) gives 8500 and is dropped; (60, 80) gives exactly 10000 and stays.
      // The products are 64-bit because wide zones would overflow 32 bits.
      const gui::Point d = m_polygon[m_polygon.GetCount() - 1] - m_polygon[0];
      if (std::int64_t{d.x} * d.x + std::int64_t{d.y} * d.y < 10000) {
         m_polygon.GetPoints().pop_back();
      }
   }
   m_polygon.RemoveColinearPoints();
   // The keys, coordinates and signature all use the outline as it stands now, so they must follow
   // the removal of the closing and colinear points.
   ConstructKeys();
   ConstructCoordinates();
   m_signature = CalculateSignature();
}

float Zone::GetWest() const noexcept
{
   return map::SignedWrap(m_cube.GetLongitude().start);
}

float Zone::GetEastOffset(float longitude) const noexcept
{
   // A plain difference breaks where the span crosses the antimeridian.
   float d = map::PositiveWrap(longitude - GetWest());
   // An offset past the east edge is turned negative where the point lies nearer to the west edge.
   // In degrees, with west 10 and width 5, longitude 9 first gives 359 and becomes -1, while
   // longitude 16 stays at 6. ConstructKeys depends on this for cell corners just west of the
   // zone. The lower bound of 0 keeps a negative width out of the comparison.
   const float width = std::max(m_cube.GetLongitude().width, 0.0f);
   if (d > width && map::TwoPi - d < d - width) {
      d -= map::TwoPi;
   }
   return d;
}

gui::Point Zone::ToUnits(float longitude, float latitude) const noexcept
{
   return {gui::RoundHalfUp(GetEastOffset(longitude) * Units),
           gui::RoundHalfUp((latitude - m_cube.GetLatitudeMin()) * Units)};
}

map::Coordinate2D Zone::ToCoordinate(const gui::Point& p) const noexcept
{
   // The longitude is not wrapped back: a zone starting at 179 degrees and reaching 2 degrees east
   // yields 181, which keeps its outline continuous across the antimeridian.
   constexpr float PerUnit = 1.0f / Units;
   return {static_cast<float>(p.x) * PerUnit + GetWest(), static_cast<float>(p.y) * PerUnit + m_cube.GetLatitudeMin()};
}

void Zone::ConstructKeys()
{
   // The cube gives the candidate cells, and clipping the outline to each cell drops those that
   // merely lie in the bounding rect.
   const std::vector<std::uint16_t> cells = map::GetKeys(m_cube);
   m_keys.reserve(cells.size());
   gui::Polygon clipped;
   for (const std::uint16_t k : cells) {
      // A key is the column times 180 plus the row, counted in degrees from 180 west and 90 south.
      // Key 34335 is column 190 and row 135, so its corner lies at 10 east, 45 north.
      const float west = (static_cast<float>(k / 180) - 180.0f) * map::DegToRad;
      const float south = (static_cast<float>(k % 180) - 90.0f) * map::DegToRad;
      const gui::Point corner = ToUnits(west, south);
      const gui::Clipper clipper(gui::Rect(corner.x, corner.y, corner.x + CellSide, corner.y + CellSide));
      clipped.Clear();
      // Fewer than three points enclose no area, so a cell touched just at a point or along a line
      // gets no key.
      if (clipper.Clip(m_polygon, clipped) && clipped.GetCount() > 2) {
         m_keys.push_back(k);
      }
   }
}

void Zone::ConstructCoordinates()
{
   // The first point is read again below to close the ring, which an empty outline does not have.
   if (m_polygon.IsEmpty()) {
      return;
   }
   // Points are appended to what is already there, so this is meant to run once per zone.
   m_coordinates.reserve(m_coordinates.size() + m_polygon.GetCount() + 1);
   for (const gui::Point& p : m_polygon) {
      m_coordinates.push_back(ToCoordinate(p));
   }
   m_coordinates.push_back(ToCoordinate(m_polygon[0]));
}

// Covers the name, outline, four codes and cube. The id, country, schedule and keys are left out,
// so zones differing only in those share a signature. The order and width of the fields are part
// of the result: changing either gives new signatures that no longer match those in stored
// records.
std::uint32_t Zone::CalculateSignature() const
{
   std::vector<std::uint8_t> bytes(m_name.begin(), m_name.end());
   bytes.reserve(bytes.size() + m_polygon.GetCount() * 8 + 16 + 28);
   for (const gui::Point& p : m_polygon) {
      AppendBytes(bytes, p.x);
      AppendBytes(bytes, p.y);
   }
   for (const auto code :
        {static_cast<std::int32_t>(m_type), static_cast<std::int32_t>(m_class),
         static_cast<std::int32_t>(m_floorReference), static_cast<std::int32_t>(m_ceilingReference)}) {
      AppendBytes(bytes, code);
   }
   const common::CircularValueSpan<float>& span = m_cube.GetLongitude();
   for (const float v : {m_cube.GetLatitudeMin(), m_cube.GetLatitudeMax(), span.period, span.start, span.width,
                         m_cube.GetAltitudeMin(), m_cube.GetAltitudeMax()}) {
      AppendBytes(bytes, v);
   }
   return common::CRC32::Calc(bytes);
}

// ---------------------------------------------------------------------------
// Record

bool Zone::Read(file::AbstractFile& f)
{
   if (f.CheckVersion("Zone", RecordVersion) == 0) {
      return false;
   }
   std::int16_t type = 0;
   std::int16_t airspaceClass = 0;
   std::int16_t floorReference = 0;
   std::int16_t ceilingReference = 0;
   std::uint32_t keyCount = 0;
   // Every field is checked: the file has no checksum, so a short or
   // damaged record must not pass as a zone.
   bool ok = file::Read(f, m_name) && f.GetRemaining() >= MinZoneTailBytes && file::Read(f, m_id) && file::Read(f, type)
          && file::Read(f, airspaceClass) && file::Read(f, floorReference) && file::Read(f, ceilingReference)
          && map::Read(f, m_cube) && !f.HasFailed() && m_polygon.Read(f) && file::Read(f, keyCount);
   if (ok && !IsFinite(m_cube)) {
      TARVO_WARN(navigation, "Zone: {} has edges or limits that are not numbers.", m_name);
      ok = false;
   }
   // Checked before the resize, so that a damaged count cannot demand a huge allocation. Four
   // bytes are set aside for the signature: with 24 bytes left, at most 10 keys fit. The min keeps
   // the unsigned subtraction from wrapping when fewer than 4 bytes remain.
   if (ok && keyCount > (f.GetRemaining() - std::min<std::uint32_t>(f.GetRemaining(), 4)) / 2) {
      TARVO_WARN(navigation, "Zone: {} cell keys do not fit in the {} bytes left.", keyCount, f.GetRemaining());
      ok = false;
   }
   if (ok) {
      m_keys.resize(keyCount);
      for (std::uint16_t& k : m_keys) {
         ok = ok && file::Read(f, k);
      }
      ok = ok && file::Read(f, m_signature);
   }
   if (!ok) {
      f.SetFailed();
      return false;
   }
   m_type = static_cast<Type>(type);
   m_class = static_cast<Class>(airspaceClass);
   m_floorReference = static_cast<AltAttr>(floorReference);
   m_ceilingReference = static_cast<AltAttr>(ceilingReference);
   ConstructCoordinates();
   return true;
}

bool Zone::Write(file::AbstractFile& f, std::uint16_t version) const
{
   // The order and widths must match Read, including the codes narrowed to 16 bits. The chain
   // stops at the first failed write.
   bool ok = file::Write(f, version) && file::Write(f, std::string_view(m_name)) && file::Write(f, m_id)
          && file::Write(f, static_cast<std::int16_t>(m_type)) && file::Write(f, static_cast<std::int16_t>(m_class))
          && file::Write(f, static_cast<std::int16_t>(m_floorReference))
          && file::Write(f, static_cast<std::int16_t>(m_ceilingReference)) && map::Write(f, m_cube)
          && m_polygon.Write(f) && file::Write(f, static_cast<std::uint32_t>(m_keys.size()));
   for (const std::uint16_t k : m_keys) {
      ok = ok && file::Write(f, k);
   }
   return ok && file::Write(f, m_signature) && !f.HasFailed();
}

// ---------------------------------------------------------------------------
// Limits and position

float Zone::GetFloor(float groundElevation) const noexcept
{
   const float floor = m_cube.GetAltitudeMin();
   // With a ground reference, a stored floor of 150 m over terrain at 400 m gives 550 m. Other
   // references ignore the elevation.
   return m_floorReference == AltAttr::Ground && groundElevation != 0 ? floor + groundElevation : floor;
}

float Zone::GetCeiling(float groundElevation) const noexcept
{
   const float ceiling = m_cube.GetAltitudeMax();
   return m_ceilingReference == AltAttr::Ground && groundElevation != 0 ? ceiling + groundElevation : ceiling;
}

std::string Zone::GetFloorText() const
{
   const float floor = GetFloor(0);
   if (m_floorReference == AltAttr::Ground) {
      // Rounded to tens of feet: 152 m is about 499 ft and gives "500 AGL". A floor below about
      // 1.5 m rounds to 0 and reads "GND".
      const std::int64_t feet = RoundHalfAway(floor * FeetPerMetre / 10.0f) * 10;
      return feet == 0 ? std::string("GND") : common::FormatInt(feet) + " AGL";
   }
   return m_floorReference == AltAttr::FlightLevel ? FlightLevelText(floor) : FeetText(floor);
}

std::string Zone::GetCeilingText() const
{
   const float ceiling = GetCeiling(0);
   return m_ceilingReference == AltAttr::FlightLevel ? FlightLevelText(ceiling) : FeetText(ceiling);
}

// Plain feet get " ft", feet above ground "ft AGL"; "GND" and flight levels
// stand as they are.
std::string Zone::WithUnit(const std::string& limit)
{
   constexpr std::string_view Agl = " AGL";
   // The suffix is tested first because its letters would fail the number test below. "500 AGL"
   // becomes "500 ft AGL".
   if (limit.size() > Agl.size() && limit.compare(limit.size() - Agl.size(), Agl.size(), Agl) == 0) {
      return limit.substr(0, limit.size() - Agl.size()) + " ft AGL";
   }
   const bool number = !limit.empty() && std::all_of(limit.begin(), limit.end(), [](char c) {
      return (c >= '0' && c <= '9') || c == '-' || c == '.';
   });
   return number ? limit + " ft" : limit;
}

std::int32_t Zone::GetVerticalPosition(float altitude, float groundElevation) const noexcept
{
   // An altitude exactly on the floor or the ceiling counts as within.
   if (altitude < GetFloor(groundElevation)) {
      return Below;
   }
   return altitude > GetCeiling(groundElevation) ? Above : Within;
}

bool Zone::Contains(float longitude, float latitude) const noexcept
{
   // The circular span test: a zone across the antimeridian contains points
   // on both sides of it.
   return m_cube.IsInside(map::Coordinate2D(longitude, latitude)) && m_polygon.IsInside(ToUnits(longitude, latitude));
}

std::int32_t Zone::GetRelativePosition(float longitude, float latitude, float altitude,
                                       float groundElevation) const noexcept
{
   // The vertical codes 4, 8 and 16 leave the lowest bit free, so the sum stays unambiguous: 9 is
   // within the limits and inside the outline, 16 is below and outside.
   return GetVerticalPosition(altitude, groundElevation) + (Contains(longitude, latitude) ? Inside : 0);
}

std::int32_t Zone::GetScore() const noexcept
{
   const TypeRow* row = FindTypeRow(m_type);
   // A code without a row ranks like "Other" and "Unknown".
   return row != nullptr ? row->score : 5;
}

bool Zone::IsValid() const noexcept
{
   const bool bothNotGiven = m_floorReference == AltAttr::NotGiven && m_ceilingReference == AltAttr::NotGiven;
   // Two limits of 0 normally mean that none were supplied; they are accepted only where both
   // references say so.
   const bool limits = m_cube.GetAltitudeMin() != 0 || m_cube.GetAltitudeMax() != 0;
   return !m_name.empty() && m_polygon.GetCount() > 2 && (limits || bothNotGiven);
}

std::int64_t Zone::GetNearestSqDistance(const map::Coordinate2D& c) const noexcept
{
   std::int64_t d2 = 0;
   // East-west differences are not shortened with latitude, so at 60 degrees they count about
   // twice their length on the ground. The result is not a true squared distance in metres.
   m_polygon.GetNearestPoint(ToUnits(c.longitude, c.latitude), &d2);
   return d2;
}

} // namespace vazu::airspace
