/*
 * Turns the numeric values of the FLARM data port into display texts, and aircraft types into
 * traffic categories. Values arrive as plain numbers cast to the enums, so the lookups accept any
 * value and answer with a fallback instead of failing. Aircraft types index a table directly,
 * error codes are searched for, and the small enums go through a switch. The texts are literals
 * with static lifetime, except for the output setting, which is composed in a buffer shared by all
 * calls.
 */
#include "devices/model/flarm/Vocabulary.h"

#include <array>
#include <cstdio>

namespace vazu::flarm {

namespace {

// The row's position is the aircraft type, so rows must stay in numeric order. The values without
// an enumerator, 10 and 14, keep a row of their own, or the types after them would shift.
struct AircraftRow
{
   const char* text;
   std::uint8_t category;
};

// g_aET: text and traffic category by FLARM aircraft type.
constexpr std::array<AircraftRow, 16> g_aET{{
   {"Error 0", 0},
   {"Glider", 9},
   {"Tow plane", 1},
   {"Rotorcraft", 7},
   {"Parachute", 11},
   {"Drop plane", 1},
   {"Hang glider", 12},
   {"Paraglider", 12},
   {"Airplane", 1},
   {"Jet", 3},
   {"Error 10", 0},
   {"Balloon", 10},
   {"Blimp", 10},
   {"UAV", 14},
   {"Error 14", 0},
   {"Obstacle", 19},
}};

// The codes have gaps, so each row carries its own code and its position means nothing.
struct ErrorRow
{
   std::uint16_t code;
   const char* text;
};

// g_aES: the FLARM error codes.
constexpr std::array<ErrorRow, 40> g_aES{{
   {0x11, "Firmware expired"},
   {0x12, "Firmware update"},
   {0x21, "Power"},
   {0x22, "UI"},
   {0x23, "Audio"},
   {0x24, "ADC"},
   {0x25, "SD card"},
   {0x26, "USB"},
   {0x27, "LED"},
   {0x28, "EEPROM"},
   {0x29, "General hardware"},
   {0x2A, "Transponder Mode C/S/ADS-B"},
   {0x2B, "EEPROM"},
   {0x2C, "GPIO"},
   {0x31, "GPS communication"},
   {0x32, "GPS configuration"},
   {0x33, "GPS antenna"},
   {0x41, "RF communication"},
   {0x42, "ID collision"},
   {0x43, "Wrong ICAO 24-bit or radio ID"},
   {0x51, "Communication"},
   {0x61, "Flash memory"},
   {0x71, "Pressure sensor"},
   {0x81, "Obstacle database"},
   {0x82, "Obstacle DB expired"},
   {0x91, "Flight recorder"},
   {0x93, "ENL recording"},
   {0x94, "Range analyzer"},
   {0xA1, "Configuration"},
   {0xB1, "Invalid obstacle license"},
   {0xB2, "Invalid IGC license"},
   {0xB3, "Invalid AUD license"},
   {0xB4, "Invalid ENL license"},
   {0xB5, "Invalid RFB license"},
   {0xB6, "Invalid TIS license"},
   {0xF1, "Other"},
   {0x100, "Generic"},
   {0x101, "Flash file system"},
   {0x110, "External display update"},
   {0x120, "Outside designated region"},
}};

} // namespace

const char* GetString(AircraftType type) noexcept
{
   const auto i = static_cast<std::size_t>(type);
   // Only values above 15 get this fallback; 0, 10 and 14 find their "Error" rows.
   return i < g_aET.size() ? g_aET[i].text : "Unknown";
}

std::uint8_t ConvertFrom(AircraftType type) noexcept
{
   const auto i = static_cast<std::size_t>(type);
   return i < g_aET.size() ? g_aET[i].category : 0;
}

const char* GetString(IdType type) noexcept
{
   switch (type) {
   case IdType::ICAO: return "ICAO ID";
   case IdType::Flarm: return "Flarm ID";
   // Covers Random itself and the one spare value of the two-bit field, 3.
   default: return "Random";
   }
}

const char* GetString(Region region) noexcept
{
   switch (region) {
   case Region::Europe: return "Europe";
   case Region::USA: return "USA";
   case Region::All: return "All";
   default: return "Unknown";
   }
}

const char* GetString(TransponderMode mode) noexcept
{
   switch (mode) {
   case TransponderMode::None: return "No Transponder";
   case TransponderMode::ModeC: return "Mode-C";
   case TransponderMode::ModeS: return "Mode-S";
   default: return "Error";
   }
}

const char* GetString(ErrorLevel level) noexcept
{
   switch (level) {
   case ErrorLevel::NoError: return "No Error";
   case ErrorLevel::Info: return "Info";
   case ErrorLevel::Warning: return "Warning";
   case ErrorLevel::Error: return "Error";
   default: return "Unknown";
   }
}

const char* GetStringNMEAOUT(std::uint8_t value) noexcept
{
   static constexpr std::array<const char*, 5> pacNames{"No output", "GPS + Flarm", "GPS only", "Flarm only",
                                                        "Garmin TIS"};
   // The longest text, "GPS + Flarm P(25)" for 251, fits with room to spare. A pointer kept from
   // an earlier call shows the newest text.
   static char acBuf[32];
   // The units digit picks the output and the tens digit is a further number, shown only for the
   // outputs that include Flarm: 33 gives "Flarm only P(3)", while 22 is just "GPS only".
   const unsigned base = value % 10u;
   const char* name = base < pacNames.size() ? pacNames[base] : "Unknown";
   if (value > 9 && (base == 1 || base == 3)) {
      std::snprintf(acBuf, sizeof acBuf, "%s P(%i)", name, value / 10);
   } else {
      std::snprintf(acBuf, sizeof acBuf, "%s", name);
   }
   return acBuf;
}

const char* GetErrorCodeText(std::uint16_t code) noexcept
{
   // A linear search from the top; a code that falls in a gap, such as 0x34, runs through to the
   // fallback.
   for (const ErrorRow& row : g_aES) {
      if (row.code == code) {
         return row.text;
      }
   }
   return "Unknown Error";
}

} // namespace vazu::flarm
