#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// The BLOB envelope of serialized blocks in the settings database and across
// to the second display: the payload (as is, zero-run coded or an LZO block)
// followed by one info byte, format << 4 | compression.
namespace common {

enum class BLOBFormat : std::uint8_t
{
   None = 0,
   FlatBuffers = 1, // what every producer writes
};

enum class BLOBCompression : std::uint8_t
{
   None = 0,
   Zeros = 1,
   LZO = 2,
};

std::uint8_t PackBLOBInfo(BLOBFormat format, BLOBCompression compression) noexcept;
std::pair<BLOBFormat, BLOBCompression> UnpackBLOBInfo(std::uint8_t info) noexcept;

// Throws std::runtime_error when zero-run coding is asked for more than
// 65,535 bytes.
std::vector<std::uint8_t> PackBLOB(BLOBFormat format, BLOBCompression compression,
                                   std::span<const std::uint8_t> payload);

// A view into the given bytes (no compression) or bytes of its own
// (decompressed); copies and moves keep the payload valid.
struct UnpackedBLOB
{
   BLOBFormat format = BLOBFormat::None;
   BLOBCompression compression = BLOBCompression::None;
   // False when the payload failed to decompress (the payload is then empty).
   bool ok = true;

   std::span<const std::uint8_t> Payload() const noexcept { return owned ? std::span<const std::uint8_t>(data) : view; }

   std::span<const std::uint8_t> view;
   std::vector<std::uint8_t> data;
   bool owned = false;
};

// Throws std::runtime_error "Unsupported BLOB compression." for an unknown
// compression. The format is returned as found: callers check it.
UnpackedBLOB UnpackBLOB(std::span<const std::uint8_t> blob);

} // namespace common
