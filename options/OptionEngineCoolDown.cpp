/*
 * Stores the engine cool-down settings as a FlatBuffers table and describes them to the settings
 * dialogs. The block has no setters of its own, so code that changes a member must use Base::Set
 * or raise the dirty flag itself, or the container will not save the change. The value goes from
 * block to table in Pack and back in Unpack, which leaves the block clean.
 */
#include "options/OptionEngineCoolDown.h"

#include "OptionEngineCoolDown_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> EngineCoolDown::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::EngineCoolDown&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The arguments are matched by position alone. The two thresholds are both floats and the two
   // times both 16-bit integers, so swapping either pair would compile and silently exchange the
   // stored values.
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
   // Nothing above writes to the block, so an ignored or refused blob leaves it unchanged. The
   // cast is unchecked: this serializer must be registered with an EngineCoolDown block.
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

namespace option {

namespace {

constexpr field::Choice CoolDownYesNo[] = {{"Yes", 1}, {"No", 0}};
// The numbers are the seconds kept in exceedTime; the texts are only labels, so "2 min" stores
// 120.
constexpr field::Choice ExceedTimes[] = {{"5 sec", 5},  {"10 sec", 10}, {"20 sec", 20},
                                         {"40 sec", 40}, {"1 min", 60},  {"2 min", 120}};

// Limits and steps are in the system unit, not in the unit shown. The countdown runs from 60 to
// 600 s in steps of 60, which is 1 to 10 minutes in its fixed unit; the speed limit of 20 m/s is
// 72 km/h.
constexpr field::Info EngineCoolDownFields[] = {
   field::Member<&EngineCoolDown::enable>(
      {.name = "enable", .title = "Enable", .editor = field::Editor::Choice, .choices = CoolDownYesNo}),
   field::Member<&EngineCoolDown::rpmThreshold>({.name = "rpmThreshold",
                                                 .title = "RPM threshold",
                                                 .lower = 500,
                                                 .upper = 3500,
                                                 .step = 100,
                                                 .systemUnit = unit::key::RPM}),
   field::Member<&EngineCoolDown::speedThreshold>({.name = "speedThreshold",
                                                   .title = "Speed threshold",
                                                   .lower = 0,
                                                   .upper = 20,
                                                   .step = 1,
                                                   .systemUnit = unit::key::mps,
                                                   .group = parameter::UnitGroup::Speed}),
   field::Member<&EngineCoolDown::countdown>({.name = "countdown",
                                              .title = "Countdown",
                                              .lower = 60,
                                              .upper = 600,
                                              .step = 60,
                                              .systemUnit = unit::key::s,
                                              .fixedUnit = unit::key::min}),
   field::Member<&EngineCoolDown::exceedTime>(
      {.name = "exceedTime", .title = "Exceed time", .editor = field::Editor::Choice, .choices = ExceedTimes}),
};

} // namespace

const field::Block& EngineCoolDown::Fields()
{
   // Built on the first call and shared by later ones, so the returned reference stays valid until
   // the program ends.
   static const field::Block block{key::EngineCoolDown, "EngineCoolDown", EngineCoolDownFields,
                                   &field::Make<EngineCoolDown>, &field::MakeSerializer<serialize::EngineCoolDown>};
   return block;
}

} // namespace option
