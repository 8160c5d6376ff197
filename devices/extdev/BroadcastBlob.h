#pragma once

#include "foundation/compress/Blob.h"
#include "options/flash/FlashBlock.h"

#include <cstdint>
#include <span>

namespace vazu::extdev {

// The envelope of a device broadcast from the other display (radio
// frequencies, squawks), opened without letting bad bytes through: an
// unknown compression or a zero-run code that does not decode is refused
// with a message (never thrown at the GUI thread); an empty broadcast, one
// of another format or with an empty payload is no error but has no payload
// (the device then shows its start values). The payload is always a copy of
// its own, aligned for FlatBuffers.
struct BroadcastPayload
{
   bool refused = false;
   bool usable = false; // format 1 with a payload
   common::UnpackedBLOB blob;

   std::span<const std::uint8_t> Payload() const noexcept
   {
      return usable ? blob.Payload() : std::span<const std::uint8_t>();
   }
};

BroadcastPayload OpenBroadcast(std::span<const std::uint8_t> bytes, const char* what);

} // namespace vazu::extdev
