/*
 * Reduces the log of one entry to a few figures in a single run over a time grid. Process finds
 * out which values the table holds and fixes the position of each in the sample vector;
 * UpdateStatistics reads the samples by those positions and widens the running extremes and the
 * distance. The averages are worked out on request from these results and the entry's own flight
 * and engine times, so they need a successful Process first.
 */
#include "logger/export/Log2Statistics.h"

#include <algorithm>

namespace logger2::exprt {

// The order matters: Process adds the keys in this order and UpdateStatistics reads them by fixed
// index, 0 for longitude up to 5 for vertical acceleration. Moving a line here means changing the
// indices there.
const std::array<StatKey, 6> g_aStatFIK = {{
   {0, can::Id::GnssLongitude},
   {1, can::Id::GnssLatitude},
   {2, can::Id::GnssGroundSpeed},
   {3, can::Id::IndicatedAirspeed},
   {4, can::Id::BaroCorrectedAltitude},
   {5, can::Id::AccZ},
}};

// The slot picks the matching pointer in engineMax in UpdateStatistics, so both must stay in step
// and slots must stay below 5.
const std::array<StatKey, 5> g_aStatEIK = {{
   {0, can::Id::EngineRPM},
   {1, can::Id::RotorRPM},
   {2, can::Id::OilTemperature},
   {3, can::Id::CoolantTemperature},
   {4, can::Id::FuelUsed}, // "Fuel used"
}};

namespace {

// Below this indicated airspeed (m/s) the aircraft is taken as on the ground.
constexpr float StatMinAirspeed = 8.0f;
// Averages need more than this many seconds of flight or engine time.
constexpr float StatMinAverageSecs = 120.0f;

} // namespace

// Only the addresses are kept, so the entry and the table must outlive this object.
CollectStatistics::CollectStatistics(const LogbookEntry& entry, const base::TimeSeriesTable& table)
   : m_entry(&entry), m_table(&table)
{
}

bool CollectStatistics::Process()
{
   std::vector<std::uint16_t> keys;
   for (const StatKey& k : g_aStatFIK) {
      const auto key = can::MakeValueKey(k.id, 0);
      if (!m_table->Contains(key)) {
         return false;
      }
      keys.push_back(key);
   }
   std::array<std::size_t, 5> engine{};
   // Engine values are optional. The flight keys already fill positions 0 to 5, so 0 is free to
   // mean "not in the table". Without RotorRPM, for example, the positions become 6, 0, 7, 8, 9.
   for (const StatKey& k : g_aStatEIK) {
      const auto key = can::MakeValueKey(k.id, 0);
      if (m_table->Contains(key)) {
         engine[k.slot] = keys.size();
         keys.push_back(key);
      }
   }
   std::vector<std::size_t> cylinders;
   for (unsigned n = 0; n < StatCylinders; ++n) {
      const auto key = can::MakeValueKey(can::Id::CHT, n);
      if (m_table->Contains(key)) {
         cylinders.push_back(keys.size());
         keys.push_back(key);
      }
   }
   RunTimeGrid(*m_table, keys,
               [&](const std::vector<BoolVal>& values, const Loop&) { UpdateStatistics(values, engine, cylinders); });
   return true;
}

void CollectStatistics::UpdateStatistics(const std::vector<BoolVal>& values,
                                         const std::array<std::size_t, 5>& enginePositions,
                                         const std::vector<std::size_t>& cylinderPositions)
{
   const BoolVal& lon = values[0];
   const BoolVal& lat = values[1];
   const BoolVal& ias = values[3];
   if (ias.valid) {
      maxIAS = std::max(maxIAS, ias.value);
      if (ias.value > StatMinAirspeed && lon.valid && lat.valid) {
         const map::Coordinate2D last = m_last.GetOrigin();
         // The distance is measured before the origin moves to the new position. Samples on the
         // ground or without a position leave the origin alone, so the next airborne one adds the
         // straight line across the gap.
         if (last.longitude != 0.0f || last.latitude != 0.0f) {
            distance += m_last.GetDistanceFromWGS(lon.value, lat.value);
         }
         m_last.SetOrigin(lon.value, lat.value);
      }
   }
   if (values[2].valid) {
      maxGS = std::max(maxGS, values[2].value);
   }
   if (const BoolVal& alt = values[4]; alt.valid && alt.value != 0.0f) {
      // Both limits at 0 mean that no altitude has been seen yet. The first one sets both;
      // otherwise the minimum would stay at 0.
      if (minAltitude == 0.0f && maxAltitude == 0.0f) {
         minAltitude = alt.value;
         maxAltitude = alt.value;
      } else {
         minAltitude = std::min(minAltitude, alt.value);
         maxAltitude = std::max(maxAltitude, alt.value);
      }
   }
   if (values[5].valid) {
      minAccZ = std::min(minAccZ, values[5].value);
      maxAccZ = std::max(maxAccZ, values[5].value);
   }
   float* const engineMax[5] = {&maxRPM, &maxRotorRPM, &maxOilTemperature, &maxCoolantTemperature, &maxFuelUsed};
   for (std::size_t slot = 0; slot < enginePositions.size(); ++slot) {
      const std::size_t at = enginePositions[slot];
      if (at != 0 && at < values.size() && values[at].valid) {
         *engineMax[slot] = std::max(*engineMax[slot], values[at].value);
      }
   }
   for (const std::size_t at : cylinderPositions) {
      if (at < values.size() && values[at].valid) {
         maxCHT = std::max(maxCHT, values[at].value);
      }
   }
}

float CollectStatistics::GetAvgGS() const
{
   const float secs = m_entry->GetTotalFlightTime();
   // The time limit also keeps a zero out of the division. For example, 60000 m in 1200 s give 50
   // m/s.
   return secs > StatMinAverageSecs ? static_cast<float>(distance / secs) : 0.0f;
}

float CollectStatistics::GetAvgFuelFlow() const
{
   const float secs = m_entry->GetTotalEngineTime();
   return secs > StatMinAverageSecs ? maxFuelUsed / secs : 0.0f;
}

} // namespace logger2::exprt
