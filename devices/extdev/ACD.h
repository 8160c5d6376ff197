#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/nmea/Processor.h"
#include "devices/radio/AC_1.h"
#include "devices/serial/AbstractBus.h"
#include "devices/transponder/AirAvionicsACD.h"

#include <memory>

namespace vazu::extdev {

// The Air Avionics combined radio and transponder on one port: reads the
// "$PAAV" sentences, hands the COM and XPDR statuses to its two parts,
// prints the unit's error reports, and sends the parts' queued commands.
// Device thread. The parts report their own liveness; the device itself is
// never alive.
class ACD : public AbstractDevice
{
public:
   explicit ACD(std::unique_ptr<serial::AbstractBus> bus);

   bool IsAlive() const override { return false; }
   void Process() override;
   // One assembled sentence.
   void Parse(const nmea::Fields& fields);

   radio::AC_1& GetRadio() noexcept { return m_radio; }
   transponder::AirAvionicsACD& GetTransponder() noexcept { return m_transponder; }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   nmea::Processor m_processor;
   radio::AC_1 m_radio;
   transponder::AirAvionicsACD m_transponder;
};

} // namespace vazu::extdev
