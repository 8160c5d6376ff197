/*
 * Builds a fixed satellite picture for GPS or Galileo and sends it as an indexed broadcast through
 * a unit's responders. Make turns a constant table into ConstellationData, MakeSimConstellation
 * picks the table, and the broadcaster's Tick alternates between the two systems. The picture
 * depends on neither the flight state nor the time.
 */
#include "tools/unitsim/SimConstellation.h"

#include "can/service/broadcast/Sender.h"
#include "tools/unitsim/responders/UnitResponders.h"

#include <array>

namespace unitsim {

namespace {

struct SimSatellite
{
   unsigned id;
   unsigned elevation; // degrees
   unsigned azimuth;   // degrees
   unsigned snr;       // dB
   // Six are set for GPS and three for Galileo, which makes the 9 that AirDataUnit puts into
   // GnssStatus; change them together.
   bool used;
};

constexpr std::array GpsSky{
   SimSatellite{2, 71, 40, 45, true},   SimSatellite{5, 48, 112, 42, true},  SimSatellite{12, 33, 205, 38, true},
   SimSatellite{15, 22, 290, 35, true}, SimSatellite{20, 57, 318, 44, true}, SimSatellite{25, 15, 160, 31, true},
   SimSatellite{29, 8, 75, 24, false},  SimSatellite{31, 4, 250, 0, false},
};
constexpr std::array GalileoSky{
   SimSatellite{3, 62, 135, 43, true},
   SimSatellite{11, 39, 20, 40, true},
   SimSatellite{24, 27, 230, 37, true},
   SimSatellite{30, 11, 340, 28, false},
};

template <std::size_t N>
nmea::ConstellationData Make(const std::array<SimSatellite, N>& sky)
{
   nmea::ConstellationData data;
   data.pdop = nmea::ConstellationData::PackDOP(1.6f);
   data.hdop = nmea::ConstellationData::PackDOP(0.9f);
   data.vdop = nmea::ConstellationData::PackDOP(1.3f);
   std::size_t used = 0;
   for (std::size_t i = 0; i < N; ++i) {
      nmea::SatellitePosition s = nmea::SatellitePosition::Make(sky[i].id, sky[i].elevation, sky[i].azimuth,
                                                                sky[i].snr);
      if (sky[i].used) {
         s.SetUsed();
         // The used list is packed without gaps, while satellites keeps the table's order: in
         // GalileoSky ids 3, 11 and 24 fill used[0] to used[2], and 30 appears in satellites[3]
         // only.
         data.used[used++] = s.GetId();
      }
      data.satellites[i] = s;
   }
   data.count = static_cast<std::uint8_t>(N);
   return data;
}

} // namespace

nmea::ConstellationData MakeSimConstellation(nmea::IdGNSS system)
{
   switch (system) {
   case nmea::IdGNSS::GPS: return Make(GpsSky);
   case nmea::IdGNSS::Galileo: return Make(GalileoSky);
   case nmea::IdGNSS::GLONASS: break;
   }
   return {};
}

can::service::Error BroadcastConstellation(UnitResponders& unit, nmea::IdGNSS system)
{
   using can::service::broadcast::DId;
   using can::service::broadcast::Dii;
   std::array<std::uint8_t, 256> buffer{};
   const std::span<std::uint8_t> payload = nmea::fbs::MakeBLOB(buffer, MakeSimConstellation(system));
   const Dii dii = Dii::MakeSmall(static_cast<std::uint32_t>(DId::Constellation), static_cast<std::uint32_t>(system));
   return unit.Broadcast(dii, payload);
}

void ConstellationBroadcaster::Tick(std::uint32_t timeMs, UnitResponders& unit)
{
   constexpr std::array Systems{nmea::IdGNSS::GPS, nmea::IdGNSS::Galileo};
   // The signed difference survives the wrap of the 32-bit clock: with m_dueMs 0xFFFFFFFB and
   // timeMs 5 it is 10, so the sending is due.
   if (static_cast<std::int32_t>(timeMs - m_dueMs) < 0) {
      return;
   }
   // A refusal leaves both members alone, so the next call retries the same system. After a
   // success each system comes round about every 2 s.
   if (BroadcastConstellation(unit, Systems[m_next]) == can::service::Error::Success) {
      m_next = (m_next + 1) % Systems.size();
      m_dueMs = timeMs + PeriodMs;
   }
}

} // namespace unitsim
