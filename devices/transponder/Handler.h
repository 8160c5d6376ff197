#pragma once

#include "devices/extdev/DeviceFront.h"
#include "devices/transponder/SquawkBlob.h"
#include "devices/transponder/Virtual.h"

namespace vazu::transponder {

// What the front broadcasts of a transponder: its squawks (67).
struct TransponderKind
{
   using State = Squawks;
   static constexpr std::uint16_t BroadcastId = 67;
   static State Read(const ITransponder& transponder) { return transponder.GetSquawks(); }
   static std::vector<std::uint8_t> MakeBLOB(const State& state) { return fbs::MakeBLOB(state); }
   static std::optional<State> Decode(std::span<const std::uint8_t> bytes) { return fbs::MakeSquawks(bytes); }
};

// The display's one front to its transponder (see extdev::DeviceFront).
// GUI thread.
class Handler : public extdev::DeviceFront<ITransponder, Virtual, TransponderKind>
{
public:
   using DeviceFront::DeviceFront;

   void SetTransponder(ITransponder* transponder) noexcept { SetDevice(transponder); }
   void SetStandby(std::uint16_t squawk) { GetDevice().SetStandby(squawk); }
   void Swap() { GetDevice().Swap(); }
   Squawks GetSquawks() const { return GetState(); }
   const ITransponder& GetTransponder() const noexcept { return GetDevice(); }
};

} // namespace vazu::transponder
