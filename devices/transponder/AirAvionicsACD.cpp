/*
 * Keeps the squawk pair and the time of the last status for a unit whose port is read elsewhere,
 * and queues set commands until SendCommands runs them on the device thread.
 */
#include "devices/transponder/AirAvionicsACD.h"

#include "devices/nmea/Fields.h"
#include "devices/serial/WriteText.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::transponder {

namespace {
constexpr std::uint32_t AcdXpdrNotAliveAgeMs = 60000;
}

// Dating the last status 60 s back, beyond the 6 s of AliveMs, keeps IsAlive false until a first
// status arrives.
AirAvionicsACD::AirAvionicsACD(serial::AbstractBus* bus)
   : ITransponder(bus), m_lastStatusMs(common::GetTime() - AcdXpdrNotAliveAgeMs)
{
}

void AirAvionicsACD::ParseStatus(const nmea::Fields& fields)
{
   const auto code = static_cast<std::uint16_t>(fields.GetUInt(2));
   SetSquawks({code, code});
   m_lastStatusMs = common::GetTime();
}

bool AirAvionicsACD::IsAlive() const
{
   return common::MsSince(m_lastStatusMs, common::GetTime()) < AliveMs;
}

void AirAvionicsACD::SetStandby(std::uint16_t squawk)
{
   TARVO_LOG(devices, "AirAvionicsACD: SetStandby {}", squawk);
   if (!IsValidSquawk(squawk)) {
      return;
   }
   Post([this, squawk] { serial::WriteText(m_bus, MakeCodeSentence("$PAAVC,S,XPDR,SQUAWK,", squawk)); });
}

void AirAvionicsACD::Swap()
{
   TARVO_LOG(devices, "ACD TRX: Swap");
}

} // namespace vazu::transponder
