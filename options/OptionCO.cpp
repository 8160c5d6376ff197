#include "options/OptionCO.h"

#include "OptionCO_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> CO::Pack(const Base& block) const
{
   const auto& co = static_cast<const option::CO&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   const auto coefficients = fbb.CreateVector(co.coefficients);
   // The sensor is stored as its low byte.
   fbb.Finish(fbs::CreateCOFB(fbb, coefficients, static_cast<std::uint8_t>(co.internalSensor)));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool CO::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "CO";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::COFB* root = ReadStoredTable<fbs::COFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& co = static_cast<option::CO&>(block);
   if (const auto* list = root->coefficients()) {
      co.coefficients.assign(list->begin(), list->end());
   }
   co.internalSensor = root->internal_sensor();
   co.SetDirty(false);
   return true;
}

} // namespace option::serialize
