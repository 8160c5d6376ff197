/*
 * Runs an external NMEA navigator on its own port and offers its active waypoint, route and radio
 * frequency to a caller. Each pass reads sentences through the base and then checks the line
 * speed. The result of that check gates the availability queries, so old parser data is not
 * offered once the device falls silent.
 */
#include "devices/gnss/ExtendedReceiverNMEA.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::gnss {

// The base binds to the port before ownership moves into m_port; the object itself stays where it
// is.
ExtendedReceiverNMEA::ExtendedReceiverNMEA(std::unique_ptr<serial::AbstractBus> port)
   : ReceiverNMEA(std::make_unique<nmea::ParserExtended>(), *port),
     m_port(std::move(port)),
     m_lastCheckMs(common::GetTime())
{
}

const nmea::ParserExtended& ExtendedReceiverNMEA::GetExtendedParser() const noexcept
{
   // The cast holds because the constructor gives the base a ParserExtended.
   return static_cast<const nmea::ParserExtended&>(GetParser());
}

void ExtendedReceiverNMEA::Process()
{
   ReceiverNMEA::Process();
   CheckBaudrate();
}

void ExtendedReceiverNMEA::CheckBaudrate()
{
   const std::uint32_t now = common::GetTime();
   if (common::MsSince(m_lastCheckMs, now) < BaudCheckMs) {
      return;
   }
   // Set to now, not advanced by the period, so a late pass starts a full window.
   m_lastCheckMs = now;
   const bool alive = TakeMessageCount() > 3;
   m_alive = alive;
   if (alive) {
      return;
   }
   // The first step leads to 19200; 9600 comes round again after 115200.
   m_baudIndex = (m_baudIndex + 1) % Baudrates.size();
   const std::uint32_t wanted = Baudrates[m_baudIndex];
   TARVO_LOG(devices, "NMEA receiver to {} bauds.", wanted);
   // A refused speed is not recorded, but the index has moved on, so the next failed window tries
   // the one after.
   if (m_port->SetSpeed(wanted)) {
      m_speedSet = wanted;
   }
   DiscardInput();
}

bool ExtendedReceiverNMEA::IsDirectToAvailable() const
{
   return IsAlive() && GetExtendedParser().GetDirectTo().IsValid();
}

std::optional<navigation::Waypoint> ExtendedReceiverNMEA::GetDirectToIfDifferent(
   const navigation::Waypoint& current) const
{
   if (!IsDirectToAvailable()) {
      return std::nullopt;
   }
   return GetExtendedParser().GetDirectTo().GetWaypointIfDifferent(current);
}

bool ExtendedReceiverNMEA::IsRouteAvailable(nmea::RTEMode mode) const
{
   // Only a multi-point route counts as available.
   return IsAlive() && GetExtendedParser().GetRoute(mode).GetMode() == navigation::Route::Mode::MultiPoint;
}

std::optional<navigation::Route> ExtendedReceiverNMEA::GetRouteIfDifferent(nmea::RTEMode mode,
                                                                           const navigation::Route& current) const
{
   if (!IsRouteAvailable(mode)) {
      return std::nullopt;
   }
   return GetExtendedParser().GetRoute(mode).GetRouteIfDifferent(current);
}

bool ExtendedReceiverNMEA::IsNewRadioFrequency(float currentMHz) const
{
   if (!IsAlive()) {
      return false;
   }
   const nmea::helper::RadioFrequency::Value f = GetRadioFrequency();
   // The value must differ from the current one and be under 1500 ms old: 121.5 received 1400 ms
   // ago is new against 118.0, at 1500 ms it no longer is.
   return f.mhz != currentMHz && common::MsSince(f.ms, common::GetTime()) < FrequencyMs;
}

nmea::helper::RadioFrequency::Value ExtendedReceiverNMEA::GetRadioFrequency() const
{
   return GetExtendedParser().GetFrequency().Get();
}

} // namespace vazu::gnss
