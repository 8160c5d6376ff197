#pragma once

#include "can/service/Error.h"
#include "devices/model/Constellations.h"

#include <cstdint>

namespace unitsim {

class UnitResponders;

// The sky the simulated GNSS sees: eight GPS and four Galileo satellites,
// nine of them in the fix (as the unit's GNSS status says), no GLONASS.
nmea::ConstellationData MakeSimConstellation(nmea::IdGNSS system);

// Sends the constellation of a system as the displays pass theirs on:
// broadcast 8 indexed by the system. A unit's broadcast sender carries one
// transfer at a time (Busy while one is under way), so the systems take
// turns: ConstellationBroadcaster sends the next every PeriodMs, and a
// display, which shows a system for 10 s after its last broadcast, keeps
// both.
can::service::Error BroadcastConstellation(UnitResponders& unit, nmea::IdGNSS system);

class ConstellationBroadcaster
{
public:
   static constexpr std::uint32_t PeriodMs = 1000;
   // Sends what is due at timeMs (a refused one is tried again next time).
   void Tick(std::uint32_t timeMs, UnitResponders& unit);

private:
   std::size_t m_next = 0;
   std::uint32_t m_dueMs = 0;
};

} // namespace unitsim
