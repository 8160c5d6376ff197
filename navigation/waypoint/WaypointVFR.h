/*
 * Declares a waypoint that adds a name, a type byte and a list of reference texts to the
 * coordinate and country of its base. A default-made object has no name and type 0, so it is not
 * valid until Set or Read fills it.
 */
#pragma once

#include "navigation/waypoint/AbstractWaypoint.h"

#include <string>
#include <string_view>
#include <vector>

namespace vazu::waypoint {

// A VFR reporting point (class code 4).
class WaypointVFR : public AbstractWaypoint
{
public:
   WaypointVFR() = default;
   WaypointVFR(std::string_view name, std::uint8_t type, const map::Coordinate3D& coordinate, common::Country country,
               std::string_view reference);
   // Replaces name and type only; coordinate, country and references stay as they are.
   void Set(std::string_view name, std::uint8_t type);
   // Appends the text unless it is empty or already there.
   void AddReference(std::string_view text);

   ClassType GetClassType() const override { return class_type::VFR; }
   std::uint8_t GetSubType() const override { return m_type; }
   const std::string& GetKeyName() const override { return m_name; }
   // The references, separated by single blanks.
   std::string GetKeyDescription() const override;
   std::unique_ptr<AbstractWaypoint> Clone() const override { return std::make_unique<WaypointVFR>(*this); }
   void Write(file::AbstractFile& f) const override;
   bool Read(file::AbstractFile& f) override;
   void Dump() const override;
   bool IsValid() const override;

   // Refers to the member itself, so iterators into it may become invalid with the next
   // AddReference or Read.
   const std::vector<std::string>& GetReferences() const noexcept { return m_references; }

private:
   // 0 stands for not set and is refused by IsValid.
   std::uint8_t m_type = 0;
   std::string m_name;
   std::vector<std::string> m_references;
};

} // namespace vazu::waypoint
