/*
 * Sends a random letter, then checks the first byte of a later read against that letter plus the
 * offset. Process reads before it sends, so an answer is judged before its letter is replaced.
 */
#include "devices/extdev/SerialTest.h"

#include "foundation/time/MonotonicClock.h"

#include <array>
#include <cstdlib>

namespace vazu::extdev {

SerialTest::SerialTest(std::unique_ptr<serial::AbstractBus> bus, int replyOffset)
   : m_bus(std::move(bus)),
     m_replyOffset(replyOffset),
     m_lastSendMs(common::GetTime()),
     m_lastReplyMs(common::GetTime() - 60000)
{
   m_bus->SetSpeed(Speed);
}

bool SerialTest::IsAlive() const
{
   // Unsigned subtraction keeps the age right when the clock wraps.
   return common::GetTime() - m_lastReplyMs.load() < AliveMs;
}

void SerialTest::Process()
{
   const std::uint32_t now = common::GetTime();
   std::array<std::uint8_t, 4> buffer{};
   // After 'c' (99) with offset 2, only 'e' (101) counts.
   if (m_bus->Read(buffer) >= 1 && m_lastLetter != 0 && buffer[0] == m_lastLetter + m_replyOffset) {
      m_lastReplyMs = now;
      m_ping = static_cast<int>(now - m_lastSendMs);
   }
   if (now - m_lastSendMs > PeriodMs) {
      const auto letter = static_cast<std::uint8_t>('a' + std::rand() % 19);
      m_bus->Write(std::span(&letter, 1));
      m_lastLetter = letter;
      m_lastSendMs = now;
   }
}

} // namespace vazu::extdev
