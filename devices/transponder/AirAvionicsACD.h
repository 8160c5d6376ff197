#pragma once

#include "devices/transponder/Transponder.h"

#include <atomic>
#include <cstdint>

namespace nmea {
class Fields;
}

namespace vazu::transponder {

// The transponder part of an Air Avionics ACD unit. The ACD reader owns the
// port and hands each transponder status ("PAAVS,XPDR,...") here; the set
// command goes to the same port from the reader's Process. The unit has no
// swap: Swap sends nothing.
class AirAvionicsACD : public ITransponder
{
public:
   static constexpr std::uint32_t AliveMs = 6000;

   explicit AirAvionicsACD(serial::AbstractBus* bus);

   // Field 2 the code, taken as both active and standby.
   void ParseStatus(const nmea::Fields& fields);
   bool IsAlive() const override;
   void SetStandby(std::uint16_t squawk) override;
   void Swap() override;
   // Device thread: sends the queued commands.
   void SendCommands() { RunCommands(); }

private:
   std::atomic<std::uint32_t> m_lastStatusMs; // read by the GUI thread
};

} // namespace vazu::transponder
