#pragma once

#include "navigation/core/Navigation.h"

#include <NavigationStore_generated.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The waypoint record shared by the stored routes and user waypoints.
namespace vazu::navigation::records {

flatbuffers::Offset<fbs::WaypointFB> MakeWaypoint(flatbuffers::FlatBufferBuilder& builder, const Waypoint& waypoint);
Waypoint ReadWaypoint(const fbs::WaypointFB& record);

flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<fbs::WaypointFB>>> MakeWaypoints(
   flatbuffers::FlatBufferBuilder& builder, const std::vector<Waypoint>& waypoints);

std::vector<Waypoint> ReadWaypoints(const flatbuffers::Vector<flatbuffers::Offset<fbs::WaypointFB>>* list);

// The FlatBuffers payload of a stored BLOB; empty for an empty BLOB, and
// for a damaged one with a message naming what.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> blob, std::string_view what);

} // namespace vazu::navigation::records
