/*
 * Simulates the recorder by synthesizing a burst when the command arrives and storing it as the
 * answer to the later sampler pull. The command's action first leaves a pointer to the pull
 * answers in a shared slot; the reply then checks the axis and writes through that pointer.
 */
#include "tools/unitsim/responders/VibrationSampler.h"

#include "foundation/io/HalfFloat.h"
#include "options/flash/FlashPemo.h"

#include <cmath>
#include <vector>

namespace unitsim {

namespace {

std::vector<std::uint8_t> RecordBurst(int axis, unsigned length)
{
   constexpr double TwoPi = 6.283185307179586;
   std::vector<std::uint16_t> samples;
   samples.reserve(length);
   for (unsigned i = 0; i < length; ++i) {
      const double t = i / static_cast<double>(VibrationControl::Frequency);
      // At 800 samples a second a 50 Hz period spans 16 samples and an 80 Hz period 10. Axes 1 to
      // 3 also carry a constant offset of 0.02.
      const double v = axis <= 3 ? 0.02 + 0.8 * std::sin(TwoPi * 50 * t) + 0.3 * std::sin(TwoPi * 120 * t)
                                 : 1.5 * std::sin(TwoPi * 80 * t);
      samples.push_back(numeric::HalfFloat::FloatToHalf(static_cast<float>(v)));
   }
   std::vector<std::uint8_t> buffer(256 + 4 * samples.size());
   const std::span<std::uint8_t> block =
      flash::pemo::Maker::MakeSpanSampler(buffer, VibrationControl::Frequency, samples);
   // A span owns nothing, so the bytes are copied out before the local buffer is destroyed.
   return {block.begin(), block.end()};
}

} // namespace

std::shared_ptr<VibrationControl> AddVibrationSampler(UnitResponders& unit)
{
   using can::service::execute::DId;
   auto control = std::make_shared<VibrationControl>();
   // The command's action sees the unit's pull answers (before its reply,
   // under the same lock); the reply knows the axis and records into them.
   auto pullData = std::make_shared<std::map<std::uint16_t, std::vector<std::uint8_t>>*>(nullptr);
   unit.OnCommand(DId::SampleAHRSSensors, [pullData](auto& data) { *pullData = &data; });
   unit.ReplyTo(DId::SampleAHRSSensors, [control, pullData](can::Register argument, std::uint32_t parameter) {
      const int axis = argument.AsI32();
      const bool accepted = !control->refuse && axis >= 1 && axis <= 6;
      if (accepted && *pullData != nullptr) {
         control->lastAxis = axis;
         // A new burst replaces the previous one under this key; a refused command leaves the old
         // one.
         const can::service::pull::Dii sampler{can::service::pull::DId::AHRSSampler};
         (**pullData)[sampler.GetRaw()] = RecordBurst(axis, control->length);
      }
      return std::optional(can::service::execute::Reply{can::Register::FromU32(accepted ? 1 : 0), parameter});
   });
   return control;
}

} // namespace unitsim
