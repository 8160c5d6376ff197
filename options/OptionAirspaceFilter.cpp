/*
 * Decides which airspace zones are shown, stores the four settings behind that decision and
 * describes their dialog rows. Filter runs a chain of hiding tests, where the first that applies
 * ends it and a zone that passes them all is shown. The type and floor tests run for every call,
 * the two margin tests only when the caller asks for the altitude test.
 */
#include "options/OptionAirspaceFilter.h"

#include "OptionAirspaceFilter_generated.h"

namespace option {

bool AirspaceFilter::Filter(std::uint8_t type, float floor, float ceiling, float altitude,
                            bool altitudeTest) const noexcept
{
   // Tested by type alone, so a region is hidden whatever its floor and ceiling.
   if (hideFir && type == FirType) {
      return false;
   }
   // The limit itself counts as hidden: with 3600 a zone starting at 3600 m goes and one starting
   // at 3599 m stays. A limit of 0 or less switches the test off; without the first condition a
   // limit of 0 would hide every zone with a floor of 0 or higher.
   if (floorLimit > 0.0f && floorLimit <= floor) {
      return false;
   }
   if (!altitudeTest) {
      return true;
   }
   // With a margin of 1000 and the aircraft at 500 m, a floor of 1600 gives 600 > 500 and hides
   // the zone, while a floor of 1500 gives 500 > 500 and shows it. An altitude that is not a
   // number makes the comparison false, so the zone stays.
   if (aboveMargin > 0.0f && floor - aboveMargin > altitude) {
      return false;
   }
   // Written as the hiding test so that an altitude that is not a number shows.
   if (belowMargin > 0.0f && ceiling + belowMargin < altitude) {
      // With a margin of 2000, a ceiling of 1000 m is hidden from just over 3000 m upwards; at
      // exactly 3000 m the zone still shows.
      return false;
   }
   return true;
}

namespace serialize {

std::vector<std::uint8_t> AirspaceFilter::Pack(const Base& block) const
{
   const auto& f = static_cast<const option::AirspaceFilter&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // All four values are scalars held in the table itself, so nothing has to be built ahead of it.
   fbb.Finish(fbs::CreateAirspaceFilterFB(fbb, f.floorLimit, f.aboveMargin, f.belowMargin, f.hideFir));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool AirspaceFilter::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "AirspaceFilter";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::AirspaceFilterFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   // The block is touched only after both refusals are behind, so a false return leaves the
   // current filter in force.
   auto& f = static_cast<option::AirspaceFilter&>(block);
   f.floorLimit = t->floor_limit();
   f.aboveMargin = t->above_margin();
   f.belowMargin = t->below_margin();
   f.hideFir = t->hide_fir();
   // The fields were assigned directly from the stored form, so the block counts as unchanged.
   f.SetDirty(false);
   return true;
}

} // namespace serialize

} // namespace option

namespace option {

namespace {

// Zone limits are read in feet whatever the pilot's altitude unit, as the
// charts give them. The floor limit's row starts at 1000 m: a stored 0
// (off) shows there but stays 0 until it is edited.
constexpr field::Info AirspaceFilterFields[] = {
   field::Member<&AirspaceFilter::hideFir>({.name = "hideFir", .title = "Hide FIR", .editor = field::Editor::Toggle}),
   field::Member<&AirspaceFilter::floorLimit>({.name = "floorLimit",
                                               .title = "Hide all zones above",
                                               .lower = 1000,
                                               .upper = 15000,
                                               .step = 100,
                                               .systemUnit = unit::key::m,
                                               .fixedUnit = unit::key::feet}),
   field::Member<&AirspaceFilter::aboveMargin>({.name = "aboveMargin",
                                                .title = "Hide zones above",
                                                .lower = 0,
                                                .upper = 10000,
                                                .step = 100,
                                                .systemUnit = unit::key::m,
                                                .fixedUnit = unit::key::feet,
                                                .lowerText = "Inactive"}),
   field::Member<&AirspaceFilter::belowMargin>({.name = "belowMargin",
                                                .title = "Hide zones below",
                                                .lower = 0,
                                                .upper = 2000,
                                                .step = 100,
                                                .systemUnit = unit::key::m,
                                                .fixedUnit = unit::key::feet,
                                                .lowerText = "Inactive"}),
};

} // namespace

const field::Block& AirspaceFilter::Fields()
{
   // Built once on the first call; the returned reference stays valid because the block is static.
   static const field::Block block{key::AirspaceFilter, "AirspaceFilter", AirspaceFilterFields,
                                   &field::Make<AirspaceFilter>, &field::MakeSerializer<serialize::AirspaceFilter>};
   return block;
}

} // namespace option
