/*
 * Stores and restores the single start-up flag, uncompressed, in three steps: open the envelope,
 * verify the table, then write to the block.
 */
#include "options/OptionTarvoPrivate.h"

#include "OptionTarvoPrivate_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> TarvoPrivate::Pack(const Base& block) const
{
   const auto& own = static_cast<const option::TarvoPrivate&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreateTarvoPrivateFB(fbb, own.videoAtStart));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool TarvoPrivate::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "TarvoPrivate";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::TarvoPrivateFB* root = ReadStoredTable<fbs::TarvoPrivateFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& own = static_cast<option::TarvoPrivate&>(block);
   // If the table lacks the field, the accessor gives the schema default, so the block's old value
   // is replaced in either case.
   own.videoAtStart = root->video_at_start();
   own.SetDirty(false);
   return true;
}

} // namespace option::serialize
