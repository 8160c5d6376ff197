#pragma once

#include "devices/nmea/Processor.h"
#include "devices/transponder/Transponder.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace nmea {
class Fields;
}

namespace vazu::transponder {

// The acknowledgement codes of the TRT800 ("$FAVACK,<code>").
enum class FAV_ERROR_CODE : char
{
   NoError = '0',
   WrongData = '1',
   InternalError = '2',
   WrongChecksum = '3',
   Reserved = '4',
   TemporarilyNotAvailable = '5',
};
// The text of a code; null for a character outside '0' to '5'.
const char* GetAckText(char code) noexcept;

// A TRT800 transponder: NMEA sentences with the address "FAV...". The
// display asks for the status every 3 s; the status "FAVTSA" reports both
// codes. Device thread, apart from the commands (see ITransponder).
class TRT800 : public ITransponder
{
public:
   static constexpr std::uint32_t AliveMs = 6000;
   static constexpr std::uint32_t RequestMs = 3000;

   explicit TRT800(serial::AbstractBus* bus);

   bool IsAlive() const override;
   // A code with a place above 7 sends nothing.
   void SetStandby(std::uint16_t squawk) override;
   void Swap() override;
   void Ident();

   void Process();
   void ProcessByte(char c);
   void ParseStatus(const nmea::Fields& fields);
   void ParseAcknowledge(const nmea::Fields& fields);
   void RequestStatus();

private:
   void Send(std::string_view text);

   nmea::Processor m_processor;
   std::uint32_t m_lastRequestMs;
   std::atomic<std::uint32_t> m_lastStatusMs; // read by the GUI thread
};

} // namespace vazu::transponder
