#include "options/OptionSerialPort.h"

#include "OptionSerialPort_generated.h"

#include <algorithm>

namespace option::serialize {

std::vector<std::uint8_t> SerialPort::Pack(const Base& block) const
{
   const auto& ports = static_cast<const option::SerialPort&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   const std::vector<std::uint16_t> devices(ports.devices.begin(), ports.devices.end());
   const std::vector<std::uint32_t> bauds(ports.baudRates.begin(), ports.baudRates.end());
   fbb.Finish(fbs::CreateSerialPortFBDirect(fbb, &devices, &bauds));
   return PackStoredForm(fbb, common::BLOBCompression::Zeros);
}

bool SerialPort::Unpack(std::span<const std::uint8_t> blob, Base& block) const
{
   constexpr std::string_view Name = "SerialPort";
   const auto opened = OpenStoredForm(blob, Name);
   if (!opened) {
      return false;
   }
   const fbs::SerialPortFB* root = ReadStoredTable<fbs::SerialPortFB>(*opened, Name);
   if (root == nullptr) {
      return false;
   }
   auto& ports = static_cast<option::SerialPort&>(block);
   // The lists keep their 8 entries: a shorter stored list changes the first
   // ports only, a longer one is cut; the baud rates follow the devices.
   if (const auto* devices = root->devices()) {
      const std::size_t n = std::min<std::size_t>(devices->size(), option::SerialPort::PortCount);
      const auto* bauds = root->baud_rates();
      for (std::size_t i = 0; i < n; ++i) {
         ports.devices[i] = devices->Get(static_cast<flatbuffers::uoffset_t>(i));
         if (bauds != nullptr && i < bauds->size()) {
            ports.baudRates[i] = bauds->Get(static_cast<flatbuffers::uoffset_t>(i));
         }
      }
   }
   ports.SetDirty(false);
   return true;
}

} // namespace option::serialize
