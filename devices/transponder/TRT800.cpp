/*
 * Drives the transponder over its serial port from Process, which sends queued commands, drains
 * the received bytes and then asks for the status when it is due. Bytes build up in the NMEA
 * processor until a sentence is complete; a status then updates the codes and the alive time, an
 * acknowledgement is only logged. Commands from other threads are posted, so the port is written
 * by the device thread alone.
 */
#include "devices/transponder/TRT800.h"

#include "devices/nmea/Fields.h"
#include "devices/serial/WriteText.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::transponder {

namespace {
constexpr std::uint32_t TrtNotAliveAgeMs = 60000;
constexpr std::string_view TrtStatusRequest = "$FAVRSA*11\r\n";
constexpr std::string_view TrtSwap = "$FAVSSQ*00\r\n";
constexpr std::string_view TrtIdent = "$FAVIT*4C\r\n";
} // namespace

const char* GetAckText(char code) noexcept
{
   switch (static_cast<FAV_ERROR_CODE>(code)) {
   case FAV_ERROR_CODE::NoError: return "No error";
   case FAV_ERROR_CODE::WrongData: return "Wrong data";
   case FAV_ERROR_CODE::InternalError: return "Internal error";
   case FAV_ERROR_CODE::WrongChecksum: return "Wrong checksum";
   case FAV_ERROR_CODE::Reserved: return "Reserved";
   case FAV_ERROR_CODE::TemporarilyNotAvailable: return "Temporarily not available";
   }
   return nullptr;
}

// The first request goes out 3 s after construction, and the status time set 60 s back keeps
// IsAlive false until a reply comes.
TRT800::TRT800(serial::AbstractBus* bus)
   : ITransponder(bus), m_lastRequestMs(common::GetTime()), m_lastStatusMs(common::GetTime() - TrtNotAliveAgeMs)
{
}

bool TRT800::IsAlive() const
{
   return common::MsSince(m_lastStatusMs, common::GetTime()) < AliveMs;
}

void TRT800::Send(std::string_view text)
{
   serial::WriteText(m_bus, text);
}

void TRT800::SetStandby(std::uint16_t squawk)
{
   TARVO_LOG(devices, "TRT800: SetStandby {}", squawk);
   if (!IsValidSquawk(squawk)) {
      return;
   }
   // The code is captured by value because the command runs later, from RunCommands in Process.
   Post([this, squawk] { Send(MakeCodeSentence("$FAVSQP,", squawk)); });
}

void TRT800::Swap()
{
   TARVO_LOG(devices, "TRT800: Swap");
   Post([this] { Send(TrtSwap); });
}

void TRT800::Ident()
{
   Post([this] { Send(TrtIdent); });
}

void TRT800::RequestStatus()
{
   TARVO_DEBUG(devices, "Send status request");
   Send(TrtStatusRequest);
}

void TRT800::Process()
{
   RunCommands();
   std::uint8_t byte = 0;
   while (m_bus != nullptr && m_bus->Read(std::span(&byte, 1)) > 0) {
      ProcessByte(static_cast<char>(byte));
   }
   const std::uint32_t now = common::GetTime();
   // Whole milliseconds above 2999 mean a request from 3000 ms on.
   if (common::MsSince(m_lastRequestMs, now) > RequestMs - 1) {
      m_lastRequestMs = now;
      RequestStatus();
   }
}

void TRT800::ProcessByte(char c)
{
   if (!m_processor.Process(c)) {
      return;
   }
   const nmea::Fields& fields = m_processor.GetFields();
   if (fields.GetCount() < 2) {
      return;
   }
   // Dropping the first character leaves the bare address to compare. The field count includes the
   // address, so a status has five values after it.
   const std::string_view address = fields.GetField(0).substr(1);
   if (fields.GetCount() == 6 && address == "FAVTSA") {
      ParseStatus(fields);
   } else if (fields.GetCount() == 2 && address == "FAVACK") {
      ParseAcknowledge(fields);
   }
}

void TRT800::ParseStatus(const nmea::Fields& fields)
{
   // Field 4 is the active code and field 5 the standby one.
   SetSquawks({static_cast<std::uint16_t>(fields.GetUInt(4)), static_cast<std::uint16_t>(fields.GetUInt(5))});
   m_lastStatusMs = common::GetTime();
}

void TRT800::ParseAcknowledge(const nmea::Fields& fields)
{
   const char code = fields.GetChar(1);
   if (const char* text = GetAckText(code)) {
      TARVO_LOG(devices, "TRT800: ack - {}", text);
   } else {
      TARVO_WARN(devices, "TRT800: Uknown ack code: {}", code);
   }
}

} // namespace vazu::transponder
