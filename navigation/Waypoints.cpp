#include "navigation/Waypoints.h"

#include "foundation/compress/Blob.h"
#include "foundation/log/Log.h"
#include "mapdata/Coordinate.h"
#include "navigation/WaypointRecords.h"

#include <exception>

namespace vazu::waypoint {

namespace {

// The data files are read by the navigation data's own readers, which are
// not here yet: a present file is named, not read.
void NameUnread(const std::filesystem::path& file)
{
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
   m_user.clear();
   for (const Waypoint& w : user.GetAll()) {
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

std::vector<std::uint8_t> MakeBLOB(const UserWaypoints& waypoints)
{
   flatbuffers::FlatBufferBuilder builder;
   const auto list = navigation::records::MakeWaypoints(builder, waypoints.GetAll());
   builder.Finish(navigation::fbs::CreateUserWaypointsFB(builder, list));
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "User waypoints: cannot store {}: {}", waypoints.GetCount(), e.what());
      return {};
   }
}

UserWaypoints MakeUserWaypoints(std::span<const std::uint8_t> blob)
{
   const std::vector<std::uint8_t> payload = navigation::records::Unpack(blob, "User waypoints");
   if (payload.empty()) {
      return {};
   }
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!verifier.VerifyBuffer<navigation::fbs::UserWaypointsFB>(nullptr)) {
      TARVO_WARN(navigation, "User waypoints: stored list is damaged; starting without user waypoints.");
      return {};
   }
   const auto* root = flatbuffers::GetRoot<navigation::fbs::UserWaypointsFB>(payload.data());
   return UserWaypoints(navigation::records::ReadWaypoints(root->waypoints()));
}

std::vector<std::uint8_t> MakeBLOB(const Waypoint& waypoint)
{
   flatbuffers::FlatBufferBuilder builder(1024);
   builder.Finish(navigation::records::MakeWaypoint(builder, waypoint));
   try {
      return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::Zeros,
                              {builder.GetBufferPointer(), builder.GetSize()});
   } catch (const std::exception& e) {
      TARVO_WARN(navigation, "Waypoint '{}': cannot serialize: {}", waypoint.name, e.what());
      return {};
   }
}

Waypoint MakeUser(std::span<const std::uint8_t> blob)
{
   const std::vector<std::uint8_t> payload = navigation::records::Unpack(blob, "Waypoint");
   if (payload.empty()) {
      return {};
   }
   // The bytes come from another unit: nothing is read before it verifies.
   flatbuffers::Verifier verifier(payload.data(), payload.size());
   if (!verifier.VerifyBuffer<navigation::fbs::WaypointFB>(nullptr)) {
      TARVO_WARN(navigation, "Waypoint: {} bytes that are no waypoint record.", blob.size());
      return {};
   }
   return navigation::records::ReadWaypoint(*flatbuffers::GetRoot<navigation::fbs::WaypointFB>(payload.data()));
}

} // namespace fbs

} // namespace vazu::waypoint
