#include "devices/radio/Trig.h"

#include "devices/nmea/Garmin.h"
#include "devices/serial/WriteText.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <span>

namespace vazu::radio {

namespace {
constexpr std::uint32_t TrigNotAliveAgeMs = 60000;
constexpr std::size_t TrigShortestLine = 5;
} // namespace

Trig::Trig(serial::AbstractBus* bus) : Radio(bus), m_lastValidMs(common::GetTime() - TrigNotAliveAgeMs)
{
   m_line.reserve(MaxLine);
}

bool Trig::IsAlive() const
{
   return common::MsSince(m_lastValidMs, common::GetTime()) < AliveMs;
}

float Trig::ParseFrequency(char mhz, char khz25, char khz5) noexcept
{
   return nmea::garmin::GetMHz(mhz, khz25, khz5);
}

void Trig::SendFrequency(FreqType type, float mhz)
{
   serial::WriteText(m_bus, nmea::garmin::FormatRadioNMEA(type, mhz));
}

void Trig::SetStandby(const Frequency& frequency)
{
   const float mhz = frequency.mhz;
   Post([this, mhz] { SendFrequency(FreqType::Standby, mhz); });
}

void Trig::Swap()
{
   Post([this] {
      const Frequencies old = GetFrequencies();
      SendFrequency(FreqType::Standby, old.active.mhz);
      SendFrequency(FreqType::Active, old.standby.mhz);
   });
}

void Trig::Process()
{
   RunCommands();
   std::uint8_t byte = 0;
   while (m_bus != nullptr && m_bus->Read(std::span(&byte, 1)) > 0) {
      ProcessByte(static_cast<char>(byte));
   }
}

void Trig::ProcessByte(char c)
{
   if (c == '$') {
      m_line.clear();
      m_discarding = false;
      return;
   }
   if (m_discarding) {
      return;
   }
   if (c == '\r' || c == '\n') {
      if (m_line.size() >= TrigShortestLine) {
         if (nmea::garmin::IsValidChecksum(m_line)) {
            Parse();
            m_lastValidMs = common::GetTime();
         } else {
            TARVO_WARN(devices, "Trig received invalid CRC.");
         }
      }
      m_line.clear(); // a short line goes as well
      return;
   }
   if (m_line.size() >= MaxLine) {
      m_line.clear();
      m_discarding = true;
      return;
   }
   m_line.push_back(c);
}

void Trig::Parse()
{
   if (!m_line.starts_with("PGRMC01")) {
      TARVO_LOG(devices, "Unknown packet received {}", m_line);
      return;
   }
   // Both frequencies through position 16, then the two check characters.
   if (m_line.size() < StatusLength) {
      return;
   }
   Frequencies both;
   both.active.mhz = ParseFrequency(m_line[7], m_line[8], m_line[15]);
   both.standby.mhz = ParseFrequency(m_line[9], m_line[10], m_line[16]);
   SetFrequencies(both);
}

} // namespace vazu::radio
