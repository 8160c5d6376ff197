#include "options/OptionEngineCoolDown.h"

#include "OptionEngineCoolDown_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> EngineCoolDown::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::EngineCoolDown&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreateEngineCoolDownFB(fbb, b.enable, b.rpmThreshold, b.speedThreshold, b.countdown, b.exceedTime));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool EngineCoolDown::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "EngineCoolDown";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::EngineCoolDownFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::EngineCoolDown&>(block);
   b.enable = t->enabled();
   b.rpmThreshold = t->rpm_threshold();
   b.speedThreshold = t->speed_threshold();
   b.countdown = t->countdown();
   b.exceedTime = t->exceed_time();
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize
