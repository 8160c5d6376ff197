/*
 * Remembers when each call sign was last seen and when a new one last counted as an event.
 */
#include "devices/model/traffic/ReportEvent.h"

#include "foundation/time/MonotonicClock.h"

namespace vazu::traffic {

// Starting ten minutes back lets the first call sign count for any shorter window.
ReportEvent::ReportEvent() : m_eventMs(common::GetTime() - InitialAgeMs) {}

bool ReportEvent::UpdateMap(const std::string& callSign, bool insert)
{
   const std::uint32_t now = common::GetTime();
   const auto found = m_seen.find(callSign);
   if (found != m_seen.end()) {
      found->second = now;
      return false;
   }
   if (!insert) {
      return false;
   }
   m_seen.emplace(callSign, now);
   return true;
}

bool ReportEvent::Update(const std::string& callSign, bool qualifies, std::uint32_t windowMs)
{
   const bool inserted = UpdateMap(callSign, qualifies);
   const std::uint32_t now = common::GetTime();
   // A call sign added inside the window is remembered without an event, and is known from then
   // on. With a 3000 ms window, one added 2000 ms after the last event leaves the time unchanged.
   if (inserted && common::MsSince(m_eventMs, now) > windowMs) {
      m_eventMs = now;
   }
   return inserted;
}

void ReportEvent::Forget(std::uint32_t ageMs)
{
   const std::uint32_t now = common::GetTime();
   std::erase_if(m_seen, [&](const auto& entry) { return common::MsSince(entry.second, now) > ageMs; });
}

} // namespace vazu::traffic
