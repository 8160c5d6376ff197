#include "devices/gdl90/DeviceSerial.h"

#include "foundation/time/MonotonicClock.h"

#include <array>

namespace vazu::gdl90 {

DeviceSerial::DeviceSerial(std::unique_ptr<serial::AbstractBus> bus, AbstractSender* sender)
   : m_bus(std::move(bus)), m_sender(sender)
{
}

DeviceSerial::~DeviceSerial() = default;

bool DeviceSerial::IsAlive() const
{
   return m_heard.load() && common::GetTime() - m_lastInputMs.load() <= AliveMs;
}

void DeviceSerial::Process()
{
   std::array<std::uint8_t, 1024> buffer{};
   // Bounded: a flooding sender cannot hold the device thread.
   for (int round = 0; round < 64; ++round) {
      const int n = m_bus->Read(buffer);
      if (n <= 0) {
         return;
      }
      const std::span<const std::uint8_t> piece(buffer.data(), static_cast<std::size_t>(n));
      if (m_recorder) {
         m_recorder(piece);
      }
      m_bytes += piece.size();
      m_lastInputMs = common::GetTime();
      m_heard = true;
      for (const std::uint8_t b : piece) {
         if (b != Flag) {
            ++m_frameLength;
         } else if (m_frameLength > 0) {
            ++m_frames;
            m_frameLength = 0;
         }
      }
   }
}

} // namespace vazu::gdl90
