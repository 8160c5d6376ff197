#pragma once

#include "devices/transponder/Transponder.h"

#include <cstdint>

namespace vazu {
class AbstractSender;
}

namespace vazu::transponder {

// The transponder of the other display, worked over CAN: its codes come
// from that display's broadcasts (67), commands go to it as execute
// requests 114 (standby, the code in the upper 16 bits of the register) and
// 115 (swap) to all nodes. Alive for 5 s after each broadcast. GUI thread.
class Virtual : public ITransponder
{
public:
   static constexpr std::uint32_t AliveMs = 5001;
   static constexpr std::uint16_t StandbyExecute = 114;
   static constexpr std::uint16_t SwapExecute = 115;

   explicit Virtual(AbstractSender& sender);

   void Set(const Squawks& squawks);
   bool IsAlive() const override;
   void SetStandby(std::uint16_t squawk) override;
   void Swap() override;

private:
   AbstractSender& m_sender;
   std::uint32_t m_lastSetMs;
};

} // namespace vazu::transponder
