/*
 * Keeps the latest broadcast of each alert zone, found by its id, and drops zones that are no
 * longer repeated. The mutex guards the list and the time of the last expiry pass.
 */
#include "devices/model/traffic/Zones.h"

#include "devices/model/flarm/Blob.h"
#include "devices/model/traffic/Expiry.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <algorithm>

namespace vazu::traffic {

Zones::Zones() : m_lastCheckMs(common::GetTime()) {}

bool Zones::Update(std::span<const std::uint8_t> blob)
{
   // An unreadable BLOB is no zone: nothing at 0 degrees, 0 degrees.
   const std::optional<flarm::AO> ao = flarm::fbs::MakeAO(blob);
   if (!ao) {
      return false;
   }
   const Item item{*ao, common::GetTime()};
   std::lock_guard lock(m_mutex);
   const auto found = std::find_if(m_items.begin(), m_items.end(),
                                   [&](const Item& i) { return i.ao.GetZoneId() == ao->GetZoneId(); });
   if (found != m_items.end()) {
      *found = item;
      return true;
   }
   // Tested after the search, so a full list still refreshes the zones it holds.
   if (m_items.size() >= MaxZones) {
      TARVO_WARN(devices, "Flarm zone {:06X} dropped: {} zones are listed", ao->GetZoneId(), MaxZones);
      return false;
   }
   m_items.push_back(item);
   return true;
}

void Zones::RemoveOnTimeout()
{
   std::lock_guard lock(m_mutex);
   // Passes are more than CheckPeriodMs apart, so a zone can outlast MaxAgeMs until the next one
   // is due.
   RemoveExpired(m_items, m_lastCheckMs, CheckPeriodMs, MaxAgeMs);
}

// The copy lets the caller go through the zones without holding the lock.
std::vector<Zones::Item> Zones::GetVectorCopy() const
{
   std::lock_guard lock(m_mutex);
   return m_items;
}

} // namespace vazu::traffic
