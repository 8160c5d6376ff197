#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vazu::extdev {

// The production test of one serial port, at 115200 bps: once a second a
// letter 'a' to 's' goes out, and the test jig at the far end answers it
// with the letter plus the port's offset (1 to 4). Alive while correct
// answers come; the ping is the last round trip.
class SerialTest : public AbstractDevice
{
public:
   static constexpr std::uint32_t Speed = 115200;
   static constexpr std::uint32_t PeriodMs = 1000;
   static constexpr std::uint32_t AliveMs = 2000;

   SerialTest(std::unique_ptr<serial::AbstractBus> bus, int replyOffset);

   bool IsAlive() const override;
   void Process() override;

   // The last round trip in ms, 0 before the first (read by the GUI thread).
   int GetPing() const noexcept { return m_ping.load(); }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   int m_replyOffset;
   std::uint8_t m_lastLetter = 0; // none sent yet
   std::uint32_t m_lastSendMs;
   std::atomic<std::uint32_t> m_lastReplyMs;
   std::atomic<int> m_ping{0};
};

} // namespace vazu::extdev
