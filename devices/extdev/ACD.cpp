/*
 * Each Process call first lets the radio and the transponder send, then drains the bus until a
 * read brings no bytes. The bytes go singly through the NMEA processor, and each finished sentence
 * passes to Parse, which routes it by its first two fields. Both parts share the one bus.
 */
#include "devices/extdev/ACD.h"

#include "foundation/log/Log.h"

namespace vazu::extdev {

namespace {
constexpr std::size_t AcdReadSize = 128;
}

// The parts take a raw pointer from m_bus, so m_bus must stay declared before them.
ACD::ACD(std::unique_ptr<serial::AbstractBus> bus)
   : m_bus(std::move(bus)), m_radio(m_bus.get()), m_transponder(m_bus.get())
{
}

void ACD::Process()
{
   m_radio.SendCommands();
   m_transponder.SendCommands();
   std::uint8_t bytes[AcdReadSize];
   int n = 0;
   while ((n = m_bus->Read(bytes)) > 0) {
      for (int i = 0; i < n; ++i) {
         if (m_processor.Process(static_cast<char>(bytes[i]))) {
            Parse(m_processor.GetFields());
         }
      }
   }
}

void ACD::Parse(const nmea::Fields& fields)
{
   const std::string_view address = fields.GetField(0);
   // Both addresses handled below are six characters long, counting the '$'.
   if (address.size() != 6) {
      return;
   }
   if (address == "$PAAVS") {
      const std::string_view part = fields.GetField(1);
      if (part == "COM") {
         m_radio.ParseStatus(fields);
      } else if (part == "XPDR") {
         m_transponder.ParseStatus(fields);
      }
   } else if (address == "$PAAVE") {
      TARVO_WARN(devices, "ACD Error  : {}", fields.GetField(1));
      TARVO_WARN(devices, "   Severity: {}", fields.GetField(2));
      TARVO_WARN(devices, "   Code    : {}", fields.GetField(3));
      if (!fields.GetField(4).empty()) {
         TARVO_WARN(devices, "   Msg     : {}", fields.GetField(4));
      }
   }
}

} // namespace vazu::extdev
