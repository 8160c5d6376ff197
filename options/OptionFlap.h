#pragma once

#include "options/FieldInfo.h"
#include "options/OptionBase.h"
#include "options/OptionSerialize.h"

#include <vector>

namespace option {

// Flap travel rate and the stops the flap instruments mark (option block 24).
struct Flap : Base
{
   // The fields the service dialogs edit (the stops are a list of their
   // own, edited as a working copy).
   static const field::Block& Fields();

   float rate = 10.0f;       // 1/s
   std::vector<float> stops; // fractions of full travel, in list order

   void SetRate(float value) { Set(rate, value); }
   void SetStops(std::vector<float> value)
   {
      if (!IsDirty()) {
         SetDirty(value != stops);
      }
      stops = std::move(value);
   }

   // The dialog's time of travel t (s) as a rate, and a rate as that time.
   static float RateFromTravelTime(float seconds) noexcept { return seconds > 1.0f ? 1.0f / (1.5f * seconds) : 10.0f; }
   static float TravelTimeFromRate(float r) noexcept { return r > 0.01f ? 1.0f / (1.5f * r) : 100.0f; }
};

namespace serialize {

class Flap : public Serialize
{
public:
   std::vector<std::uint8_t> Pack(const Base& block) const override;
   bool Unpack(std::span<const std::uint8_t> blob, Base& block) const override;
};

} // namespace serialize

} // namespace option
