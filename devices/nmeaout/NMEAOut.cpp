/*
 * Turns the current GNSS data and the pressure altitude into text sentences, paced by the clock
 * and not by the caller. NMEAOutDevice::Process calls Transmit on each pass; once a step is due,
 * Transmit picks a slot from the step counter and hands over to that slot's method, which builds
 * the text and passes it to Send. Without a valid fix the three GNSS slots send fixed empty
 * sentences, while the altitude slot stays silent on an old value. Until EnableFor has run, no
 * slot is enabled.
 */
#include "devices/nmeaout/NMEAOut.h"

#include "can/DirectNOD.h"
#include "devices/model/Constellations.h"
#include "devices/model/Gnss.h"
#include "devices/nmea/Builder.h"
#include "foundation/text/Format.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"

#include <cmath>
#include <span>

namespace vazu::extdev {

namespace {
// Whole sentences with checksum and line end, sent as they stand: a change to the text needs a new
// checksum.
constexpr std::string_view OutEmptyRMC = "$GPRMC,,V,,,,,,,,,*31\r\n";
constexpr std::string_view OutEmptyGGA = "$GPGGA,,,,,,0,,,,,,,,*66\r\n";
constexpr std::string_view OutEmptyGSA = "$GPGSA,A,0,,,,,,,,,,,,,99.9,99.9,99.9*08\r\n";
constexpr std::size_t OutDropSize = 4;
} // namespace

NMEAOut::NMEAOut(const can::DirectNOD& store, const gnss::GNSS& gnss, const nmea::Constellations& constellations)
   : m_store(store), m_gnss(gnss), m_constellations(constellations), m_lastStepMs(common::GetTime())
{
}

void NMEAOut::EnableFor(Device kind) noexcept
{
   // Clearing first makes a second call replace the selection; an unlisted kind leaves all slots
   // off.
   m_enabled = {};
   switch (kind) {
   // The cases run from the richest kind to the poorest, so a sentence added to one also goes out
   // for the kinds above it.
   case Device::NMEAOutAltitude: m_enabled[Altitude] = true; [[fallthrough]];
   case Device::NMEAOut:
      m_enabled[GGA] = true;
      m_enabled[GSA] = true;
      [[fallthrough]];
   case Device::KTX2: m_enabled[RMC] = true; break;
   default: break;
   }
}

bool NMEAOut::Send(std::string_view text)
{
   const int n = GetBus().Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
   return n == static_cast<int>(text.size());
}

void NMEAOut::Transmit()
{
   const std::uint32_t now = common::GetTime();
   if (common::MsSince(m_lastStepMs, now) < StepMs) {
      return;
   }
   // Set to now, not advanced by StepMs: a call 900 ms late gives one step, not a burst of three.
   m_lastStepMs = now;
   ++m_step;
   // Disabled slots are counted too, which keeps the one-second period of the enabled ones. The
   // counter is raised before use, so GGA (1) comes first.
   const auto slot = static_cast<Slot>(m_step % 4);
   if (!m_enabled[slot]) {
      return;
   }
   const bool valid = m_gnss.GetActiveCopy().IsValid();
   switch (slot) {
   case RMC: TransmitRMC(valid); break;
   case GGA: TransmitGGA(valid); break;
   case GSA: TransmitGSA(valid); break;
   case Altitude: TransmitAltitude(); break;
   }
}

void NMEAOut::TransmitRMC(bool valid)
{
   if (!valid) {
      Send(OutEmptyRMC);
      return;
   }
   const gnss::Bank bank = m_gnss.GetActiveCopy();
   const float declination = m_store.Get(can::Id::MagneticDeclination).value.AsFloat();
   const map::Coordinate3D& c = bank.GetCoordinate();
   Send(nmea::builder::CreateRMC(bank.GetTimeOfDay().value, bank.GetDate().value, c.longitude, c.latitude,
                                 bank.GetGroundSpeed().value, bank.GetTrack().value, static_cast<int>(bank.GetFix()),
                                 declination));
}

void NMEAOut::TransmitGGA(bool valid)
{
   if (!valid) {
      Send(OutEmptyGGA);
      return;
   }
   const gnss::Bank bank = m_gnss.GetActiveCopy();
   const nmea::Constellation gps = m_constellations.Get(nmea::IdGNSS::GPS).constellation;
   const map::Coordinate3D& c = bank.GetCoordinate();
   // The constellation holds its dilution values in tenths: an hdop of 12 is sent as 1.2.
   Send(nmea::builder::CreateGGA(bank.GetTimeOfDay().value, c.longitude, c.latitude, static_cast<int>(bank.GetFix()),
                                 static_cast<int>(bank.GetSatellites()), gps.hdop * 0.1f, c.altitude));
}

void NMEAOut::TransmitGSA(bool valid)
{
   if (!valid) {
      Send(OutEmptyGSA);
      return;
   }
   const gnss::Bank bank = m_gnss.GetActiveCopy();
   const nmea::Constellation gps = m_constellations.Get(nmea::IdGNSS::GPS).constellation;
   Send(nmea::builder::CreateGSA(static_cast<unsigned char>(bank.GetFix()), gps.used, gps.pdop * 0.1f, gps.hdop * 0.1f,
                                 gps.vdop * 0.1f));
}

std::string NMEAOut::MakeAltitude(float metres)
{
   // Adding 0.5 and flooring rounds negative heights properly too: -3.7 m is -12.14 ft, then
   // -11.64, floored to -12, where a plain cast would give -11.
   const auto feet = static_cast<std::int64_t>(std::floor(metres * 3.28084f + 0.5f));
   // The sign goes before the zeros: -12 ft is "ALT -0012".
   return "ALT " + common::FormatIntWithLeadingZeros(feet, 5) + "\r";
}

void NMEAOut::TransmitAltitude()
{
   const can::StampedRegister altitude = m_store.Get(can::Id::PressureAltitude);
   if (!common::IsFresh(altitude.GetAge())) {
      return;
   }
   Send(MakeAltitude(altitude.value.AsFloat()));
}

NMEAOutDevice::NMEAOutDevice(std::unique_ptr<serial::AbstractBus> bus, Device kind, const can::DirectNOD& store,
                             const gnss::GNSS& gnss, const nmea::Constellations& constellations)
   : NMEAOut(store, gnss, constellations), m_bus(std::move(bus))
{
   EnableFor(kind);
}

void NMEAOutDevice::Process()
{
   Transmit();
   std::uint8_t drop[OutDropSize];
   m_bus->Read(drop);
}

} // namespace vazu::extdev
