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
   if (std::isnan(seconds)) {
      return 0;
   }
   return static_cast<std::int16_t>(std::clamp(std::trunc(seconds), -32768.0f, 32767.0f));
}

} // namespace

std::vector<std::uint8_t> FuelComputer::Pack(const Base& block) const
{
   const auto& b = static_cast<const option::FuelComputer&>(block);
   flatbuffers::FlatBufferBuilder fbb;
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
   b.enduranceReserve = static_cast<float>(t->endurance_reserve());
   b.movingAveragePeriod = t->moving_average_period();
   b.mode = static_cast<option::FuelComputer::Mode>(t->mode());
   b.SetDirty(false);
   return true;
}

} // namespace option::serialize
