#include "devices/extdev/SerialCOLevel.h"

#include "devices/model/AbstractSender.h"
#include "foundation/text/Parse.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace vazu::extdev {

namespace {

constexpr std::uint32_t CoNotAliveAgeMs = 60000;
constexpr std::size_t CoShortestLine = 4;

// An optional sign, digits and at most one decimal point, nothing else.
bool IsCoReading(std::string_view text) noexcept
{
   if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      text.remove_prefix(1);
   }
   bool digit = false;
   bool point = false;
   for (const char c : text) {
      if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
         digit = true;
      } else if (c == '.' && !point) {
         point = true;
      } else {
         return false;
      }
   }
   return digit;
}

} // namespace

SerialCOLevel::SerialCOLevel(std::unique_ptr<serial::AbstractBus> bus, AbstractSender& sender, const option::CO& co)
   : m_bus(std::move(bus)),
     m_sender(sender),
     m_offset(co.GetCoefficient(0)),
     m_value(std::numeric_limits<float>::quiet_NaN()),
     m_lastReceiveMs(common::GetTime() - CoNotAliveAgeMs)
{
}

bool SerialCOLevel::IsAlive() const
{
   return common::MsSince(m_lastReceiveMs, common::GetTime()) < AliveMs;
}

void SerialCOLevel::Process()
{
   std::uint8_t byte = 0;
   while (m_bus->Read(std::span(&byte, 1)) > 0) {
      ProcessByte(static_cast<char>(byte));
   }
}

void SerialCOLevel::ProcessByte(char c)
{
   if (const std::optional<std::string_view> line = m_lines.Feed(c)) {
      TakeLine(*line);
   }
}

void SerialCOLevel::TakeLine(std::string_view line)
{
   // One character, then the reading.
   if (line.size() < CoShortestLine || !IsCoReading(line.substr(1))) {
      return;
   }
   const float value = common::StrToFloat(line.substr(1)) + m_offset;
   m_value.store(value);
   m_lastReceiveMs = common::GetTime();
   if (value > LowestSent) {
      m_sender.SendFloat(can::Id::COLevel, value < ZeroBelow ? 0.0f : value, can::CopySelf::Yes);
   }
}

} // namespace vazu::extdev
