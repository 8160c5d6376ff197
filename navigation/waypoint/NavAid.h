#pragma once

#include "navigation/waypoint/AbstractWaypoint.h"

#include <string>
#include <string_view>

namespace vazu::waypoint {

// A radio navigation aid (class code 2). The frequency is kept as the
// database gives it.
class NavAid : public AbstractWaypoint
{
public:
   static constexpr std::uint16_t Version = 2;

   enum class Type : std::uint8_t
   {
      Unknown = 0,
      VOR = 1,
      DME = 2,
      VORDME = 3,
      NDB = 4,
      TACAN = 5,
      VORTAC = 6,
   };

   NavAid() = default;
   NavAid(std::string_view name, const map::Coordinate3D& coordinate, Type type, float frequency,
          common::Country country, std::string_view description, std::string_view note);
   void Set(std::string_view name, const map::Coordinate3D& coordinate, Type type, float frequency,
            common::Country country, std::string_view description, std::string_view note);

   ClassType GetClassType() const override { return class_type::NavAid; }
   std::uint8_t GetSubType() const override { return static_cast<std::uint8_t>(m_type); }
   const std::string& GetKeyName() const override { return m_name; }
   std::string GetKeyDescription() const override { return m_description; }
   std::unique_ptr<AbstractWaypoint> Clone() const override { return std::make_unique<NavAid>(*this); }
   void Write(file::AbstractFile& f) const override;
   bool Read(file::AbstractFile& f) override;
   void Dump() const override;
   // A frequency and a type besides the base test.
   bool IsValid() const override;

   // "VOR", "NDB" ...; "Unknown" for a type outside the table.
   static std::string_view GetTypeName(Type type) noexcept;
   Type GetType() const noexcept { return m_type; }
   float GetFrequency() const noexcept { return m_frequency; }

private:
   std::string m_name;
   Type m_type = Type::Unknown;
   float m_frequency = 0;
   std::string m_description;
};

} // namespace vazu::waypoint
