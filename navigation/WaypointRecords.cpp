#include "navigation/WaypointRecords.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"

#include <exception>

namespace vazu::navigation::records {

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<fbs::WaypointFB>>> MakeWaypoints(
   flatbuffers::FlatBufferBuilder& builder, const std::vector<Waypoint>& waypoints)
{
   std::vector<flatbuffers::Offset<fbs::WaypointFB>> list;
   list.reserve(waypoints.size());
   for (const Waypoint& w : waypoints) {
      const auto name = builder.CreateString(w.name);
      const fbs::PointFB point(w.coordinate.longitude, w.coordinate.latitude, w.altitude);
      list.push_back(fbs::CreateWaypointFB(builder, name, &point));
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
      Waypoint waypoint;
      waypoint.name = w->name() != nullptr ? w->name()->str() : std::string();
      if (const fbs::PointFB* p = w->point()) {
         waypoint.coordinate.longitude = p->longitude();
         waypoint.coordinate.latitude = p->latitude();
         waypoint.altitude = p->altitude();
      }
      waypoints.push_back(std::move(waypoint));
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
