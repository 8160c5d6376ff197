#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vazu::extdev {

// The production test of one serial port (number 1 to 4): sends
// "TEST <n>\r\n" once a second and counts what comes back through the
// loop-back plug. Alive while bytes come back.
class SerialTest : public AbstractDevice
{
public:
   static constexpr std::uint32_t PeriodMs = 1000;
   static constexpr std::uint32_t AliveMs = 2500;

   SerialTest(std::unique_ptr<serial::AbstractBus> bus, int number);

   bool IsAlive() const override;
   void Process() override;

   int GetNumber() const noexcept { return m_number; }
   std::uint64_t GetReceived() const noexcept { return m_received.load(); }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   int m_number;
   std::uint32_t m_lastSendMs = 0;
   bool m_sent = false;
   std::atomic<std::uint64_t> m_received{0};
   std::atomic<std::uint32_t> m_lastInputMs{0};
};

} // namespace vazu::extdev
