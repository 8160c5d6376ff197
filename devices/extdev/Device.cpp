/*
 * Maps device kinds to names and permitted line speeds, and speeds to bits per second and back.
 * The name table is built at compile time from the serial-port options, so both show the same
 * names in the same order.
 */
#include "devices/extdev/Device.h"

#include "options/SerialDeviceNames.h"

#include <tuple>

namespace vazu::extdev {

namespace {

using Names = std::array<std::pair<Device, std::string_view>, 19>;
// MakeNames indexes both tables with one counter, so a kind added to the options must also raise
// the size here or the build stops.
static_assert(std::tuple_size_v<Names> == option::SerialDeviceNames.size());

constexpr Names MakeNames()
{
   Names names{};
   for (std::size_t i = 0; i < names.size(); ++i) {
      names[i] = {static_cast<Device>(option::SerialDeviceNames[i].kind), option::SerialDeviceNames[i].name};
   }
   return names;
}

} // namespace

// Filled at compile time, so initialisers of other static objects can already read it.
constinit const Names g_aDevNames = MakeNames();

std::string_view GetDeviceName(Device device) noexcept
{
   return option::GetSerialDeviceName(static_cast<std::uint16_t>(device));
}

namespace {

// The position is the Baudrate value: B9600 is 2 and entry 2 is 9600. Keep both in the same order.
constexpr std::array<std::uint32_t, 7> DevSpeeds{0, 4800, 9600, 19200, 38400, 57600, 115200};

} // namespace

// GetDeviceBaudrates returns spans over these arrays, which therefore need static lifetime.
const std::array<Baudrate, 1> g_aBR_9600_Only{Baudrate::B9600};
const std::array<Baudrate, 1> g_aBR_115200_Only{Baudrate::B115200};
const std::array<Baudrate, 3> g_aBR_KTX2{Baudrate::B4800, Baudrate::B9600, Baudrate::B38400};
const std::array<Baudrate, 1> g_aBR_TRT800{Baudrate::B9600};
const std::array<Baudrate, 4> g_aBR_Trig_TT{Baudrate::B4800, Baudrate::B9600, Baudrate::B19200, Baudrate::B38400};
const std::array<Baudrate, 6> g_aBRS_All{Baudrate::B4800,  Baudrate::B9600,  Baudrate::B19200,
                                         Baudrate::B38400, Baudrate::B57600, Baudrate::B115200};

std::uint32_t GetBaudrateU32(Baudrate baudrate) noexcept
{
   const auto i = static_cast<std::size_t>(baudrate);
   // A value beyond the table gives 0, the same as Auto.
   return i < DevSpeeds.size() ? DevSpeeds[i] : 0;
}

Baudrate FindBaudrate(unsigned bitsPerSecond) noexcept
{
   for (std::size_t i = 0; i < DevSpeeds.size(); ++i) {
      if (DevSpeeds[i] == bitsPerSecond) {
         return static_cast<Baudrate>(i);
      }
   }
   // Auto is also the match for 0, so a caller cannot tell an unknown speed from automatic.
   return Baudrate::Auto;
}

std::span<const Baudrate> GetDeviceBaudrates(Device device) noexcept
{
   switch (device) {
   case Device::KRT2:
   case Device::ATR833:
   case Device::TrigRadio:
   case Device::GD40: return g_aBR_9600_Only;
   case Device::GDL90:
   case Device::OrvelantCO: return g_aBR_115200_Only;
   case Device::KTX2: return g_aBR_KTX2;
   case Device::TRT800: return g_aBR_TRT800;
   case Device::TrigTransponder: return g_aBR_Trig_TT;
   case Device::None:
   case Device::Flarm:
   case Device::NMEAIn: return {};
   // Reached by the Becker and ACD kinds, both NMEA outputs and Test, and by stored numbers that
   // are no kind.
   default: return g_aBRS_All;
   }
}

} // namespace vazu::extdev
