#include "options/OptionUnits.h"

#include "OptionUnits_generated.h"

#include <algorithm>
#include <string>

namespace option {

Units::Units()
{
   for (std::size_t g = 0; g < GroupCount; ++g)
      m_keys[g] = parameter::unit_group_util::GetDetaultKey(static_cast<parameter::UnitGroup>(g));
}

unit::Key Units::GetKey(parameter::UnitGroup group) const noexcept
{
   const auto g = static_cast<std::size_t>(group);
   return g < GroupCount ? m_keys[g] : unit::Key(-1);
}

void Units::SetKey(parameter::UnitGroup group, unit::Key key) noexcept
{
   const auto g = static_cast<std::size_t>(group);
   if (g >= GroupCount)
      return;
   Set(m_keys[g], key);
}

namespace serialize {

std::vector<std::uint8_t> Units::Pack(const Base& block) const
{
   const auto& units = static_cast<const option::Units&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   std::vector<flatbuffers::Offset<flatbuffers::String>> texts;
   texts.reserve(option::Units::GroupCount);
   for (std::size_t g = 0; g < option::Units::GroupCount; ++g) {
      const char* signature = unit::GetSignature(units.GetKey(static_cast<parameter::UnitGroup>(g)));
      texts.push_back(fbb.CreateString(signature != nullptr ? signature : ""));
   }
   fbb.Finish(fbs::CreateUnitsFB(fbb, units.timeZoneOffset, fbb.CreateVector(texts)));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool Units::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Units";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::UnitsFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   // The writer always writes the list: a table without it is not ours.
   if (t->units() == nullptr) {
      ReportRefused(Name, "no unit list");
      return false;
   }
   auto& units = static_cast<option::Units&>(block);
   units.timeZoneOffset = t->time_zone_offset();
   const flatbuffers::uoffset_t n = std::min<flatbuffers::uoffset_t>(t->units()->size(), option::Units::GroupCount);
   for (flatbuffers::uoffset_t g = 0; g < n; ++g) {
      const flatbuffers::String* text = t->units()->Get(g);
      units.SetKey(static_cast<parameter::UnitGroup>(g), unit::GetKey(text->string_view()));
   }
   units.SetDirty(false);
   return true;
}

} // namespace serialize

} // namespace option
