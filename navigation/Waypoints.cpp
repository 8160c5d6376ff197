/*
 * Holds the user's waypoints, keeps a container of those with a valid coordinate, and converts
 * waypoints to and from BLOBs, as a whole list or one at a time. HashContainer copies from
 * UserWaypoints in ReloadUser, so later changes to the list show there only after another reload.
 * Both BLOB forms share the same record and the same Pack and Unpack steps, and differ in the root
 * table and the compression. Exceptions from packing or unpacking end as a log message and an
 * empty result.
 */
#include "navigation/Waypoints.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/core/NavigationData.h"

#include <UserWaypoints_generated.h>

#include <exception>
#include <optional>

namespace vazu::waypoint {

namespace {

// The data files are read by the navigation data's own readers, which are
// not here yet: a present file is named, not read.
void NameUnread(const std::filesystem::path& file)
{
   // The error_code overload reports a failed lookup as false instead of throwing, so a missing or
   // unreachable file is passed over silently.
   std::error_code error;
   if (std::filesystem::is_regular_file(file, error)) {
      TARVO_LOG(navigation, "{}: reader not available, not loaded", file.string());
   }
}

} // namespace

void UserWaypoints::EraseNameless()
{
   std::erase_if(m_waypoints, [](const Waypoint& w) { return w.name.starts_with("Mark"); });
}

std::size_t HashContainer::Load(const std::filesystem::path& file)
{
   NameUnread(file);
   return 0;
}

void HashContainer::ReloadUser(const UserWaypoints& user)
{
   // Emptying first makes a reload a replacement: waypoints put in through Add are lost unless the
   // list holds them too.
   m_user.clear();
   for (const Waypoint& w : user.GetAll()) {
      // Waypoints without a valid coordinate are left out here but stay in the user's list, so the
      // two counts can differ.
      if (map::IsValid(w.coordinate)) {
         m_user.push_back(w);
      }
   }
}

bool HashContainer::Add(const Waypoint& waypoint)
{
   if (!map::IsValid(waypoint.coordinate)) {
      return false;
   }
   m_user.push_back(waypoint);
   return true;
}

std::size_t TransitVFRContainer::Load(const std::filesystem::path& file)
{
   NameUnread(file);
   m_count = 0;
   return m_count;
}

namespace fbs {

namespace {

// A user waypoint as a record: the packed coordinate and the name; the
// description, type and date are not kept by this list yet.
flatbuffers::Offset<UserFB> MakeUserFB(flatbuffers::FlatBufferBuilder& builder, const Waypoint& waypoint)
{
   // The name goes in through c_str(), so it ends at its first NUL character. Strings have to be
   // finished before CreateUserFB starts the table.
   const auto name = builder.CreateString(waypoint.name.c_str());
   const auto description = builder.CreateString("");
   // The altitude is not among the arguments, so MakeUser gives a waypoint back with its default
   // altitude.
   return CreateUserFB(builder, navigation::fbs::PackCoordinate(waypoint.coordinate), name, description);
}

Waypoint MakeUser(const UserFB& record)
{
   Waypoint waypoint;
   waypoint.name = record.name()->str();
   waypoint.coordinate = navigation::fbs::UnpackCoordinate(record.coordinate());
   return waypoint;
}

std::optional<std::vector<std::uint8_t>> Pack(const flatbuffers::FlatBufferBuilder& builder,
                                              common::BLOBCompression compression, const char* what)
{
   // The caller must have finished the builder, since GetBufferPointer is only valid on a finished
   // buffer.
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, compression,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: cannot store {} bytes: {}", what, builder.GetSize(), e.what());
      return std::nullopt;
   }
}

// The flatbuffer of a BLOB of format 1; empty for no bytes and, with a
// message, for damaged ones.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> blob, const char* what)
{
   if (blob.empty()) {
      return {};
   }
   try {
      const common::UnpackedBLOB unpacked = common::UnpackBLOB(blob);
      if (unpacked.ok && unpacked.format == common::BLOBFormat::FlatBuffers) {
         const auto payload = unpacked.Payload();
         return {payload.begin(), payload.end()};
      }
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "{}: stored BLOB not read: {}", what, e.what());
      return {};
   }
   TARVO_WARN(navigation, "{}: BLOB is damaged.", what);
   return {};
}

} // namespace

std::vector<std::uint8_t> MakeBLOB(const UserWaypoints& waypoints)
{
   flatbuffers::FlatBufferBuilder builder(10240);
   std::vector<flatbuffers::Offset<UserFB>> list;
   list.reserve(waypoints.GetCount());
   for (const Waypoint& w : waypoints.GetAll()) {
      list.push_back(MakeUserFB(builder, w));
   }
   const auto vector = builder.CreateVector(list);
   builder.Finish(CreateUserWaypointsFB(builder, vector));
   return Pack(builder, common::BLOBCompression::LZO, "User waypoints").value_or(std::vector<std::uint8_t>());
}

UserWaypoints MakeUserWaypoints(std::span<const std::uint8_t> blob)
{
   const std::vector<std::uint8_t> payload = Unpack(blob, "User waypoints");
   if (payload.empty()) {
      return {};
   }
   // Verified first because the accessors below follow offsets in the bytes without bounds checks.
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!VerifyUserWaypointsFBBuffer(verifier)) {
      TARVO_WARN(navigation, "User waypoints: stored list is damaged; starting without user waypoints.");
      return {};
   }
   std::vector<Waypoint> list;
   for (const UserFB* u : *GetUserWaypointsFB(payload.data())->users()) {
      list.push_back(MakeUser(*u));
   }
   return UserWaypoints(std::move(list));
}

std::vector<std::uint8_t> MakeBLOB(const Waypoint& waypoint)
{
   flatbuffers::FlatBufferBuilder builder(1024);
   // The record itself is the root, with no list table around it, so the reading side has to
   // verify and read a UserFB, not a UserWaypointsFB.
   builder.Finish(MakeUserFB(builder, waypoint));
   return Pack(builder, common::BLOBCompression::Zeros, "User waypoint").value_or(std::vector<std::uint8_t>());
}

Waypoint MakeUser(std::span<const std::uint8_t> blob)
{
   const std::vector<std::uint8_t> payload = Unpack(blob, "User waypoint");
   if (payload.empty()) {
      return {};
   }
   // The bytes come from another unit: nothing is read before it verifies.
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   // The null argument means that no file identifier is expected in the bytes.
   if (!verifier.VerifyBuffer<UserFB>(nullptr)) {
      TARVO_WARN(navigation, "User waypoint: {} bytes that are no waypoint record.", blob.size());
      return {};
   }
   return MakeUser(*flatbuffers::GetRoot<UserFB>(payload.data()));
}

} // namespace fbs

} // namespace vazu::waypoint
