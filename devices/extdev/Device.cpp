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
   return {};
}

} // namespace vazu::extdev
