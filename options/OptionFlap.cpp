/*
 * Stores the flap settings as a FlatBuffers table and offers the travel rate to the service
 * dialogs as a time. The block, the stored form and the setter work with the rate; only the two
 * field accessors convert, on each read and write.
 */
#include "options/OptionFlap.h"

#include "OptionFlap_generated.h"

namespace option::serialize {

std::vector<std::uint8_t> Flap::Pack(const Base& block) const
{
   const auto& flap = static_cast<const option::Flap&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   const auto stops = fbb.CreateVector(flap.stops);
   fbb.Finish(fbs::CreateFlapFB(fbb, flap.rate, stops));
   return PackStoredForm(fbb, common::BLOBCompression::None);
}

bool Flap::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "Flap";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::FlapFB* root = ReadStoredTable<fbs::FlapFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   // Filled before the block is touched. A table without stops leaves this empty, and the block's
   // old stops are then dropped.
   std::vector<float> stops;
   if (const auto* list = root->stops()) {
      stops.assign(list->begin(), list->end());
   }
   auto& flap = static_cast<option::Flap&>(block);
   flap.rate = root->rate();
   flap.stops = std::move(stops);
   flap.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// A rate of 0.01 or less reads as 100 s, which avoids dividing by zero.
double GetTravelTime(const Base& block)
{
   return Flap::TravelTimeFromRate(static_cast<const Flap&>(block).rate);
}

void SetTravelTime(Base& block, double seconds)
{
   // 20 s becomes 1 / (1.5 * 20) = 0.0333, which GetTravelTime turns back into 20 s. The longest
   // dialog time, 60 s, gives 0.0111 and so stays above the 0.01 cut-off.
   static_cast<Flap&>(block).SetRate(Flap::RateFromTravelTime(static_cast<float>(seconds)));
}

// Edited as the time of the full travel, kept as a rate.
constexpr field::Info FlapFields[] = {
   field::Info{.name = "travelTime",
               .title = "Time of travel",
               .lower = 5,
               .upper = 60,
               .step = 1,
               .systemUnit = unit::key::s,
               .get = &GetTravelTime,
               .set = &SetTravelTime},
};

} // namespace

const field::Block& Flap::Fields()
{
   static const field::Block block{key::Flap, "Flap", FlapFields, &field::Make<Flap>,
                                   &field::MakeSerializer<serialize::Flap>};
   return block;
}

} // namespace option
