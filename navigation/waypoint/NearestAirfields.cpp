/*
 * Turns the aircraft's glide data and position into a search radius, runs a distance-sorted
 * airfield search and exposes its first entries. Update stores its inputs so that Refresh can
 * repeat the search against a changed database.
 */
#include "navigation/waypoint/NearestAirfields.h"

#include "options/OptionAircraft.h"

#include <algorithm>

namespace vazu::waypoint {

float NearestAirfields::GetRadius(float glideRatio, float reserveAltitude, float altitude) noexcept
{
   // With ratio 30, reserve 300 m and altitude 2000 m the reach is 1700 * 30 = 51000 m; at 800 m
   // it would be 15000 m, so MinRadius applies.
   if (glideRatio > 0 && altitude > reserveAltitude) {
      return std::max((altitude - reserveAltitude) * glideRatio, MinRadius);
   }
   return MinRadius;
}

void NearestAirfields::Update(const HashContainer& database, const option::Aircraft& aircraft,
                              const map::Coordinate3D& position)
{
   const Inputs inputs{aircraft.glideRatio, aircraft.reserveAltitude, position};
   m_last = inputs;
   Search(database, inputs);
}

void NearestAirfields::Refresh(const HashContainer& database)
{
   if (m_last) {
      Search(database, *m_last);
   }
}

void NearestAirfields::Search(const HashContainer& database, const Inputs& inputs)
{
   const float radius = GetRadius(inputs.glideRatio, inputs.reserveAltitude, inputs.position.altitude);
   m_hits = database.Search(inputs.position, radius, {}, class_type::Airfield, HashContainer::SortType::Distance,
                            nullptr, true);
   // The hits are sorted, so capping the count keeps the nearest; the rest stay in m_hits but
   // cannot be reached by index.
   m_count = std::min(m_hits.size(), MaxCount);
}

const AbstractWaypoint* NearestAirfields::GetAirfield(int index) const noexcept
{
   const HashContainer::SearchResult* entry = GetEntry(index);
   return entry != nullptr ? entry->waypoint : nullptr;
}

const HashContainer::SearchResult* NearestAirfields::GetEntry(int index) const noexcept
{
   if (index < 0 || static_cast<std::size_t>(index) >= m_count) {
      return nullptr;
   }
   return &m_hits[static_cast<std::size_t>(index)];
}

} // namespace vazu::waypoint
