/*
 * Stores and restores the aircraft block as a FlatBuffers table and describes its rows for the
 * settings dialogs. Pack raises a too low cruising speed on the way out; Unpack fills the block
 * only once the blob has been opened and its table read, then marks it unchanged. Fields ties the
 * rows to the factories for the block and its serializer.
 */
#include "options/OptionAircraft.h"

#include "OptionAircraft_generated.h"

#include <algorithm>

namespace option::serialize {

std::vector<std::uint8_t> Aircraft::Pack(const Base& block) const
{
   const auto& a = static_cast<const option::Aircraft&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The string has to be finished before the table is begun, because FlatBuffers does not allow
   // one object to be built inside another.
   const auto designation = fbb.CreateString(a.designation);
   // The minimum is applied to the stored value alone: a block holding 10 m/s is written as 13.89
   // and itself stays at 10, being const here.
   fbb.Finish(fbs::CreateAircraftFB(fbb, std::max(a.cruisingSpeed, option::Aircraft::MinCruisingSpeed), a.reserved1,
                                    a.reserved2, a.reserved3, a.glideRatio, a.reserveAltitude, a.turnRateScale,
                                    designation));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Aircraft::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Aircraft";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::AircraftFB>(*opened, Name);
   if (t == nullptr) {
      // Up to here nothing has been written to the block, so a refused blob leaves its values and
      // its dirty flag as they were.
      return false;
   }
   auto& a = static_cast<option::Aircraft&>(block);
   a.cruisingSpeed = t->cruising_speed();
   a.reserved1 = t->reserved1();
   a.reserved2 = t->reserved2();
   a.reserved3 = t->reserved3();
   a.glideRatio = t->glide_ratio();
   a.reserveAltitude = t->reserve_altitude();
   a.turnRateScale = t->turn_rate_scale();
   // An absent string reads as null in FlatBuffers, and becomes an empty designation.
   a.designation = t->designation() != nullptr ? t->designation()->str() : std::string();
   // Comes last, as the values now match what was stored and need no saving.
   a.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

using field::Editor;
using parameter::UnitGroup;

// The numbers are radians a second: 3 degrees times pi / 180 is 0.05235988, which is also the
// default of turnRateScale, and 12 degrees is four times that.
constexpr field::Choice TurnRates[] = {
   {"Off", 0.0}, {"Standard 3\u00B0/s", 0.05235988}, {"Double 6\u00B0/s", 0.10471976}, {"Glider 12\u00B0/s", 0.20943952}};

// The three reserved fields have no row here, though Pack and Unpack carry them along.
constexpr field::Info AircraftFields[] = {
   field::Member<&Aircraft::cruisingSpeed>({.name = "cruisingSpeed",
                                            .title = "Cruising speed",
                                            .lower = Aircraft::MinCruisingSpeed,
                                            .upper = 111.1,
                                            .step = 3,
                                            .systemUnit = unit::key::mps,
                                            .group = UnitGroup::Speed}),
   field::Member<&Aircraft::glideRatio>(
      {.name = "glideRatio", .title = "Glide ratio (finesse)", .lower = 0, .upper = 60, .step = 1, .lowerText = "Disable"}),
   field::Member<&Aircraft::reserveAltitude>({.name = "reserveAltitude",
                                              .title = "Reserve altitude",
                                              .lower = 0,
                                              .upper = 300,
                                              .step = 10,
                                              .systemUnit = unit::key::m,
                                              .group = UnitGroup::Altitude}),
   field::Member<&Aircraft::turnRateScale>(
      {.name = "turnRateScale", .title = "Turn rate", .editor = Editor::Choice, .choices = TurnRates}),
   field::TextMember<&Aircraft::designation>({.name = "designation", .title = "Aircraft designation"}),
};

} // namespace

const field::Block& Aircraft::Fields()
{
   static const field::Block block{key::Aircraft, "Aircraft", AircraftFields, &field::Make<Aircraft>,
                                   &field::MakeSerializer<serialize::Aircraft>};
   return block;
}

} // namespace option
