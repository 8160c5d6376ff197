#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace vazu::traffic {

// Call signs seen lately and the time of the last "new traffic" event: a
// call sign not seen for the aircraft-id time-out is new again, and a new
// one moves the event time only when the last event is older than the
// caller's window.
class ReportEvent
{
public:
   static constexpr std::uint32_t InitialAgeMs = 600000;

   ReportEvent();

   // Refreshes a known call sign (false); adds an unknown one when insert is
   // set (true).
   bool UpdateMap(const std::string& callSign, bool insert);
   // UpdateMap with insert = qualifies; an inserted call sign moves the
   // event time to now when the last event is older than windowMs.
   bool Update(const std::string& callSign, bool qualifies, std::uint32_t windowMs);
   // Drops the call signs last seen more than ageMs ago.
   void Forget(std::uint32_t ageMs);

   std::uint32_t GetEventTime() const noexcept { return m_eventMs; }
   std::size_t GetSize() const noexcept { return m_seen.size(); }

private:
   std::unordered_map<std::string, std::uint32_t> m_seen;
   std::uint32_t m_eventMs;
};

} // namespace vazu::traffic
