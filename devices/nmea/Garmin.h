#pragma once

#include "devices/radio/FreqType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The text COM-frequency sentence "$PGRMC" of navigators and radios: no
// commas and no NMEA checksum, but a sum of its own in the last two
// characters. The functions take the text after '$'.
namespace nmea::garmin {

// At least 5 characters and beginning with "PGRMC".
bool IsCom(std::string_view text) noexcept;
// The 8-bit sum of the characters.
std::uint8_t CalcChecksum(std::string_view text) noexcept;
// The sum of the characters from 5 up to the last two against those two
// ('0' + nibble each).
bool IsValidChecksum(std::string_view text) noexcept;
// The id (characters 5 and 6) and the data (from 7, without the last two).
std::pair<std::string_view, std::string_view> ExtractIdData(std::string_view text) noexcept;
float GetMHz(char a, char b, char c) noexcept;
// The whole sentence with '$' and the line end.
std::string FormatRadioNMEA(vazu::radio::FreqType type, float mhz);

} // namespace nmea::garmin
