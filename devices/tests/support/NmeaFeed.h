#pragma once

// Feeding NMEA text to the processor and a parser, as the receivers do.

#include "devices/nmea/Builder.h"
#include "devices/nmea/Parser.h"
#include "devices/nmea/Processor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nmeafeed {

// Radians a degree.
inline constexpr double Deg = 3.14159265358979 / 180.0;

// The sentences the processor accepts from the text, as it holds them.
inline std::vector<std::string> Accepted(nmea::Processor& processor, std::string_view text)
{
   std::vector<std::string> out;
   for (const char c : text) {
      if (processor.Process(c)) {
         out.emplace_back(processor.GetText());
      }
   }
   return out;
}

// The message ids the parser gives for every accepted sentence of the text.
inline std::vector<std::uint8_t> Parse(nmea::Parser& parser, std::string_view text)
{
   nmea::Processor processor;
   std::vector<std::uint8_t> ids;
   for (const char c : text) {
      if (processor.Process(c)) {
         ids.push_back(parser.Parse(processor.GetFields()));
      }
   }
   return ids;
}

// The one id of one sentence given without its line end.
inline std::uint8_t ParseOne(nmea::Parser& parser, std::string_view sentence)
{
   const std::vector<std::uint8_t> ids = Parse(parser, std::string(sentence) + "\r\n");
   return ids.size() == 1 ? ids.front() : 0xFF;
}

// The sentence with its checksum: "$" + body + "*hh".
inline std::string Signed(std::string_view body)
{
   return "$" + std::string(body) + "*" + nmea::builder::FormatChecksum(nmea::builder::Checksum(body));
}

} // namespace nmeafeed
