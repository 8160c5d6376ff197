#pragma once

#include "devices/radio/Radio.h"

#include <cstdint>

namespace vazu {
class AbstractSender;
}

namespace vazu::radio {

// The radio of the other display, worked over CAN: its frequencies come
// from that display's broadcasts (66), and commands go to it as execute
// requests 112 (standby) and 113 (swap) to all nodes. Alive for 5 s after
// each broadcast. GUI thread.
class Virtual : public Radio
{
public:
   static constexpr std::uint32_t AliveMs = 5001;

   explicit Virtual(AbstractSender& sender);

   void Set(const Frequencies& frequencies);
   bool IsAlive() const override;
   void SetStandby(const Frequency& frequency) override;
   void Swap() override;

private:
   AbstractSender& m_sender;
   std::uint32_t m_lastSetMs;
};

} // namespace vazu::radio
