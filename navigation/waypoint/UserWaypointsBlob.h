#pragma once

#include "navigation/waypoint/UserWaypoints.h"

#include <UserWaypoints_generated.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The stored and exchanged forms of the user waypoints: FlatBuffers tables
// in the BLOB envelope. One record (a marker for the other display, push 66)
// is zero-run coded, info byte 0x11; the list (settings BLOB 4) is an LZO
// block, info byte 0x12. Both may come from another unit or a damaged
// database: nothing is read before the FlatBuffers verifier accepts it.
namespace vazu::waypoint::fbs {

namespace detail {
flatbuffers::Offset<UserFB> MakeUserFB(flatbuffers::FlatBufferBuilder& builder, const User& record);
User MakeUser(const UserFB& record);
} // namespace detail

// Empty when the record or list cannot be stored (logged).
std::vector<std::uint8_t> MakeBLOB(const User& record);
std::vector<std::uint8_t> MakeBLOB(const UserWaypoints& list);

// The record of a one-record BLOB; nullopt (logged) for bytes that are no
// such record (another format included). An empty span gives the empty
// record (no name), which receivers refuse; so does MakeUser for every
// refused BLOB.
std::optional<User> TryMakeUser(std::span<const std::uint8_t> blob);
User MakeUser(std::span<const std::uint8_t> blob);

// The list of a list BLOB; an empty span is the empty list, and bytes that
// are no list (another format included) give nullopt (logged), so the
// caller can keep what is stored. MakeUserWaypoints gives the empty list
// for them.
std::optional<UserWaypoints> TryMakeUserWaypoints(std::span<const std::uint8_t> blob);
UserWaypoints MakeUserWaypoints(std::span<const std::uint8_t> blob);

} // namespace vazu::waypoint::fbs
