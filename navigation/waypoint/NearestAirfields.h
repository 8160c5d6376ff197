#pragma once

#include "navigation/waypoint/HashContainer.h"

#include <optional>

namespace option {
struct Aircraft;
}

namespace vazu::waypoint {

// The airfields nearest the aircraft within gliding reach (at least 30 km),
// nearest first, refreshed once a second. The list holds the search result
// it came from, so its entries stay valid until it is replaced even when
// the user waypoints change; Refresh after such a change drops a removed
// one at once. GUI thread only.
class NearestAirfields
{
public:
   static constexpr std::size_t MaxCount = 6;
   static constexpr float MinRadius = 30000.0f; // m

   // The search radius for the glide ratio (0: no reach rule), the reserve
   // altitude and the aircraft's altitude, metres.
   static float GetRadius(float glideRatio, float reserveAltitude, float altitude) noexcept;

   void Update(const HashContainer& database, const option::Aircraft& aircraft, const map::Coordinate3D& position);
   // Searches again around the last position (after the database changed);
   // nothing before the first Update.
   void Refresh(const HashContainer& database);

   // The entry at the index; null for an index outside the list.
   const AbstractWaypoint* GetAirfield(int index) const noexcept;
   // The entry with its distance and bearing at the last search; null as
   // GetAirfield.
   const HashContainer::SearchResult* GetEntry(int index) const noexcept;
   std::size_t GetCount() const noexcept { return m_count; }

private:
   struct Inputs
   {
      float glideRatio = 0;
      float reserveAltitude = 0;
      map::Coordinate3D position;
   };
   void Search(const HashContainer& database, const Inputs& inputs);

   HashContainer::SearchResults m_hits;
   std::size_t m_count = 0;
   std::optional<Inputs> m_last;
};

} // namespace vazu::waypoint
