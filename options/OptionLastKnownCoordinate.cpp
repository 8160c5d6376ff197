/*
 * Writes the last saved position to a FlatBuffers blob and reads it back; Unpack touches the block
 * only after the blob has opened and its table has been read.
 */
#include "options/OptionLastKnownCoordinate.h"

#include "OptionLastKnownCoordinate_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> LastKnownCoordinate::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::LastKnownCoordinate&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // Longitude goes before latitude; both are floats, so a swap would compile unnoticed.
   fbb.Finish(fbs::CreateLastKnownCoordinateFB(fbb, b.longitude, b.latitude, b.altitude));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool LastKnownCoordinate::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "LastKnownCoordinate";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::LastKnownCoordinateFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::LastKnownCoordinate&>(block);
   b.longitude = t->longitude();
   b.latitude = t->latitude();
   b.altitude = t->altitude();
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize
