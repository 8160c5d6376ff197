#include "devices/extdev/Device.h"

namespace vazu::extdev {

const std::array<std::pair<Device, std::string_view>, 19> g_aDevNames{{
   {Device::None, "None"},
   {Device::KRT2, "TQ KRT2"},
   {Device::ATR833, "Funke ATR833"},
   {Device::TrigRadio, "Trig radio TY"},
   {Device::BeckerRadio, "Becker radio"},
   {Device::ACDRadio, "ACD Radio"},
   {Device::ACDTransponder, "ACD Transp."},
   {Device::ACDRadioTransponder, "ACD Radio+Transp."},
   {Device::Flarm, "Flarm family"},
   {Device::GDL90, "GDL90 family"},
   {Device::NMEAOut, "NMEA out"},
   {Device::NMEAOutAltitude, "NMEA out + alt"},
   {Device::KTX2, "TQ KTX2"},
   {Device::TRT800, "Funke TRT800"},
   {Device::TrigTransponder, "Trig trans. TT"},
   {Device::NMEAIn, "NMEA in"},
   {Device::OrvelantCO, "Orvelant CO"},
   {Device::GD40, "FDS GD-40"},
   {Device::Test, "Test device"},
}};

std::string_view GetDeviceName(Device device) noexcept
{
   for (const auto& [kind, name] : g_aDevNames) {
      if (kind == device) {
         return name;
      }
   }
   return "Invalid";
}

namespace {

constexpr std::array<std::uint32_t, 7> DevSpeeds{0, 4800, 9600, 19200, 38400, 57600, 115200};

} // namespace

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
   return i < DevSpeeds.size() ? DevSpeeds[i] : 0;
}

Baudrate FindBaudrate(unsigned bitsPerSecond) noexcept
{
   for (std::size_t i = 0; i < DevSpeeds.size(); ++i) {
      if (DevSpeeds[i] == bitsPerSecond) {
         return static_cast<Baudrate>(i);
      }
   }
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
   default: return g_aBRS_All;
   }
}

} // namespace vazu::extdev
