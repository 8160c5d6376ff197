/*
 * Stores the device kind and speed of each serial port as two parallel lists and describes the
 * first four ports to the service dialogs. Entry i of both lists belongs to the same port, so they
 * have to be written and read with the same index. Unpack fits lists of other lengths into the
 * block's eight entries, and entries with nothing stored keep their values. The field helpers take
 * the port as a template argument, so the field table is built at compile time.
 */
#include "options/OptionSerialPort.h"

#include "OptionSerialPort_generated.h"
#include "options/SerialDeviceNames.h"

#include <algorithm>

namespace option::serialize {

std::vector<std::uint8_t> SerialPort::Pack(const Base& block) const
{
   const auto& ports = static_cast<const option::SerialPort&>(block);
   flatbuffers::FlatBufferBuilder fbb;
   // The generated Direct call takes pointers to vectors, so the fixed arrays are copied first;
   // all 8 entries are written, not just the four with fields.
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
      // With 4 devices stored, n is min(4, 8) = 4 and entries 4 to 7 keep what the block held;
      // with 10 stored, the last 2 are left out.
      const std::size_t n = std::min<std::size_t>(devices->size(), option::SerialPort::PortCount);
      const auto* bauds = root->baud_rates();
      for (std::size_t i = 0; i < n; ++i) {
         ports.devices[i] = devices->Get(static_cast<flatbuffers::uoffset_t>(i));
         // A missing or short speed list leaves the remaining speeds alone: with 4 devices and 2
         // speeds stored, only speeds 0 and 1 change.
         if (bauds != nullptr && i < bauds->size()) {
            ports.baudRates[i] = bauds->Get(static_cast<flatbuffers::uoffset_t>(i));
         }
      }
   }
   ports.SetDirty(false);
   return true;
}

} // namespace option::serialize

namespace option {

namespace {

// Used to fill a constexpr table, so the name lookup has to work at compile time. A double holds
// every 16-bit kind exactly.
constexpr field::Choice Offered(std::uint16_t kind)
{
   return {GetSerialDeviceName(kind), static_cast<double>(kind)};
}

// The device kinds a port may carry, in the order offered; the devices
// build themselves at start, so a change restarts the program.
constexpr field::Choice SerialDevices[] = {
   Offered(0),  Offered(1),  Offered(2),   Offered(3),   Offered(111), Offered(10),  Offered(11),  Offered(12),
   Offered(50), Offered(60), Offered(100), Offered(101), Offered(110), Offered(150), Offered(200), Offered(201),
};
// The line speeds any device offers; 0 is automatic.
constexpr field::Choice SerialSpeeds[] = {{"Automatic", 0}, {"4800", 4800},   {"9600", 9600},    {"19200", 19200},
                                          {"38400", 38400}, {"57600", 57600}, {"115200", 115200}};

template <std::size_t Port>
constexpr field::Info SerialDeviceField(std::string_view name, std::string_view title)
{
   return field::Element<&SerialPort::devices, Port>(
      {.name = name, .title = title, .editor = field::Editor::Choice, .choices = SerialDevices, .flags = field::Restart});
}

template <std::size_t Port>
constexpr field::Info SerialSpeedField(std::string_view name, std::string_view title)
{
   return field::Element<&SerialPort::baudRates, Port>(
      {.name = name, .title = title, .editor = field::Editor::Choice, .choices = SerialSpeeds, .flags = field::Restart});
}

// The template number is the array index, one less than the port number in the title: port 4 is
// entry 3. Entries 4 to 7 have no field.
constexpr field::Info SerialPortFields[] = {
   SerialDeviceField<0>("device1", "Port 1 (Service)"),     SerialSpeedField<0>("speed1", "Port 1 speed"),
   SerialDeviceField<1>("device2", "Port 2 (ADSB)"),        SerialSpeedField<1>("speed2", "Port 2 speed"),
   SerialDeviceField<2>("device3", "Port 3 (Radio)"),       SerialSpeedField<2>("speed3", "Port 3 speed"),
   SerialDeviceField<3>("device4", "Port 4 (Transponder)"), SerialSpeedField<3>("speed4", "Port 4 speed"),
};

} // namespace

const field::Block& SerialPort::Fields()
{
   static const field::Block block{key::SerialPort, "SerialPort", SerialPortFields, &field::Make<SerialPort>,
                                   &field::MakeSerializer<serialize::SerialPort>};
   return block;
}

} // namespace option
