#pragma once

#include "devices/radio/Radio.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace nmea {
class Fields;
}

namespace vazu::radio {

// The COM part of an Air Avionics AC-1 / ACD unit. The ACD reader owns the
// port, assembles its "$PAAV" sentences and hands each COM status here;
// the commands go to the same port from the reader's Process.
class AC_1 : public Radio
{
public:
   static constexpr std::uint32_t AliveMs = 5000;

   explicit AC_1(serial::AbstractBus* bus);

   // A status "PAAVS,COM,...": field 2 active, field 3 standby, in kHz. A
   // status with a frequency outside the COM band is ignored whole.
   void ParseStatus(const nmea::Fields& fields);
   bool IsAlive() const override;
   void SetStandby(const Frequency& frequency) override;
   void Swap() override;
   // Device thread: sends the queued commands.
   void SendCommands() { RunCommands(); }

   static std::string MakeStandbySentence(float mhz);

private:
   void Send(std::string_view text);

   std::atomic<std::uint32_t> m_lastStatusMs; // read by the GUI thread
};

} // namespace vazu::radio
