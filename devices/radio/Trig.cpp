/*
 * Process first sends the queued commands, then drains the port byte by byte into the line
 * assembler. A completed line with a valid checksum goes to Parse, which stores both frequencies
 * from a status sentence. SetStandby and Swap only queue work.
 */
#include "devices/radio/Trig.h"

#include "devices/nmea/Garmin.h"
#include "devices/serial/WriteText.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <span>

namespace vazu::radio {

namespace {
constexpr std::uint32_t TrigNotAliveAgeMs = 60000;
} // namespace

// Starting 60000 ms back, beyond AliveMs (8000), keeps IsAlive false until a first valid line.
Trig::Trig(serial::AbstractBus* bus) : Radio(bus), m_lastValidMs(common::GetTime() - TrigNotAliveAgeMs) {}

bool Trig::IsAlive() const
{
   return common::MsSince(m_lastValidMs, common::GetTime()) < AliveMs;
}

float Trig::ParseFrequency(char mhz, char khz25, char khz5) noexcept
{
   return nmea::garmin::GetMHz(mhz, khz25, khz5);
}

void Trig::SetFrequency(FreqType type, float mhz)
{
   serial::WriteText(m_bus, nmea::garmin::FormatRadioNMEA(type, mhz));
}

void Trig::SetStandby(const Frequency& frequency)
{
   // The command runs later on the device thread, so it captures the value, not the caller's
   // reference.
   const float mhz = frequency.mhz;
   Post([this, mhz] { SetFrequency(FreqType::Standby, mhz); });
}

void Trig::Swap()
{
   Post([this] {
      // Taken when the command runs, as one copy: with 118.0 active and 121.5 standby, it sends
      // standby 118.0, then active 121.5.
      const Frequencies old = GetFrequencies();
      SetFrequency(FreqType::Standby, old.active.mhz);
      SetFrequency(FreqType::Active, old.standby.mhz);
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
   const std::optional<std::string_view> line = m_lines.Feed(c);
   if (!line) {
      return;
   }
   if (nmea::garmin::IsValidChecksum(*line)) {
      Parse(*line);
      // Any line with a valid checksum counts as a sign of life, even one Parse ignores.
      m_lastValidMs = common::GetTime();
   } else {
      TARVO_WARN(devices, "Trig received invalid CRC.");
   }
}

void Trig::Parse(std::string_view line)
{
   if (!line.starts_with("PGRMC01")) {
      TARVO_LOG(devices, "Unknown packet received {}", line);
      return;
   }
   // Both frequencies through position 16, then the two check characters.
   if (line.size() < StatusLength) {
      return;
   }
   Frequencies both;
   both.active.mhz = ParseFrequency(line[7], line[8], line[15]);
   both.standby.mhz = ParseFrequency(line[9], line[10], line[16]);
   SetFrequencies(both);
}

} // namespace vazu::radio
