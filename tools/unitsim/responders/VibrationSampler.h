#pragma once

#include "foundation/io/HalfFloat.h"
#include "options/flash/FlashPemo.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace unitsim {

// The air-data unit's vibration recorder: execute 71 with an axis (1 to 6)
// records a burst of that axis at 800 Hz, which the sampler pull (72) then
// hands out; the reply is 1, or 0 when the unit refuses (an unknown axis,
// or refusal switched on). Accelerometer axes see 50 Hz and 120 Hz, the
// gyroscope axes 80 Hz. Header-only, as the responders are.
struct VibrationControl
{
   static constexpr unsigned Frequency = 800;
   static constexpr unsigned DefaultLength = 128;
   std::atomic<bool> refuse{false};
   // Samples per burst: a power of two as the unit records, another length
   // as a faulty unit might send.
   std::atomic<unsigned> length{DefaultLength};
   std::atomic<int> lastAxis{0};
};

namespace vibration {

inline std::vector<std::uint8_t> RecordBurst(int axis, unsigned length)
{
   constexpr double TwoPi = 6.283185307179586;
   std::vector<std::uint16_t> samples;
   samples.reserve(length);
   for (unsigned i = 0; i < length; ++i) {
      const double t = i / static_cast<double>(VibrationControl::Frequency);
      const double v = axis <= 3 ? 0.02 + 0.8 * std::sin(TwoPi * 50 * t) + 0.3 * std::sin(TwoPi * 120 * t)
                                 : 1.5 * std::sin(TwoPi * 80 * t);
      samples.push_back(numeric::HalfFloat::FloatToHalf(static_cast<float>(v)));
   }
   std::vector<std::uint8_t> buffer(256 + 4 * samples.size());
   const std::span<std::uint8_t> block =
      flash::pemo::Maker::MakeSpanSampler(buffer, VibrationControl::Frequency, samples);
   return {block.begin(), block.end()};
}

} // namespace vibration

inline std::shared_ptr<VibrationControl> AddVibrationSampler(UnitResponders& unit)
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
         const can::service::pull::Dii sampler{can::service::pull::DId::AHRSSampler};
         (**pullData)[sampler.GetRaw()] = vibration::RecordBurst(axis, control->length);
      }
      return std::optional(can::service::execute::Reply{can::Register::FromU32(accepted ? 1 : 0), parameter});
   });
   return control;
}

} // namespace unitsim
