/*
 * Packs and reads the air-data unit's two blocks through BuildBlock and VerifiedRoot. Samples
 * travel as half-float bit patterns and widen to complex numbers only when read.
 */
#include "options/flash/FlashPemo.h"

#include "options/flash/FlashBlock.h"

#include "FlashPemo_generated.h"

namespace flash::pemo {

std::span<std::uint8_t> Maker::MakeSpan(std::span<std::uint8_t> buffer, const Details& d)
{
   return BuildBlock(buffer, "air-data details", [&](Builder& b) {
      fbs::DetailsBuilder t(b);
      t.add_second(d.second);
      t.add_first(d.first);
      return t.Finish();
   });
}

std::span<std::uint8_t> Maker::MakeSpanSampler(std::span<std::uint8_t> buffer, unsigned frequency,
                                               std::span<const std::uint16_t> halfSamples)
{
   return BuildBlock(buffer, "vibration sampler", [&](Builder& b) {
      // Written before the table opens, as FlatBuffers requires; the bit patterns go in unchanged.
      const auto samples = b.CreateVector(halfSamples.data(), halfSamples.size());
      fbs::SamplerBuilder t(b);
      t.add_samples(samples);
      // The cast keeps the low 16 bits, so 70000 would be sent as 4464.
      t.add_frequency(static_cast<std::uint16_t>(frequency));
      return t.Finish();
   });
}

bool Parser::Parse(std::span<const std::uint8_t> block, Details& d)
{
   const fbs::Details* t = VerifiedRoot<fbs::Details>(block, "air-data details");
   if (t == nullptr) {
      return false;
   }
   d = Details{t->first(), t->second()};
   return true;
}

Sampler Parser::ParseSampler(std::span<const std::uint8_t> block)
{
   Sampler sampler;
   const fbs::Sampler* t = VerifiedRoot<fbs::Sampler>(block, "vibration sampler");
   // Tested before the frequency is taken, so a result never has a frequency from a block that
   // lacks its samples vector.
   if (t == nullptr || t->samples() == nullptr) {
      return sampler;
   }
   sampler.frequency = t->frequency();
   sampler.samples.reserve(t->samples()->size());
   for (const std::uint16_t half : *t->samples()) {
      // The pattern 0x3C00, for example, becomes 1.0 with imaginary part 0.
      sampler.samples.emplace_back(numeric::HalfFloat::HalfToFloat(half), 0.0f);
   }
   return sampler;
}

} // namespace flash::pemo
