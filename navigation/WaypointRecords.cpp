/*
 * Translates waypoints to and from FlatBuffers records and extracts the FlatBuffers payload from a
 * stored BLOB. A reader calls Unpack, verifies the payload against its own root type, and only
 * then passes records to ReadWaypoints, which follows offsets without checking them. A writer
 * calls MakeWaypoints before starting the table that refers to the result.
 */
#include "navigation/WaypointRecords.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"

#include <exception>

namespace vazu::navigation::records {

flatbuffers::Offset<fbs::WaypointFB> MakeWaypoint(flatbuffers::FlatBufferBuilder& builder, const Waypoint& waypoint)
{
   const auto name = builder.CreateString(waypoint.name);
   const fbs::PointFB point(waypoint.coordinate.longitude, waypoint.coordinate.latitude, waypoint.altitude);
   // The point is a struct that is copied into the table from the local variable; only the name is
   // a separate object and has to exist first.
   return fbs::CreateWaypointFB(builder, name, &point);
}

Waypoint ReadWaypoint(const fbs::WaypointFB& record)
{
   Waypoint waypoint;
   waypoint.name = record.name() != nullptr ? record.name()->str() : std::string();
   // A record without a point keeps the coordinate and altitude of a default Waypoint.
   if (const fbs::PointFB* p = record.point()) {
      waypoint.coordinate.longitude = p->longitude();
      waypoint.coordinate.latitude = p->latitude();
      waypoint.altitude = p->altitude();
   }
   return waypoint;
}

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<fbs::WaypointFB>>> MakeWaypoints(
   flatbuffers::FlatBufferBuilder& builder, const std::vector<Waypoint>& waypoints)
{
   std::vector<flatbuffers::Offset<fbs::WaypointFB>> list;
   list.reserve(waypoints.size());
   for (const Waypoint& w : waypoints) {
      list.push_back(MakeWaypoint(builder, w));
   }
   return builder.CreateVector(list);
}

std::vector<Waypoint> ReadWaypoints(const flatbuffers::Vector<flatbuffers::Offset<fbs::WaypointFB>>* list)
{
   std::vector<Waypoint> waypoints;
   if (list == nullptr) {
      return waypoints;
   }
   waypoints.reserve(list->size());
   for (const fbs::WaypointFB* w : *list) {
      waypoints.push_back(ReadWaypoint(*w));
   }
   return waypoints;
}

std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> blob, std::string_view what)
{
   if (blob.empty()) {
      return {};
   }
   try {
      common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
      if (unpacked.ok && unpacked.format == common::BLOBFormat::FlatBuffers) {
         const auto payload = unpacked.Payload();
         // The payload is copied, so the result does not depend on unpacked, which ends with this
         // block.
         return {payload.begin(), payload.end()};
      }
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: stored BLOB not read: {}", what, e.what());
      return {};
   }
   TARVO_WARN(navigation, "{}: stored BLOB is damaged.", what);
   return {};
}

} // namespace vazu::navigation::records
