#include "devices/extdev/SerialTest.h"

#include "foundation/time/MonotonicClock.h"

#include <array>
#include <string>

namespace vazu::extdev {

SerialTest::SerialTest(std::unique_ptr<serial::AbstractBus> bus, int number) : m_bus(std::move(bus)), m_number(number)
{
}

bool SerialTest::IsAlive() const
{
   return m_received.load() > 0 && common::GetTime() - m_lastInputMs.load() <= AliveMs;
}

void SerialTest::Process()
{
   const std::uint32_t now = common::GetTime();
   if (!m_sent || now - m_lastSendMs >= PeriodMs) {
      const std::string text = "TEST " + std::to_string(m_number) + "\r\n";
      m_bus->Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
      m_lastSendMs = now;
      m_sent = true;
   }
   std::array<std::uint8_t, 256> buffer{};
   for (int round = 0; round < 16; ++round) {
      const int n = m_bus->Read(buffer);
      if (n <= 0) {
         break;
      }
      m_received += static_cast<std::uint64_t>(n);
      m_lastInputMs = now;
   }
}

} // namespace vazu::extdev
