#include "options/OptionTraffic.h"

#include "OptionTraffic_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Traffic::Pack(const Base& block) const
{
   const auto& traffic = static_cast<const option::Traffic&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreateTrafficFB(fbb, traffic.verticalLimit, traffic.horizontalLimit, traffic.idTimeout,
                                   traffic.repeatBlock, traffic.newTraffic, traffic.networkSource));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Traffic::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Traffic";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::TrafficFB* root = ReadStoredTable<fbs::TrafficFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& traffic = static_cast<option::Traffic&>(block);
   traffic.verticalLimit = root->vertical_limit();
   traffic.horizontalLimit = root->horizontal_limit();
   traffic.idTimeout = root->id_timeout();
   traffic.repeatBlock = root->repeat_block();
   traffic.newTraffic = root->new_traffic();
   // Absent means none: the schema default differs from the constructor's.
   traffic.networkSource = root->network_source();
   traffic.SetDirty(false);
   return true;
}

} // namespace option::serialize
