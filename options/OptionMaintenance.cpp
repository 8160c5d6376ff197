#include "options/OptionMaintenance.h"

#include "OptionMaintenance_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Maintenance::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::Maintenance&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   fbb.Finish(fbs::CreateMaintenanceFB(fbb, b.nextCheck, b.warnHours, b.day, b.month, b.warnDays, b.year));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Maintenance::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Maintenance";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::MaintenanceFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::Maintenance&>(block);
   b.nextCheck = t->next_check();
   b.warnHours = t->warn_hours();
   b.day = t->day();
   b.month = t->month();
   b.warnDays = t->warn_days();
   b.year = t->year();
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize
