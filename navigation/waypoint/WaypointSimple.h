#pragma once

#include "foundation/time/DateTime.h"
#include "navigation/waypoint/AbstractWaypoint.h"

#include <string>
#include <string_view>

namespace vazu::waypoint {

// What a user waypoint is: 0 imported from GPX or KML, 1 a marker, 2 to 18
// imported from CUP (its style plus 1).
enum class UserType : std::uint8_t
{
   Imported = 0,
   Marker = 1,
};

// A plain named point of the database.
class WaypointSimple : public AbstractWaypoint
{
public:
   static constexpr std::uint16_t Version = 3;

   WaypointSimple() = default;
   WaypointSimple(std::string_view name, const map::Coordinate3D& coordinate);

   ClassType GetClassType() const override { return class_type::Simple; }
   std::uint8_t GetSubType() const override { return 0; }
   const std::string& GetKeyName() const override { return m_name; }
   std::unique_ptr<AbstractWaypoint> Clone() const override { return std::make_unique<WaypointSimple>(*this); }
   void Write(file::AbstractFile& f) const override;
   bool Read(file::AbstractFile& f) override;
   void Dump() const override;

   const std::string& GetName() const noexcept { return m_name; }

private:
   std::string m_name;
};

// The database copy of one of the pilot's user waypoints.
class WaypointUser : public WaypointSimple
{
public:
   static constexpr std::uint16_t Version = 1;

   WaypointUser() = default;
   WaypointUser(std::string_view name, const map::Coordinate3D& coordinate, const common::DateTime& created,
                UserType type, std::string_view description);

   ClassType GetClassType() const override { return class_type::User; }
   std::uint8_t GetSubType() const override { return static_cast<std::uint8_t>(m_type); }
   std::unique_ptr<AbstractWaypoint> Clone() const override { return std::make_unique<WaypointUser>(*this); }
   // The description; for a marker without one its creation date and time.
   std::string GetKeyDescription() const override;
   void Write(file::AbstractFile& f) const override;
   bool Read(file::AbstractFile& f) override;

   // The class a user waypoint stands in for in class-masked searches.
   ClassType GetClassTypeFromUserType() const noexcept;
   UserType GetUserType() const noexcept { return m_type; }
   const std::string& GetDescription() const noexcept { return m_description; }
   const common::DateTime& GetCreated() const noexcept { return m_created; }

private:
   common::DateTime m_created;
   UserType m_type = UserType::Imported;
   std::string m_description;
};

} // namespace vazu::waypoint
