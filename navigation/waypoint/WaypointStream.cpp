/*
 * Stores a waypoint of any class behind a one-byte class code and rebuilds it from there. The
 * factory turns the code into an empty object, whose virtual Read then takes the rest of the
 * record. A new class therefore needs a case in the factory, or its records can be written but not
 * read back.
 */
#include "navigation/waypoint/WaypointStream.h"

#include "foundation/file/AbstractFile.h"
#include "foundation/log/Log.h"
#include "navigation/waypoint/Airfield.h"
#include "navigation/waypoint/NavAid.h"
#include "navigation/waypoint/WaypointSimple.h"
#include "navigation/waypoint/WaypointVFR.h"

#include <cstdio>

namespace vazu::waypoint {

std::unique_ptr<AbstractWaypoint> CreateWaypoint(ClassType type)
{
   switch (type) {
   case class_type::Airfield: return std::make_unique<airfield::Airfield>();
   case class_type::NavAid: return std::make_unique<NavAid>();
   case class_type::VFR: return std::make_unique<WaypointVFR>();
   case class_type::User: return std::make_unique<WaypointUser>();
   case class_type::Simple: return std::make_unique<WaypointSimple>();
   default:
      TARVO_WARN(navigation, "waypoint::Container: Unable to create ClassType({}).", static_cast<int>(type));
      return nullptr;
   }
}

void WriteStream(file::AbstractFile& f, const AbstractWaypoint& waypoint)
{
   // The code comes from the virtual call, so a user waypoint passed as its base is still stored
   // as a user waypoint.
   file::Write(f, static_cast<std::uint8_t>(waypoint.GetClassType()));
   waypoint.Write(f);
}

std::unique_ptr<AbstractWaypoint> ReadStream(file::AbstractFile& f)
{
   std::uint8_t code = 0;
   if (!file::Read(f, code)) {
      return nullptr;
   }
   std::unique_ptr<AbstractWaypoint> waypoint = CreateWaypoint(code);
   // A partly read object is freed here; the stream stays where the read stopped.
   if (waypoint == nullptr || !waypoint->Read(f)) {
      return nullptr;
   }
   return waypoint;
}

navigation::Waypoint MakeWaypoint(const AbstractWaypoint* waypoint)
{
   if (waypoint == nullptr) {
      return {};
   }
   return navigation::Waypoint(waypoint->GetKeyName(), waypoint->GetCoordinate());
}

} // namespace vazu::waypoint
