#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace vazu::extdev {

// The kinds of device a serial port can be set to (the serial-port option
// block stores them).
enum class Device : std::uint16_t
{
   None = 0,
   KRT2 = 1,
   ATR833 = 2,
   TrigRadio = 3,
   BeckerRadio = 4,
   ACDRadio = 10,
   ACDTransponder = 11,
   ACDRadioTransponder = 12,
   Flarm = 50,
   GDL90 = 60,
   NMEAOut = 100,
   NMEAOutAltitude = 101,
   KTX2 = 110,
   TRT800 = 111,
   TrigTransponder = 112,
   NMEAIn = 150,
   OrvelantCO = 200,
   GD40 = 201,
   Test = 220,
};

// The kinds with their names as the settings show them, in that order.
extern const std::array<std::pair<Device, std::string_view>, 19> g_aDevNames;

// The name of a kind; "" for a value that is no kind.
std::string_view GetDeviceName(Device device) noexcept;

} // namespace vazu::extdev
