/*
 * Turns a navigation core or a route list into a BLOB and back. Writing packs angles, altitudes
 * and bugs into bit fields, builds a FlatBuffer from the inner parts outwards and lets Pack
 * compress it. Reading goes the other way: Unwrap checks and expands the bytes, the verifier
 * checks their structure, and only then are values extracted. Each pack and unpack pair must stay
 * matched, because CoreGuard::SetBytes refuses bytes that do not pack back identically.
 */
#include "navigation/core/NavigationData.h"

#include "foundation/compress/Blob.h"
#include "foundation/compress/Zeros.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vazu::navigation::fbs {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr std::uint8_t InfoByte = 0x11; // format 1, zero-run
constexpr std::size_t InitialBuffer = 2048;

// Halves away from zero, then held within [0, max]: a value beyond the
// field's range is stored at its end instead of wrapping to another value.
std::uint64_t Nearest(double x, std::uint64_t max) noexcept
{
   if (!(x > 0)) {
      return 0; // also NaN
   }
   const double r = std::round(x);
   // The limit is tested before the cast, since converting a double beyond the integer's range is
   // undefined.
   return r >= static_cast<double>(max) ? max : static_cast<std::uint64_t>(r);
}

// Truncated towards zero in single precision, negative results 0.
std::uint32_t Truncated(float x, std::uint32_t max) noexcept
{
   if (!(x > 0)) {
      return 0;
   }
   return x >= static_cast<float>(max) ? max : static_cast<std::uint32_t>(x);
}

std::optional<std::vector<std::uint8_t>> Pack(const flatbuffers::FlatBufferBuilder& builder, const char* what)
{
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: {} bytes cannot be stored: {}", what, builder.GetSize(), e.what());
      return std::nullopt;
   }
}

// The flatbuffer of a BLOB of this format, decoded into the buffer; nullopt
// with a log line when the bytes are not one.
std::optional<std::span<const std::uint8_t>> Unwrap(std::span<const std::uint8_t> blob,
                                                    std::vector<std::uint8_t>& buffer, const char* what)
{
   // back() needs at least one byte, so callers must deal with an empty BLOB first.
   if (blob.back() != InfoByte) {
      TARVO_WARN(navigation, "{}: info byte 0x{:02X} is not 0x{:02X}; refused.", what, blob.back(), InfoByte);
      return std::nullopt;
   }
   const std::span<const std::uint8_t> coded = blob.first(blob.size() - 1);
   // The length comes from outside: its bitmap must fit in what was sent.
   const std::size_t length = compress::zeros::DecompressedSize(coded);
   // Two header bytes precede a bitmap with one bit per decoded byte: a length of 100 needs 13
   // bitmap bytes, so at least 15 in all. Testing for 2 first keeps the subtraction from wrapping.
   if (coded.size() < 2 || coded.size() - 2 < (length + 7) / 8) {
      TARVO_WARN(navigation, "{}: zero-run length {} does not fit in {} bytes; refused.", what, length, coded.size());
      return std::nullopt;
   }
   buffer.resize(length);
   const std::span<std::uint8_t> decoded = compress::zeros::Decompress(coded, buffer);
   // Exactly the header, the bitmap and the non-zero bytes: no more, no less.
   const auto values = static_cast<std::size_t>(
      std::count_if(decoded.begin(), decoded.end(), [](std::uint8_t b) { return b != 0; }));
   // With 40 non-zero values among 100 bytes, exactly 2 + 13 + 40 = 55 coded bytes are accepted.
   if (decoded.size() != length || coded.size() != 2 + (length + 7) / 8 + values) {
      TARVO_WARN(navigation, "{}: zero-run data of {} bytes do not code {} bytes; refused.", what, coded.size(),
                 length);
      return std::nullopt;
   }
   // This is a view into the caller's buffer and ends with its next resize or its destruction.
   return std::span<const std::uint8_t>(decoded);
}

} // namespace

// Longitude takes bits 0 to 23, latitude 24 to 46 and altitude 47 to 63; Nearest holds each within
// its field, so none spills into the next. Altitude starts at -512 m in steps of about 0.125 m:
// -512 gives code 0 and comes back exactly, which preserves the mark of the empty waypoint. 0 m
// gives 4096 and comes back as about 0.004 m, and above 15872 m the top code is stored.
std::uint64_t PackCoordinate(const map::Coordinate3D& c) noexcept
{
   const std::uint64_t lon = Nearest(static_cast<double>(c.longitude) * 2670176.698565493 + 8388607.5, 0xFFFFFF);
   const std::uint64_t lat = Nearest(static_cast<double>(c.latitude) * 2670176.5394105497 + 4194303.5, 0x7FFFFF);
   const std::uint64_t alt = Nearest(static_cast<double>(c.altitude) * 7.99993896484375 + 4095.96875, 0x1FFFF);
   return lon | lat << 24 | alt << 47;
}

map::Coordinate3D UnpackCoordinate(std::uint64_t code) noexcept
{
   const auto lon = static_cast<double>(code & 0xFFFFFF);
   const auto lat = static_cast<double>((code >> 24) & 0x7FFFFF);
   const auto alt = static_cast<double>(code >> 47);
   return {static_cast<float>(lon * 3.7450705061475256e-7 - Pi),
           static_cast<float>(lat * 3.7450707293711496e-7 - Pi / 2),
           static_cast<float>(alt * 0.12500095368159242 - 512)};
}

std::uint32_t PackAzmAltIASBugs(float azimuth, float altitude, float ias) noexcept
{
   // Adding 0.5 before truncating rounds to whole degrees. The angle is not wrapped: 6.28 rad is
   // about 359.8 degrees and is stored as 360, and a negative angle becomes 0.
   const std::uint32_t azm = Truncated(azimuth * 180.0f / 3.1415927f + 0.5f, 0x1FF);
   // The step is about 1.5 m: 1000 m gives 1007.88, is stored as 1008 and comes back as about
   // 1000.18 m.
   const auto alt = static_cast<std::uint32_t>(
      Nearest(static_cast<double>(altitude) * 0.6665852864583334 + 341.2916666666667, 0x1FFF));
   const auto speed = static_cast<std::uint32_t>(Nearest(static_cast<double>(ias) * 7.1929687499999995, 0x3FF));
   // Azimuth fills bits 0 to 8, altitude 9 to 21 and ias 22 to 31.
   return azm | alt << 9 | speed << 22;
}

std::tuple<float, float, float> UnpackAzmAltIASBugs(std::uint32_t code) noexcept
{
   const float azimuth = static_cast<float>(code & 0x1FF) * 3.1415927f / 180.0f;
   const auto altitude = static_cast<float>(static_cast<double>((code >> 9) & 0x1FFF) * 1.5001831278232207 - 512);
   const auto ias = static_cast<float>(static_cast<double>(code >> 22) * 0.13902465515368742);
   return {azimuth, altitude, ias};
}

// Tenths in one byte, so 0 to 25.5 m/s; a negative rate becomes 0. The default of 2.54 gives 25.9,
// is stored as 25 and reads back as 2.5, which packs to 25 again.
std::uint8_t PackVSBug(float rate) noexcept
{
   if (rate > 25.5f) {
      return 255;
   }
   return static_cast<std::uint8_t>(Truncated(rate * 10.0f + 0.5f, 255));
}

float UnpackVSBug(std::uint8_t code) noexcept
{
   return static_cast<float>(code) / 10.0f;
}

// The flag is the top bit, which leaves 15 bits for the leg: leg 3 with the flag is 0x8003.
std::uint16_t PackCurrentLegDirectTo(std::uint16_t leg, bool directTo) noexcept
{
   return static_cast<std::uint16_t>((leg & 0x7FFFu) | (directTo ? 0x8000u : 0u));
}

std::pair<std::uint16_t, bool> UnpackCurrentLegDirectTo(std::uint16_t code) noexcept
{
   return {static_cast<std::uint16_t>(code & 0x7FFFu), (code & 0x8000u) != 0};
}

flatbuffers::Offset<WaypointFB> ProduceWaypointFB(flatbuffers::FlatBufferBuilder& builder, const Waypoint& waypoint)
{
   // c_str() ends the name at its first zero character, as Core::GetCRC32 does. The string must be
   // written before the table is begun, since FlatBuffers does not allow nesting.
   const auto name = builder.CreateString(waypoint.name.c_str());
   return CreateWaypointFB(builder, name, PackCoordinate(waypoint.coordinate));
}

Waypoint ExtractWaypoint(const WaypointFB& record)
{
   const flatbuffers::String* name = record.name();
   return Waypoint(name != nullptr ? name->string_view() : std::string_view(), UnpackCoordinate(record.coordinate()));
}

flatbuffers::Offset<RouteFB> CreateRouteFBDirect(flatbuffers::FlatBufferBuilder& builder, const char* name,
                                                 const std::vector<flatbuffers::Offset<WaypointFB>>& waypoints)
{
   const auto text = builder.CreateString(name);
   const auto list = builder.CreateVector(waypoints);
   return CreateRouteFB(builder, text, list);
}

flatbuffers::Offset<RouteFB> ProduceRouteFB(flatbuffers::FlatBufferBuilder& builder, const Route& route)
{
   std::vector<flatbuffers::Offset<WaypointFB>> waypoints;
   waypoints.reserve(route.waypoints.size());
   for (const Waypoint& w : route.waypoints) {
      waypoints.push_back(ProduceWaypointFB(builder, w));
   }
   return CreateRouteFBDirect(builder, route.name.c_str(), waypoints);
}

Route ExtractRoute(const RouteFB& record)
{
   std::vector<Waypoint> waypoints;
   if (const auto* list = record.waypoints()) {
      waypoints.reserve(list->size());
      for (const WaypointFB* w : *list) {
         waypoints.push_back(ExtractWaypoint(*w));
      }
   }
   const flatbuffers::String* name = record.name();
   Route route(name != nullptr ? name->string_view() : std::string_view(), std::move(waypoints));
   // A route that passes neither test comes back empty instead of failing the whole decode.
   if (route.IsValidMultiPoint() || route.IsValidDirectTo()) {
      return route;
   }
   return Route();
}

std::optional<std::vector<std::uint8_t>> MakeBLOB(const Core& core)
{
   flatbuffers::FlatBufferBuilder builder(InitialBuffer);
   const auto route = ProduceRouteFB(builder, core.route);
   CoreFBBuilder table(builder);
   // The order of these calls decides where each field lies in the buffer. Reordering them gives
   // other bytes for the same core, which a display using the former order would refuse.
   table.add_route(route);
   table.add_bugs(PackAzmAltIASBugs(core.bugAzimuth, core.bugAltitude, core.bugIAS));
   table.add_leg(PackCurrentLegDirectTo(core.leg, false));
   table.add_vertical_speed(PackVSBug(core.bugVerticalSpeed));
   // lMode takes the low four bits and vMode the high four: 1 and 2 give 0x21.
   table.add_modes(static_cast<std::uint8_t>(static_cast<unsigned>(core.lMode) | core.vMode << 4));
   builder.Finish(table.Finish());
   return Pack(builder, "Navigation core");
}

std::optional<Core> MakeCore(std::span<const std::uint8_t> blob, std::vector<std::uint8_t>& buffer)
{
   if (blob.empty()) {
      return Core();
   }
   const auto payload = Unwrap(blob, buffer, "Navigation core");
   if (!payload) {
      return std::nullopt;
   }
   if (payload->empty()) {
      return Core();
   }
   // The generated getters follow offsets without checking them, so nothing may be read before the
   // payload passes. It lies in buffer, which must stay unchanged until the last field is
   // extracted.
   flatbuffers::Verifier verifier(payload->data(), payload->size());
   if (!VerifyCoreFBBuffer(verifier)) {
      TARVO_WARN(navigation, "Navigation core: {} bytes fail the FlatBuffers verifier; refused.", payload->size());
      return std::nullopt;
   }
   const CoreFB* root = GetCoreFB(payload->data());
   Core core;
   core.lMode = static_cast<LMode>(root->modes() & 0x0F);
   core.vMode = static_cast<std::uint8_t>(root->modes() >> 4);
   std::tie(core.bugAzimuth, core.bugAltitude, core.bugIAS) = UnpackAzmAltIASBugs(root->bugs());
   core.bugVerticalSpeed = UnpackVSBug(root->vertical_speed());
   core.leg = UnpackCurrentLegDirectTo(root->leg()).first;
   core.route = ExtractRoute(*root->route());
   return core;
}

std::optional<std::vector<std::uint8_t>> MakeBLOB(const Routes& routes)
{
   flatbuffers::FlatBufferBuilder builder(InitialBuffer);
   std::vector<flatbuffers::Offset<RouteFB>> list;
   list.reserve(routes.GetCount());
   for (const Route& r : routes.GetAll()) {
      list.push_back(ProduceRouteFB(builder, r));
   }
   const auto vector = builder.CreateVector(list);
   builder.Finish(CreateRoutesFB(builder, vector));
   return Pack(builder, "Routes");
}

std::optional<Routes> MakeRoutes(std::span<const std::uint8_t> blob)
{
   if (blob.empty()) {
      return Routes();
   }
   // Has to outlive the loop below, which still reads the records out of it.
   std::vector<std::uint8_t> buffer;
   const auto payload = Unwrap(blob, buffer, "Routes");
   if (!payload) {
      return std::nullopt;
   }
   if (payload->empty()) {
      return Routes();
   }
   flatbuffers::Verifier verifier(payload->data(), payload->size());
   // With a null identifier no file identifier is compared; only the structure is checked.
   if (!verifier.VerifyBuffer<RoutesFB>(nullptr)) {
      TARVO_WARN(navigation, "Routes: {} bytes fail the FlatBuffers verifier; refused.", payload->size());
      return std::nullopt;
   }
   std::vector<Route> routes;
   for (const RouteFB* r : *flatbuffers::GetRoot<RoutesFB>(payload->data())->routes()) {
      // A route that ExtractRoute turns down is still passed on, as an empty one.
      routes.push_back(ExtractRoute(*r));
   }
   return Routes(std::move(routes));
}

} // namespace vazu::navigation::fbs
