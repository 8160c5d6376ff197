#pragma once

#include <array>
#include <cstdint>
#include <span>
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

// The name of a kind; "Invalid" for a value that is no kind.
std::string_view GetDeviceName(Device device) noexcept;

// An index into the table of line speeds 0 (automatic), 4800, 9600, 19200,
// 38400, 57600 and 115200 bits per second.
enum class Baudrate : std::uint8_t
{
   Auto = 0,
   B4800 = 1,
   B9600 = 2,
   B19200 = 3,
   B38400 = 4,
   B57600 = 5,
   B115200 = 6,
};

// The permitted sets, by the kinds that use them.
extern const std::array<Baudrate, 1> g_aBR_9600_Only;   // KRT2, ATR833, Trig radio, GD-40
extern const std::array<Baudrate, 1> g_aBR_115200_Only; // GDL 90, the maker's CO sensor
extern const std::array<Baudrate, 3> g_aBR_KTX2;
extern const std::array<Baudrate, 1> g_aBR_TRT800;
extern const std::array<Baudrate, 4> g_aBR_Trig_TT;
extern const std::array<Baudrate, 6> g_aBRS_All; // every other kind

std::uint32_t GetBaudrateU32(Baudrate baudrate) noexcept;
// Auto for a speed the table lacks.
Baudrate FindBaudrate(unsigned bitsPerSecond) noexcept;
// The speeds a kind may be set to (the serial settings offer them); empty
// where the device finds its speed itself or has none.
std::span<const Baudrate> GetDeviceBaudrates(Device device) noexcept;

} // namespace vazu::extdev
