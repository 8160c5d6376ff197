#pragma once

#include "devices/extdev/DeviceFront.h"
#include "devices/radio/RadioBlob.h"
#include "devices/radio/Virtual.h"

namespace vazu::radio {

// What the front broadcasts of a radio: its frequencies (66).
struct RadioKind
{
   using State = Frequencies;
   static constexpr std::uint16_t BroadcastId = 66;
   static State Read(const Radio& radio) { return radio.GetFrequencies(); }
   static std::vector<std::uint8_t> MakeBLOB(const State& state) { return fbs::MakeBLOB(state); }
   static std::optional<State> Decode(std::span<const std::uint8_t> bytes) { return fbs::MakeFrequencies(bytes); }
};

// The display's one front to its COM radio (see extdev::DeviceFront): the
// menus, instruments and the product model go through it. GUI thread.
class Handler : public extdev::DeviceFront<Radio, Virtual, RadioKind>
{
public:
   using DeviceFront::DeviceFront;

   void SetRadio(Radio* radio) noexcept { SetDevice(radio); }
   void SetStandby(const Frequency& frequency);
   void Swap() { GetDevice().Swap(); }
   Frequencies GetFrequencies() const { return GetState(); }
   const Radio& GetRadio() const noexcept { return GetDevice(); }
};

} // namespace vazu::radio
