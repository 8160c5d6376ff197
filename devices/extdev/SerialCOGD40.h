#pragma once

#include "devices/extdev/AbstractDevice.h"
#include "devices/nmea/Processor.h"
#include "devices/serial/AbstractBus.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace vazu {
class AbstractSender;
}

namespace vazu::extdev {

// The FDS GD-40 carbon-monoxide sensor at 9600 bit/s: sentences
// "$PCOG452C" + a record letter, without field separators: 'O' the CO level
// (ppm, CAN 1519), 'P' the cabin pressure altitude (feet, sent in metres
// rounded to 10 m as CAN 1202), 'T' the cabin temperature (degrees Celsius,
// CAN 1200). An 'O' record with the status '1' (the sensor's fault) stops
// every value until a record with another status. Device thread.
class SerialCOGD40 : public AbstractDevice
{
public:
   static constexpr std::uint32_t AliveMs = 3000;
   static constexpr std::string_view Head = "$PCOG452C";
   // Where the 'O' record carries its status.
   static constexpr std::size_t StatusAt = 12;

   SerialCOGD40(std::unique_ptr<serial::AbstractBus> bus, AbstractSender& sender);

   bool IsAlive() const override;
   void Process() override;
   // A whole sentence from '$' (no line end): true when taken.
   bool Take(std::string_view sentence);
   bool IsFaulted() const noexcept { return m_faulted; }

private:
   std::unique_ptr<serial::AbstractBus> m_bus;
   AbstractSender& m_sender;
   nmea::Processor m_processor;
   bool m_faulted = false;
   std::atomic<std::uint32_t> m_lastReceiveMs; // read by the GUI thread
};

} // namespace vazu::extdev
