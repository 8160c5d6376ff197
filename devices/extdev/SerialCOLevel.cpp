#include "devices/extdev/SerialCOLevel.h"

#include "devices/model/AbstractSender.h"
#include "foundation/text/Parse.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionCO.h"

#include <cmath>
#include <limits>

namespace vazu::extdev {

namespace {

constexpr std::uint32_t CoNotAliveAgeMs = 60000;
constexpr std::size_t CoShortestLine = 4;

// A reading as the common conversion takes it (leading blanks, a sign, "."
// or "," as the decimal separator, whatever follows the number ignored), but
// only with a digit: a line without one is no reading of 0 ppm.
bool IsCoReading(std::string_view text) noexcept
{
   const auto isDigit = [&text](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
   std::size_t i = text.find_first_not_of(' ');
   if (i == std::string_view::npos) {
      return false;
   }
   if (text[i] == '-' || text[i] == '+') {
      ++i;
   }
   return isDigit(i) || (i < text.size() && (text[i] == '.' || text[i] == ',') && isDigit(i + 1));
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
