#include "devices/extdev/BroadcastBlob.h"

#include "foundation/log/Log.h"

#include <stdexcept>

namespace vazu::extdev {

BroadcastPayload OpenBroadcast(std::span<const std::uint8_t> bytes, const char* what)
{
   BroadcastPayload result;
   if (bytes.empty()) {
      return result;
   }
   try {
      result.blob = common::UnpackBLOB(bytes);
   } catch (const std::runtime_error& e) {
      TARVO_WARN(devices, "{} refused: {}", what, e.what());
      result.refused = true;
      return result;
   }
   if (!result.blob.ok) {
      TARVO_WARN(devices, "{} refused: the payload does not decompress", what);
      result.refused = true;
      return result;
   }
   if (!result.blob.owned) {
      // FlatBuffers reads its scalars in place: a copy of its own keeps
      // them aligned wherever the received bytes lie.
      const std::span<const std::uint8_t> view = result.blob.view;
      result.blob.data.assign(view.begin(), view.end());
      result.blob.owned = true;
   }
   result.usable = result.blob.format == common::BLOBFormat::FlatBuffers && !result.blob.Payload().empty();
   return result;
}

} // namespace vazu::extdev
