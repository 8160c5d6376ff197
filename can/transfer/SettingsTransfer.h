#pragma once

#include "can/service/DataIdIndex.h"
#include "can/service/DataIds.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vazu::database {
class Database;
}

// The settings image that one display sends the other: records of a 32-bit
// BLOB id, a 32-bit size (both little-endian) and the BLOB's bytes as stored
// in the settings database, sent as push data id 65 (Options). No header and
// no checksum of its own: the push service protects the transfer.
namespace vazu::database::transfer {

using PushDii = can::service::DataIdIndex<can::service::push::DId>;
// The blocking push of the product model: (node, data id, bytes) -> success.
using PushFunction = std::function<bool(std::uint8_t, PushDii, std::span<const std::uint8_t>)>;

inline constexpr std::uint8_t TarvoHardwareId = 10;
inline constexpr std::uint8_t BrinoHardwareId = 28;
inline constexpr std::size_t RecordHeaderBytes = 8;

// One record of a split image: a view into the image, valid while it is.
struct KeyBLOB
{
   std::uint32_t id = 0;
   std::span<const std::uint8_t> blob;
};

namespace detail {

// 0 not a display, 1 the first display of the aircraft, 2 the second.
unsigned int ToDevice(std::uint8_t hardwareId, bool slave) noexcept;

// What a master display copies to its slave: crew, routes, parameter
// settings, user waypoints and the option blocks that describe the aircraft
// rather than this display's own wiring.
extern const std::uint32_t g_auTarvoBrinoMaster_2_TarvoBrinoSlave[21];

} // namespace detail

// The ids that travel between the two units: the 21-id list when one is the
// first and the other the second display, else none.
std::span<const std::uint32_t> MakeKeys(std::uint8_t hardwareId1, bool slave1, std::uint8_t hardwareId2, bool slave2);

// The image of the ids' rows, in id order; an id without a row is a record of
// size 0. Empty for no ids.
std::vector<std::uint8_t> MakeBLOB(const Database& database, std::span<const std::uint32_t> ids);

// Sends the image of the ids to the node as push 65; true at once when there
// is nothing to send, else what the push returns.
bool Transfer(const PushFunction& push, std::uint8_t node, const Database& database,
              std::span<const std::uint32_t> ids);

// The records of a received image, in image order. An image of 8 bytes or
// less holds none; a record whose size runs past the end of the image is
// dropped with what follows it (logged); a tail too short for a record
// header ends the split silently.
std::vector<KeyBLOB> SplitBLOB(std::span<const std::uint8_t> image);

// What a receiver did with an image.
struct Received
{
   std::size_t stored = 0;  // records written to the database
   std::size_t refused = 0; // records whose id the transfer never sends
   std::size_t failed = 0;  // records the database could not store
   std::size_t changed = 0; // stored records whose row differed before
};

// Stores the records of an image from the other display whose ids are among
// the accepted ones (the ids the transfer sends), all in one transaction
// (all of them or none); a record of size 0 stores an empty row, so that
// block returns to its defaults. Any other id is
// refused and logged: an image must not reach rows the transfer never
// writes (this display's wiring, its key map, the engine-unit backup).
Received StoreReceived(Database& database, std::span<const std::uint8_t> image,
                       std::span<const std::uint32_t> accepted);

} // namespace vazu::database::transfer
