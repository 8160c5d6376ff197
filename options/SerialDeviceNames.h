#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace option {

// The kinds of device a serial port can be set to, by the number the
// serial-port block stores, with their names as the settings show them.
// The devices and the settings both read them here.
struct SerialDeviceEntry
{
   std::uint16_t kind;
   std::string_view name;
};

inline constexpr std::array<SerialDeviceEntry, 19> SerialDeviceNames{{
   {0, "None"},          {1, "TQ KRT2"},        {2, "Funke ATR833"},     {3, "Trig radio TY"},
   {4, "Becker radio"},  {10, "ACD Radio"},     {11, "ACD Transp."},     {12, "ACD Radio+Transp."},
   {50, "Flarm family"}, {60, "GDL90 family"},  {100, "NMEA out"},       {101, "NMEA out + alt"},
   {110, "TQ KTX2"},     {111, "Funke TRT800"}, {112, "Trig trans. TT"}, {150, "NMEA in"},
   {200, "Orvelant CO"}, {201, "FDS GD-40"},    {220, "Test device"},
}};

// "Invalid" for a number that is no kind.
constexpr std::string_view GetSerialDeviceName(std::uint16_t kind) noexcept
{
   for (const SerialDeviceEntry& entry : SerialDeviceNames) {
      if (entry.kind == kind) {
         return entry.name;
      }
   }
   return "Invalid";
}

} // namespace option
