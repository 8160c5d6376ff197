/*
 * Declares the airfield waypoint and the values it owns: radio frequencies, and runways with a
 * direction for each way of use. The parts are plain values, so copying an airfield through Clone
 * copies both lists with it. Absence is marked inside the values and not by pointers: a negative
 * course means no direction, and a 0/0 threshold means no threshold. Callers should ask Exists and
 * HasThreshold before they use those fields. Type, surface and operation are small numbers that go
 * into the file as they are and are turned into text by the GetText functions.
 */
#pragma once

#include "navigation/waypoint/AbstractWaypoint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vazu::waypoint::airfield {

// One radio frequency of an airfield.
class Frequency
{
public:
   // Type 24: the service is named by the custom type text.
   static constexpr std::uint8_t CustomType = 24;

   Frequency() = default;
   Frequency(float mhz, std::uint8_t type, std::string_view description, std::string_view customType);
   void Set(float mhz, std::uint8_t type, std::string_view description, std::string_view customType);

   // Returns an empty view for a number without a table entry, unlike the airfield and surface
   // versions, which give a text for unknown values.
   static std::string_view GetText(std::uint8_t type) noexcept;
   // The label of the frequency: the custom text for type 24.
   std::string_view GetTypeString() const noexcept;

   void Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);

   float GetMHz() const noexcept { return m_mhz; }
   std::uint8_t GetType() const noexcept { return m_type; }
   const std::string& GetDescription() const noexcept { return m_description; }

   // Compares each field, the floats exactly, so a frequency that went through rounding elsewhere
   // may differ from the one it came from.
   friend bool operator==(const Frequency&, const Frequency&) = default;

private:
   float m_mhz = 0;
   // Either an index into the table of service names or CustomType; Set and Read store it without
   // a range check.
   std::uint8_t m_type = 0;
   std::string m_description;
   // Shown only when the type is CustomType, but written to the file for every type.
   std::string m_customType;
};

// One runway with its two directions.
class Runway
{
public:
   // The numbers are the bytes in the file, so they must not be renumbered. A value read from a
   // file may lie outside the named ones.
   enum class Surface : std::uint8_t
   {
      Asphalt = 0,
      Concrete = 1,
      Grass = 2,
   };
   enum class Operation : std::uint8_t
   {
      Closed = 0,
      Active = 1,
      TemporarilyClosed = 2,
   };

   // One way of using the runway. It has its own record version, apart from the runway's.
   struct Direction
   {
      // The newest layout Read accepts and the one written unless the table says otherwise; raise
      // it together with a new branch in Write and Read.
      static constexpr std::uint16_t Version = 2;

      std::string designator;
      // Longitude 0 and latitude 0: not stored.
      map::Coordinate2D threshold;
      // How far the threshold lies inside the runway's end; GetCenterLine uses it only when both
      // thresholds are known.
      float thresholdDisplacement = 0; // m
      // A negative course marks a direction that does not exist.
      float trueCourse = -1; // rad
      float tora = 0;        // m
      float lda = 0;         // m
      float ils = 0;         // MHz
      bool papi = false;

      void Set(std::string_view designator, const map::Coordinate2D& threshold, float displacement, float trueCourse,
               float tora, float lda, float ils, bool papi);
      // Designator, threshold and course only.
      void SetDCA(std::string_view designator, const map::Coordinate2D& threshold, float trueCourse);
      // Course 0, due north, is a real direction, which is why the mark for a missing one is
      // negative.
      bool Exists() const noexcept { return trueCourse >= 0; }
      bool HasThreshold() const noexcept { return !(threshold.longitude == 0.0f && threshold.latitude == 0.0f); }

      void Write(file::AbstractFile& f) const;
      bool Read(file::AbstractFile& f);

      friend bool operator==(const Direction&, const Direction&) = default;
   };

   Runway() = default;
   Runway(std::string_view designator, float length, float width, Surface surface, Operation operation,
          const Direction& direction1, const Direction& direction2);
   void Set(std::string_view designator, float length, float width, Surface surface, Operation operation,
            const Direction& direction1, const Direction& direction2);

   // Needs a positive length and width, a designator and an existing first direction.
   bool IsValid() const noexcept;
   // The two ends of the centre line, direction 1's end first; two 0/0
   // points when there is nothing to draw.
   std::pair<map::Coordinate2D, map::Coordinate2D> GetCenterLine(const map::Coordinate2D& airfield) const;

   static std::string_view GetText(Surface surface) noexcept;
   // Gives an empty text for an unknown operation, where the surface version says "Unknown".
   static std::string_view GetText(Operation operation) noexcept;
   // "09/27" from the directions that exist.
   static std::string GetNameFromDirections(const Direction& direction1, const Direction& direction2);

   void Write(file::AbstractFile& f) const;
   bool Read(file::AbstractFile& f);

   const std::string& GetDesignator() const noexcept { return m_designator; }
   float GetLength() const noexcept { return m_length; }
   float GetWidth() const noexcept { return m_width; }
   Surface GetSurface() const noexcept { return m_surface; }
   Operation GetOperation() const noexcept { return m_operation; }
   // Only these two surfaces count as paved; every other value, unknown ones included, does not.
   bool IsPaved() const noexcept { return m_surface == Surface::Asphalt || m_surface == Surface::Concrete; }
   const Direction& GetDirection1() const noexcept { return m_direction1; }
   const Direction& GetDirection2() const noexcept { return m_direction2; }

   friend bool operator==(const Runway&, const Runway&) = default;

private:
   std::string m_designator;
   float m_length = 0; // m
   float m_width = 0;  // m
   Surface m_surface = Surface::Asphalt;
   // A runway that was never set is closed.
   Operation m_operation = Operation::Closed;
   Direction m_direction1;
   Direction m_direction2;
};

// An airfield of the database (class code 1).
class Airfield : public AbstractWaypoint
{
public:
   static constexpr std::uint16_t Version = 2;

   Airfield() = default;

   ClassType GetClassType() const override { return class_type::Airfield; }
   std::uint8_t GetSubType() const override { return m_type; }
   // The ICAO code, or the name when there is no code.
   const std::string& GetKeyName() const override { return m_icao.empty() ? m_name : m_icao; }
   // The copy shares nothing with the original, so either can be changed or destroyed alone.
   std::unique_ptr<AbstractWaypoint> Clone() const override { return std::make_unique<Airfield>(*this); }
   // Empty without an ICAO code, because the name is then already the key name and a search would
   // only test it twice.
   std::string GetKeyDescription() const override { return m_icao.empty() ? std::string() : m_name; }
   void Write(file::AbstractFile& f) const override;
   bool Read(file::AbstractFile& f) override;
   void Dump() const override;

   void Set(std::uint32_t detailId, std::string_view name, std::string_view icao, std::uint8_t type,
            const map::Coordinate3D& coordinate, common::Country country);
   static std::string_view GetText(std::uint8_t type) noexcept;
   bool IsPaved() const noexcept;

   // Gives the list itself for filling in place, since Set does not take the frequencies.
   std::vector<Frequency>& GetFrequencies() noexcept { return m_frequencies; }
   const std::vector<Frequency>& GetFrequencies() const noexcept { return m_frequencies; }
   std::vector<Runway>& GetRunways() noexcept { return m_runways; }
   const std::vector<Runway>& GetRunways() const noexcept { return m_runways; }
   const std::string& GetName() const noexcept { return m_name; }
   const std::string& GetICAO() const noexcept { return m_icao; }
   std::uint8_t GetType() const noexcept { return m_type; }
   std::uint32_t GetDetailId() const noexcept { return m_detailId; }

private:
   std::string m_name;
   std::string m_icao;
   // An index into the table of airfield types; a number beyond it shows as "Other - unknown".
   std::uint8_t m_type = 0;
   std::vector<Frequency> m_frequencies;
   std::vector<Runway> m_runways;
   // Stays 0 when the record was read from version 1, which does not store it.
   std::uint32_t m_detailId = 0;
};

} // namespace vazu::waypoint::airfield
