/*
 * Stores the fuel computer settings as a FlatBuffers table and describes them to the settings
 * dialogs. The table is narrower than the block: times are cut to 16-bit whole seconds and the
 * mode to one byte, so a block read back may differ slightly from the one that was packed. Unpack
 * widens the values again and leaves the block clean.
 */
#include "options/OptionFuelComputer.h"

#include "OptionFuelComputer_generated.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace option::serialize {

namespace {

// Whole seconds, truncated toward zero, in the 16 bits the table holds.
std::int16_t ToStoredSeconds(float seconds) noexcept
{
   // A NaN would pass through the clamp, as every comparison with it is false, and converting it
   // to an integer is undefined.
   if (std::isnan(seconds)) {
      return 0;
   }
   // The clamp must come before the cast, since converting a float outside the target's range is
   // undefined. 1800.9 gives 1800 and 40000 gives 32767.
   return static_cast<std::int16_t>(std::clamp(std::trunc(seconds), -32768.0f, 32767.0f));
}

} // namespace

std::vector<std::uint8_t> FuelComputer::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::FuelComputer&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The reserve saturates at the 16-bit limits, whereas the period keeps just its low 16 bits.
   // The dialog's periods, up to 1200 s, pass unchanged.
   fbb.Finish(fbs::CreateFuelComputerFB(fbb, b.averageConsumption, ToStoredSeconds(b.enduranceReserve),
                                        static_cast<std::int16_t>(b.movingAveragePeriod & 0xFFFF),
                                        static_cast<std::uint8_t>(b.mode)));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool FuelComputer::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "FuelComputer";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const auto* t = ReadStoredTable<fbs::FuelComputerFB>(*opened, Name);
   if (t == nullptr) {
      return false;
   }
   auto& b = static_cast<option::FuelComputer&>(block);
   b.averageConsumption = t->average_consumption();
   // The fraction was lost in packing: a reserve of 90.7 s comes back as 90 s.
   b.enduranceReserve = static_cast<float>(t->endurance_reserve());
   b.movingAveragePeriod = t->moving_average_period();
   b.mode = static_cast<option::FuelComputer::Mode>(t->mode());
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

using field::Editor;
using parameter::UnitGroup;

// The numbers are the values of Mode and also the stored byte, so entries may be reordered or
// renamed here, but a changed number would alter the meaning of settings already stored.
constexpr field::Choice FuelModes[] = {{"Fixed", 0}, {"Integral", 1}, {"Moving average", 2}, {"Instant", 3}};

// Limits and steps are in the system unit. The reserve of 0 to 7200 s in steps of 300 is 0 to 120
// minutes in steps of 5, and the period of 60 to 1200 s is 1 to 20 minutes. A wider range must
// still fit the 16 bits that Pack writes.
constexpr field::Info FuelComputerFields[] = {
   field::Member<&FuelComputer::mode>(
      {.name = "mode", .title = "Fuel computer mode", .editor = Editor::Choice, .choices = FuelModes}),
   field::Member<&FuelComputer::averageConsumption>({.name = "averageConsumption",
                                                     .title = "Average fuel consumption",
                                                     .lower = 3,
                                                     .upper = 200,
                                                     .step = 1,
                                                     .systemUnit = unit::key::lh,
                                                     .group = UnitGroup::Flow}),
   field::Member<&FuelComputer::enduranceReserve>({.name = "enduranceReserve",
                                                   .title = "Endurance reserve",
                                                   .lower = 0,
                                                   .upper = 7200,
                                                   .step = 300,
                                                   .systemUnit = unit::key::s,
                                                   .fixedUnit = unit::key::min}),
   field::Member<&FuelComputer::movingAveragePeriod>({.name = "movingAveragePeriod",
                                                      .title = "Moving average period",
                                                      .lower = 60,
                                                      .upper = 1200,
                                                      .step = 60,
                                                      .systemUnit = unit::key::s,
                                                      .fixedUnit = unit::key::min}),
};

} // namespace

const field::Block& FuelComputer::Fields()
{
   static const field::Block block{key::FuelComputer, "FuelComputer", FuelComputerFields,
                                   &field::Make<FuelComputer>, &field::MakeSerializer<serialize::FuelComputer>};
   return block;
}

} // namespace option
