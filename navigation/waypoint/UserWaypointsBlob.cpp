/*
 * Turns user waypoints into bytes for storage or exchange and back. Writing goes from the record
 * to a FlatBuffers table, to a finished buffer, to the BLOB envelope; reading runs the other way,
 * with the FlatBuffers verifier between the envelope and the first field access. The one-record
 * and the list paths share the same two envelope helpers and the same two record converters, so a
 * new field has to go into both converters. The Try readers tell refused bytes from an empty span,
 * while the plain readers turn both into an empty result.
 */
#include "navigation/waypoint/UserWaypointsBlob.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "navigation/core/NavigationData.h"

#include <exception>

namespace vazu::waypoint::fbs {

namespace {

// Starting capacities in bytes, not limits: the builder grows when a record or a list needs more.
constexpr std::size_t RecordBuilderSize = 1024;
constexpr std::size_t ListBuilderSize = 10240;

// The builder must be finished before it comes here, as its buffer pointer is valid only then. An
// exception while packing ends here as an empty vector, which both MakeBLOB functions pass on as
// their failure value.
std::vector<std::uint8_t> PackUserBLOB(const flatbuffers::FlatBufferBuilder& builder,
                                       common::BLOBCompression compression, const char* what)
{
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, compression,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: cannot store {} bytes: {}", what, builder.GetSize(), e.what());
      return {};
   }
}

// The FlatBuffers payload of a BLOB: empty for no bytes, nullopt (logged)
// for a damaged envelope or another format.
std::optional<std::vector<std::uint8_t>> UnpackUserBLOB(std::span<const std::uint8_t> blob, const char* what)
{
   if (blob.empty()) {
      return std::vector<std::uint8_t>();
   }
   try {
      const common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
      if (unpacked.ok) {
         if (unpacked.format != common::BLOBFormat::FlatBuffers) {
            TARVO_WARN(navigation, "{}: BLOB of format {} not read.", what, static_cast<unsigned>(unpacked.format));
            return std::nullopt;
         }
         // Copied into a vector of its own, so the result depends neither on the local unpacked
         // object nor on the caller's span.
         const auto payload = unpacked.Payload();
         return std::vector<std::uint8_t>(payload.begin(), payload.end());
      }
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: BLOB not read: {}", what, e.what());
      return std::nullopt;
   }
   // Reached only when unpacking returned without an exception but did not set ok.
   TARVO_WARN(navigation, "{}: BLOB is damaged.", what);
   return std::nullopt;
}

} // namespace

namespace detail {

flatbuffers::Offset<UserFB> MakeUserFB(flatbuffers::FlatBufferBuilder& builder, const User& record)
{
   // Strings end at their first zero character, as the peers read them.
   const auto name = builder.CreateString(record.name.c_str());
   const auto description = builder.CreateString(record.description.c_str());
   // Both strings are complete before this call starts the table: FlatBuffers does not allow one
   // object to be built inside another.
   return CreateUserFB(builder, navigation::fbs::PackCoordinate(record.coordinate), name, description,
                       static_cast<std::uint8_t>(record.type), record.dateTime.date.GetValue(),
                       static_cast<std::int32_t>(record.dateTime.ms));
}

User MakeUser(const UserFB& record)
{
   User user;
   user.coordinate = navigation::fbs::UnpackCoordinate(record.coordinate());
   user.name = record.name()->str();
   user.description = record.description()->str();
   // UserType has a fixed one-byte base, so a code without an enumerator, such as 7, keeps its
   // value through the cast.
   user.type = static_cast<UserType>(record.type());
   user.dateTime.date = common::JulianDay(record.date());
   user.dateTime.ms = static_cast<std::uint32_t>(record.time());
   return user;
}

} // namespace detail

std::vector<std::uint8_t> MakeBLOB(const User& record)
{
   flatbuffers::FlatBufferBuilder builder(RecordBuilderSize);
   builder.Finish(detail::MakeUserFB(builder, record));
   return PackUserBLOB(builder, common::BLOBCompression::Zeros, "User waypoint");
}

std::vector<std::uint8_t> MakeBLOB(const UserWaypoints& list)
{
   flatbuffers::FlatBufferBuilder builder(ListBuilderSize);
   std::vector<flatbuffers::Offset<UserFB>> records;
   records.reserve(list.GetCount());
   for (const User& u : list.GetAll()) {
      // Each table is finished here and only its offset is kept; the vector of offsets can be
      // created only after the last table is done.
      records.push_back(detail::MakeUserFB(builder, u));
   }
   const auto vector = builder.CreateVector(records);
   builder.Finish(CreateUserWaypointsFB(builder, vector));
   return PackUserBLOB(builder, common::BLOBCompression::LZO, "User waypoints");
}

std::optional<User> TryMakeUser(std::span<const std::uint8_t> blob)
{
   const std::optional<std::vector<std::uint8_t>> payload = UnpackUserBLOB(blob, "User waypoint");
   if (!payload) {
      return std::nullopt;
   }
   // An envelope around a payload of zero length would end here too, not just an empty span, and
   // counts as the empty record rather than as damage.
   if (payload->empty()) {
      return User();
   }
   flatbuffers::Verifier verifier(payload->data(), payload->size());
   // The root access below relies on this check. The null argument means that no file identifier
   // is asked for.
   if (!verifier.VerifyBuffer<UserFB>(nullptr)) {
      TARVO_WARN(navigation, "User waypoint: {} bytes that are no waypoint record.", blob.size());
      return std::nullopt;
   }
   return detail::MakeUser(*flatbuffers::GetRoot<UserFB>(payload->data()));
}

User MakeUser(std::span<const std::uint8_t> blob)
{
   return TryMakeUser(blob).value_or(User());
}

std::optional<UserWaypoints> TryMakeUserWaypoints(std::span<const std::uint8_t> blob)
{
   const std::optional<std::vector<std::uint8_t>> payload = UnpackUserBLOB(blob, "User waypoints");
   if (!payload) {
      return std::nullopt;
   }
   if (payload->empty()) {
      return UserWaypoints();
   }
   flatbuffers::Verifier verifier(payload->data(), payload->size());
   if (!VerifyUserWaypointsFBBuffer(verifier)) {
      TARVO_WARN(navigation, "User waypoints: {} bytes that are no waypoint list.", blob.size());
      return std::nullopt;
   }
   std::vector<User> records;
   const auto* users = GetUserWaypointsFB(payload->data())->users();
   records.reserve(users->size());
   // The stored order is kept and becomes the insertion order of the list.
   for (const UserFB* u : *users) {
      records.push_back(detail::MakeUser(*u));
   }
   return UserWaypoints(std::move(records));
}

UserWaypoints MakeUserWaypoints(std::span<const std::uint8_t> blob)
{
   return TryMakeUserWaypoints(blob).value_or(UserWaypoints());
}

} // namespace vazu::waypoint::fbs
