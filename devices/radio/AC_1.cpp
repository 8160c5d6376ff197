/*
 * Turns COM status sentences into stored frequencies, and standby and swap commands into sentences
 * for the radio. An accepted status is also the only sign of life; commands are posted and written
 * later, when SendCommands runs them.
 */
#include "devices/radio/AC_1.h"

#include "devices/nmea/Builder.h"
#include "devices/nmea/Fields.h"
#include "devices/serial/WriteText.h"
#include "foundation/time/MonotonicClock.h"

namespace vazu::radio {

namespace {
constexpr std::uint32_t Ac1NotAliveAgeMs = 10000;
constexpr std::string_view Ac1Swap = "$PAAVX,COM,XCHN*02\r\n";
} // namespace

// Ten seconds back is beyond AliveMs, so the radio is not alive before its first status.
AC_1::AC_1(serial::AbstractBus* bus) : Radio(bus), m_lastStatusMs(common::GetTime() - Ac1NotAliveAgeMs) {}

void AC_1::ParseStatus(const nmea::Fields& fields)
{
   Frequencies both;
   both.active.mhz = fields.GetFloat(2) / 1000.0f;
   both.standby.mhz = fields.GetFloat(3) / 1000.0f;
   if (!IsInBand(both.active.mhz) || !IsInBand(both.standby.mhz)) {
      return;
   }
   SetFrequencies(both);
   m_lastStatusMs = common::GetTime();
}

bool AC_1::IsAlive() const
{
   return common::MsSince(m_lastStatusMs, common::GetTime()) < AliveMs;
}

std::string AC_1::MakeStandbySentence(float mhz)
{
   // Rounds, as a float just below 118005 would be cut to 118004.
   const auto khz = static_cast<unsigned>(mhz * 1000.0f + 0.5f);
   const std::string body = "$PAAVC,S,COM,CHN2," + std::to_string(khz) + "*";
   return body + nmea::builder::Sign(body);
}

void AC_1::Send(std::string_view text)
{
   serial::WriteText(m_bus, text);
}

void AC_1::SetStandby(const Frequency& frequency)
{
   const float mhz = frequency.mhz;
   // Captures a copy, because the caller's frequency may be gone when this runs.
   Post([this, mhz] { Send(MakeStandbySentence(mhz)); });
}

void AC_1::Swap()
{
   Post([this] { Send(Ac1Swap); });
}

} // namespace vazu::radio
