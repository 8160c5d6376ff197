#pragma once

#include "foundation/country/Country.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Polygon.h"
#include "foundation/time/DateTime.h"
#include "mapdata/geo/BoundingRect.h"
#include "mapdata/geo/MapBase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace file {
class AbstractFile;
}

namespace vazu::airspace {

// Stored as signed 16-bit numbers, held as 32-bit ones; codes without a
// name are kept as they are.
enum class Type : std::int32_t
{
   Other = 0,
   CTR = 1,
   Restricted = 2,
   Prohibited = 3,
   Danger = 4,
   TemporaryReserved = 5,
   TMA = 6,
   TIZ = 7,
   Airway = 8,
   CTA = 9,
   GliderArea = 10,
   Wave = 11,
   TMZ = 12,
   MATZ = 13,
   FIR = 14,
   UpperInformation = 15,
   RadioMandatory = 16,
   TSA = 17,
   MTMA = 18,
   NRA = 19,
   HighPerformanceGlider = 20,
   CrossBorder = 21,
   Unknown = 22,
};

// 1 to 7 are the classes A to G; 0 and 8 are unknown.
enum class Class : std::int32_t
{
   Unknown = 0,
   A = 1,
   B = 2,
   C = 3,
   D = 4,
   E = 5,
   F = 6,
   G = 7,
};

// The reference of a vertical limit; every code other than Ground and
// FlightLevel counts as above mean sea level.
enum class AltAttr : std::int32_t
{
   MeanSeaLevel = 0,
   Ground = 1,
   FlightLevel = 3,
   NotGiven = 5, // recognised only by IsValid
};

// "CTR", "Restricted" ... "Error" for a code without a name.
std::string_view GetString(Type type) noexcept;
// 'A' to 'G', '?' for 0 and 8, 'X' above 8.
char GetLetter(Class airspaceClass) noexcept;

// One airspace zone: a named volume bounded by an outline and by a floor and
// a ceiling. Built once (read or constructed), read only afterwards, so it
// may be read from any thread.
//
// The outline is held in zone units: 1/6,371,000 radian from the south-west
// corner of the bounding rect in both directions (x not scaled by the cosine
// of the latitude). A zone crossing the antimeridian counts its x eastwards
// from the west edge across it.
class Zone
{
public:
   static constexpr std::uint16_t RecordVersion = 1;
   static constexpr float Units = 6371000.0f;       // per radian
   static constexpr std::int32_t CellSide = 111193; // units of a one-degree cell
   static constexpr float FeetPerMetre = 3.28084f;

   // The activation schedule; empty means always active.
   class Active
   {
   public:
      struct Item
      {
         std::int8_t startMonth = 0;
         std::int8_t endMonth = 0;
         std::int8_t startDay = 0;
         std::int8_t endDay = 0;
         std::int8_t startWeekday = 0;
         std::int8_t endWeekday = 0;
         std::int16_t startMinute = 0;
         std::int16_t endMinute = 0;

         bool IsValid() const noexcept;
         bool IsActive(const common::DateTime& time) const noexcept;
      };

      bool IsActive(const common::DateTime& time) const noexcept;
      bool IsEmpty() const noexcept { return m_items.empty(); }
      const std::vector<Item>& GetItems() const noexcept { return m_items; }
      // False (nothing added) for an invalid item.
      bool Add(const Item& item);

   private:
      std::vector<Item> m_items;
   };

   // The empty zone, the state a record is read into.
   Zone() = default;
   // A complete zone: the outline (at least one point, a closing point
   // repeated or not) in zone units against its bounding rect, its cells and
   // its signature.
   Zone(std::uint32_t id, std::string_view name, const std::vector<map::Coordinate2D>& outline, Type type,
        Class airspaceClass, AltAttr floorReference, float floor, AltAttr ceilingReference, float ceiling,
        common::Country country);

   // A "Zone" record, then the coordinates of its outline. False for a
   // version above 1, a count beyond the bytes left or a short record; the
   // zone is then not to be used.
   bool Read(file::AbstractFile& f);
   bool Write(file::AbstractFile& f, std::uint16_t version) const;

   // The limits in metres above mean sea level: the stored value, plus the
   // ground elevation for a ground-referenced limit.
   float GetFloor(float groundElevation) const noexcept;
   float GetCeiling(float groundElevation) const noexcept;
   float GetCeilingFt(float groundElevation) const noexcept { return GetCeiling(groundElevation) * FeetPerMetre; }
   // "GND", "500 AGL", "FL 65", "6500".
   std::string GetFloorText() const;
   std::string GetCeilingText() const;
   // The same with their unit, as the pilot reads them: "GND", "500 ft AGL",
   // "FL 65", "6500 ft".
   std::string GetFloorTextWithUnit() const { return WithUnit(GetFloorText()); }
   std::string GetCeilingTextWithUnit() const { return WithUnit(GetCeilingText()); }
   static std::string WithUnit(const std::string& limit);

   // Position codes: the vertical part, then 1 added inside the outline.
   static constexpr std::int32_t Inside = 1;
   static constexpr std::int32_t Above = 4;
   static constexpr std::int32_t Within = 8;
   static constexpr std::int32_t Below = 16;
   // 16 below the floor, else 4 above the ceiling, else 8; the limits taken
   // with the given ground elevation.
   std::int32_t GetVerticalPosition(float altitude, float groundElevation = 0) const noexcept;
   // Inside the bounding rect (across the antimeridian too) and the outline.
   bool Contains(float longitude, float latitude) const noexcept;
   std::int32_t GetRelativePosition(float longitude, float latitude, float altitude,
                                    float groundElevation = 0) const noexcept;

   // The priority of the zone's type on the map and in the lists.
   std::int32_t GetScore() const noexcept;
   // A name, more than two outline points, and a limit other than 0 unless
   // both references are NotGiven.
   bool IsValid() const noexcept;
   // The squared distance in zone units from the coordinate to the outline.
   std::int64_t GetNearestSqDistance(const map::Coordinate2D& c) const noexcept;

   std::uint32_t GetId() const noexcept { return m_id; }
   const std::string& GetName() const noexcept { return m_name; }
   const gui::Polygon& GetPolygon() const noexcept { return m_polygon; }
   Type GetType() const noexcept { return m_type; }
   Class GetClass() const noexcept { return m_class; }
   AltAttr GetFloorReference() const noexcept { return m_floorReference; }
   AltAttr GetCeilingReference() const noexcept { return m_ceilingReference; }
   bool HasGroundReference() const noexcept
   {
      return m_floorReference == AltAttr::Ground || m_ceilingReference == AltAttr::Ground;
   }
   common::Country GetCountry() const noexcept { return m_country; }
   const Active& GetActive() const noexcept { return m_active; }
   bool AddActive(std::int8_t startDay, std::int8_t startMonth, std::int8_t endDay, std::int8_t endMonth,
                  std::int8_t startWeekday, std::int8_t endWeekday, std::int16_t startMinute, std::int16_t endMinute);
   const map::BoundingCube& GetCube() const noexcept { return m_cube; }
   std::uint32_t GetSignature() const noexcept { return m_signature; }
   const std::vector<std::uint16_t>& GetKeys() const noexcept { return m_keys; }
   const std::vector<map::Coordinate2D>& GetCoordinates() const noexcept { return m_coordinates; }

   // The west edge of the bounding rect in [-pi, pi): the origin of x.
   float GetWest() const noexcept;
   // Longitude and latitude to zone units and back.
   gui::Point ToUnits(float longitude, float latitude) const noexcept;
   map::Coordinate2D ToCoordinate(const gui::Point& p) const noexcept;

private:
   void ConstructKeys();
   void ConstructCoordinates();
   std::uint32_t CalculateSignature() const;
   // The longitude's distance east of the west edge, radians: within the
   // span, or just west of its start (negative) where that is nearer.
   float GetEastOffset(float longitude) const noexcept;

   std::uint32_t m_id = 0;
   std::string m_name;
   gui::Polygon m_polygon;
   Type m_type = Type::Other;
   Class m_class = Class::Unknown;
   AltAttr m_floorReference = AltAttr::MeanSeaLevel;
   AltAttr m_ceilingReference = AltAttr::MeanSeaLevel;
   common::Country m_country = 0;
   Active m_active;
   map::BoundingCube m_cube;
   std::uint32_t m_signature = 0;
   std::vector<std::uint16_t> m_keys;
   std::vector<map::Coordinate2D> m_coordinates;
};

} // namespace vazu::airspace
