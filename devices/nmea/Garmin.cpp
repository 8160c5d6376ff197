/*
 * Checks, takes apart and builds the comma-less "$PGRMC" sentence, whose numbers travel as single
 * characters offset from '0'. A received text goes through IsCom, IsValidChecksum and
 * ExtractIdData, and its data characters then feed GetMHz. FormatRadioNMEA applies the same
 * encoding in reverse.
 */
#include "devices/nmea/Garmin.h"

#include <cmath>

namespace nmea::garmin {

namespace {
constexpr std::string_view Address = "PGRMC";
}

bool IsCom(std::string_view text) noexcept
{
   return text.size() >= 5 && text.starts_with(Address);
}

std::uint8_t CalcChecksum(std::string_view text) noexcept
{
   std::uint8_t sum = 0;
   for (const char c : text) {
      sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
   }
   return sum;
}

bool IsValidChecksum(std::string_view text) noexcept
{
   // Address (5), id (2) and sum (2) need nine characters; the test also keeps size() - 7 from
   // wrapping.
   if (text.size() < 9) {
      return false;
   }
   const std::uint8_t sum = CalcChecksum(text.substr(5, text.size() - 7));
   const int high = text[text.size() - 2] - '0';
   const int low = text[text.size() - 1] - '0';
   return high * 16 + low == sum;
}

std::pair<std::string_view, std::string_view> ExtractIdData(std::string_view text) noexcept
{
   if (text.size() < 9) {
      return {};
   }
   return {text.substr(5, 2), text.substr(7, text.size() - 9)};
}

float GetMHz(char a, char b, char c) noexcept
{
   // 'F', ';' and '0' give 70 + 48 = 118, 11 * 0.025 and 0, so 118.275.
   return static_cast<float>(a + 48) + static_cast<float>(b - 48) * 0.025f + static_cast<float>(c - 48) * 0.005f;
}

std::string FormatRadioNMEA(vazu::radio::FreqType type, float mhz)
{
   const int whole = static_cast<int>(mhz);
   // Adding 0.5 rounds: 121.505 must give 505 (step 20, remainder 5), as a truncated 504 would
   // lose the 5 kHz step.
   const int khz = static_cast<int>((mhz - static_cast<float>(whole)) * 1000.0f + 0.5f);
   std::string body = "PGRMC0";
   body += type == vazu::radio::FreqType::Standby ? '1' : '0';
   body += static_cast<char>(whole - 48);
   body += static_cast<char>('0' + khz / 25);
   body += '0';
   body += static_cast<char>('0' + (khz % 25) / 5);
   const std::uint8_t sum = CalcChecksum(std::string_view(body).substr(5));
   body += static_cast<char>('0' + (sum >> 4));
   body += static_cast<char>('0' + (sum & 0xF));
   return "$" + body + "\r\n";
}

} // namespace nmea::garmin
