/*
 * Reads sensor sentences from the serial bus, decodes them by fixed character positions and sends
 * the values to CAN. Process feeds bytes to the NMEA processor and gives field 0 of each finished
 * sentence to Take, which checks length and digits before changing any state. The fault flag set
 * by one record type holds back the values of all three.
 */
#include "devices/extdev/SerialCOGD40.h"

#include "devices/model/AbstractSender.h"
#include "foundation/text/Parse.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>
#include <limits>
#include <optional>

namespace vazu::extdev {

namespace {

constexpr std::uint32_t Gd40NotAliveAgeMs = 60000;
constexpr std::size_t Gd40ReadSize = 32;
constexpr can::Id Gd40CabinTemperature = can::Id::CabinTemperature;
constexpr can::Id Gd40CabinAltitude = can::Id::CabinAltitude;

// The sensor pads its numbers with blanks: leading blanks are skipped and the
// digits end at the first other character. A field without digits is refused
// rather than read as 0.
std::optional<int> Gd40Number(std::string_view text) noexcept
{
   // The smallest int marks failure, so 0 and ordinary negative readings stay valid.
   constexpr int none = std::numeric_limits<int>::min();
   const int value = common::StrToInt(text, none);
   if (value == none) {
      return std::nullopt;
   }
   return value;
}

} // namespace

// Dating the last reception a minute back makes the device start as not alive.
SerialCOGD40::SerialCOGD40(std::unique_ptr<serial::AbstractBus> bus, AbstractSender& sender)
   : m_bus(std::move(bus)), m_sender(sender), m_lastReceiveMs(common::GetTime() - Gd40NotAliveAgeMs)
{
}

bool SerialCOGD40::IsAlive() const
{
   return common::MsSince(m_lastReceiveMs, common::GetTime()) < AliveMs;
}

void SerialCOGD40::Process()
{
   std::uint8_t bytes[Gd40ReadSize];
   // One read of at most 32 bytes per call; a sentence cut off here is completed by later calls.
   const int n = m_bus->Read(bytes);
   for (int i = 0; i < n; ++i) {
      if (m_processor.Process(static_cast<char>(bytes[i]))) {
         Take(m_processor.GetFields().GetField(0));
      }
   }
}

bool SerialCOGD40::Take(std::string_view s)
{
   // More than 13 characters guarantees that the record letter at 9 and the status at 12 exist.
   if (s.size() <= 13 || !s.starts_with(Head)) {
      return false;
   }
   std::optional<int> value;
   can::Id id = can::Id::COLevel;
   float sent = 0.0f;
   switch (s[9]) {
   case 'O':
      if (s.size() != 16 || !(value = Gd40Number(s.substr(13, 3)))) {
         return false;
      }
      // Only this record changes the flag, so it persists across 'P' and 'T' records.
      m_faulted = s[StatusAt] == '1';
      sent = static_cast<float>(*value);
      break;
   case 'P':
      if (s.size() != 17 || !(value = Gd40Number(s.substr(12, 5)))) {
         return false;
      }
      id = Gd40CabinAltitude;
      // For example, 1000 feet are 304.8 m, which becomes 30.48, then 30, and is sent as 300.
      sent = static_cast<float>(std::round(*value * 0.3048 / 10.0) * 10.0); // halves away from zero
      break;
   case 'T':
      if (s.size() < 15 || !(value = Gd40Number(s.substr(11, 4)))) {
         return false;
      }
      id = Gd40CabinTemperature;
      sent = static_cast<float>(*value);
      break;
   default: return false;
   }
   // Set even while faulted, so a sensor reporting its fault still counts as alive.
   m_lastReceiveMs = common::GetTime();
   if (!m_faulted) {
      m_sender.SendFloat(id, sent, can::CopySelf::Yes);
   }
   return true;
}

} // namespace vazu::extdev
