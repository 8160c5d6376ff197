/*
 * Stores the three trim values as separate table fields, uncompressed, and restores them together.
 */
#include "options/OptionTrim.h"

#include "OptionTrim_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Trim::Pack(const Base& block) const
{
   const auto& trim = static_cast<const option::Trim&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // Position ties values[0], values[1] and values[2] to trim1, trim2 and trim3; Unpack relies on
   // the same order, so both must change together.
   fbb.Finish(fbs::CreateTrimFB(fbb, trim.values[0], trim.values[1], trim.values[2]));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Trim::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Trim";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::TrimFB* root = ReadStoredTable<fbs::TrimFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& trim = static_cast<option::Trim&>(block);
   // Reached only with a verified table, so the three values are replaced together or not at all.
   trim.values = {root->trim1(), root->trim2(), root->trim3()};
   trim.SetDirty(false);
   return true;
}

} // namespace option::serialize
