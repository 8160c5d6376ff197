#pragma once

#include "navigation/core/NavigationCore.h"

#include <NavigationData_generated.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// The packed form of the navigation core and the route list: FlatBuffers
// tables of fixed-point words in the BLOB envelope (format 1, zero-run).
// Another display decodes exactly these bytes. Values beyond a field's
// range are stored at its nearest end.
namespace vazu::navigation::fbs {

// Longitude in bits 0-23, latitude in 24-46, altitude (-512 to 15,872 m) in 47-63.
std::uint64_t PackCoordinate(const map::Coordinate3D& c) noexcept;
map::Coordinate3D UnpackCoordinate(std::uint64_t code) noexcept;

// Azimuth in whole degrees (bits 0-8), altitude -512 to 11,776 m (9-21),
// IAS 0 to 142.2 m/s (22-31).
std::uint32_t PackAzmAltIASBugs(float azimuth, float altitude, float ias) noexcept;
std::tuple<float, float, float> UnpackAzmAltIASBugs(std::uint32_t code) noexcept;

// 0.1 m/s steps, 0 to 25.5 m/s.
std::uint8_t PackVSBug(float rate) noexcept;
float UnpackVSBug(std::uint8_t code) noexcept;

std::uint16_t PackCurrentLegDirectTo(std::uint16_t leg, bool directTo) noexcept;
std::pair<std::uint16_t, bool> UnpackCurrentLegDirectTo(std::uint16_t code) noexcept;

flatbuffers::Offset<WaypointFB> ProduceWaypointFB(flatbuffers::FlatBufferBuilder& builder, const Waypoint& waypoint);
Waypoint ExtractWaypoint(const WaypointFB& record);
flatbuffers::Offset<RouteFB> CreateRouteFBDirect(flatbuffers::FlatBufferBuilder& builder, const char* name,
                                                 const std::vector<flatbuffers::Offset<WaypointFB>>& waypoints);
flatbuffers::Offset<RouteFB> ProduceRouteFB(flatbuffers::FlatBufferBuilder& builder, const Route& route);
// A valid multi-point or direct-to route, otherwise the empty route.
Route ExtractRoute(const RouteFB& record);

// The core's BLOB; nullopt (logged) when its flatbuffer is too large for
// the zero-run coder.
std::optional<std::vector<std::uint8_t>> MakeBLOB(const Core& core);
// The core of a BLOB (the default core for no bytes), decoded into the
// reusable buffer. Nullopt, with a log line, for bytes that are not a core
// BLOB: another info byte, a zero-run length the bytes cannot hold, or a
// flatbuffer the Verifier refuses.
std::optional<Core> MakeCore(std::span<const std::uint8_t> blob, std::vector<std::uint8_t>& buffer);

// The route list's BLOB; nullopt (logged) when the list is too large for
// the zero-run coder (about 1,800 waypoints in all).
std::optional<std::vector<std::uint8_t>> MakeBLOB(const Routes& routes);
// The valid multi-point routes of a BLOB (none for no bytes), unmodified.
// Nullopt, with a log line, for damaged bytes.
std::optional<Routes> MakeRoutes(std::span<const std::uint8_t> blob);

} // namespace vazu::navigation::fbs
