#pragma once

#include "can/Id.h"
#include "logger/export/Log2ExportLoop.h"
#include "logger/logbook/Log2Logbook.h"
#include "mapdata/geo/FlatEarth.h"

#include <array>
#include <cstdint>
#include <vector>

// The statistics of one logbook entry over the grid of whole seconds:
// distance flown, maxima and minima. Values in the units of the CAN id
// table (rad, m/s, m, m/s^2, degC, l).
namespace logger2::exprt {

struct StatKey
{
   std::uint8_t slot;
   can::Id id;
};

extern const std::array<StatKey, 6> g_aStatFIK; // flight keys
extern const std::array<StatKey, 5> g_aStatEIK; // engine keys
inline constexpr unsigned StatCylinders = 12;

class CollectStatistics
{
public:
   CollectStatistics(const LogbookEntry& entry, const base::TimeSeriesTable& table);

   // False, with the start values kept, when a flight key is missing.
   bool Process();
   void UpdateStatistics(const std::vector<BoolVal>& values, const std::array<std::size_t, 5>& enginePositions,
                         const std::vector<std::size_t>& cylinderPositions);

   // m/s over the flights, 0 for 120 s of flight or less.
   float GetAvgGS() const;
   // l/s over the engine runs, 0 for 120 s of engine time or less.
   float GetAvgFuelFlow() const;
   const LogbookEntry& GetEntry() const noexcept { return *m_entry; }

   double distance = 0.0;
   float maxIAS = 0.0f;
   float maxGS = 0.0f;
   float minAltitude = 0.0f;
   float maxAltitude = 0.0f;
   float minAccZ = 9.81f;
   float maxAccZ = 9.81f;
   float maxRPM = 0.0f;
   float maxRotorRPM = 0.0f;
   float maxOilTemperature = 0.0f;
   float maxCoolantTemperature = 0.0f;
   float maxFuelUsed = 0.0f;
   float maxCHT = 0.0f;

private:
   const LogbookEntry* m_entry;
   const base::TimeSeriesTable* m_table;
   // The last airborne position; 0, 0: none yet.
   map::FlatEarth m_last;
};

} // namespace logger2::exprt
