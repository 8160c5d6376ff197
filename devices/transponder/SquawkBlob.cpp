/*
 * Converts a squawk pair to broadcast bytes and back, keeping bytes that are refused (nullopt)
 * apart from a broadcast that merely carries no codes.
 */
#include "devices/transponder/SquawkBlob.h"

#include "Squawk_generated.h"
#include "devices/extdev/BroadcastBlob.h"

#include <flatbuffers/flatbuffers.h>

namespace vazu::transponder::fbs {

std::vector<std::uint8_t> MakeBLOB(const Squawks& squawks)
{
   flatbuffers::FlatBufferBuilder builder(1024);
   SquawkStateBuilder table(builder);
   table.add_standby(squawks.standby); // field 1 first; 0 is left out
   table.add_active(squawks.active);
   builder.Finish(table.Finish());
   // The span points into the builder's own buffer, so the packing has to happen while the builder
   // still exists.
   return common::PackBLOB(common::BLOBFormat::FlatBuffers, common::BLOBCompression::None,
                           std::span<const std::uint8_t>(builder.GetBufferPointer(), builder.GetSize()));
}

std::optional<Squawks> MakeSquawks(std::span<const std::uint8_t> bytes)
{
   const extdev::BroadcastPayload opened = extdev::OpenBroadcast(bytes, "Squawk broadcast");
   if (opened.refused) {
      return std::nullopt;
   }
   Squawks result;
   if (!opened.usable) {
      return result;
   }
   // The table is verified before a field is read, because the accessors follow offsets taken from
   // the received bytes.
   const SquawkState* root = flash::VerifiedRoot<SquawkState>(opened.Payload(), "Squawk broadcast");
   if (root == nullptr) {
      return std::nullopt;
   }
   result.active = root->active();
   result.standby = root->standby();
   return result;
}

} // namespace vazu::transponder::fbs
