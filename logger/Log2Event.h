#pragma once

#include "foundation/time/DateTime.h"
#include "logger/Log2CircularPages.h"
#include "logger/Log2Page.h"

#include <cstdint>
#include <string>
#include <vector>

// Events read back along the chain of event pages: each event page's head
// points back to the event page before it, so the chain runs from the
// newest page back through the whole ring.
namespace logger2::base {

// One event, copied out of a page head.
class Event
{
public:
   Event() = default;
   // The absolute page index is position + pass x page count: it orders
   // events in time across passes of the ring.
   Event(std::uint32_t position, std::uint16_t pass, const Head& head, std::uint32_t pageCount, std::string pilot = {});

   std::uint32_t GetPageCount() const noexcept { return m_pageCount; }
   std::uint32_t GetAbsoluteIndex() const noexcept { return m_absIndex; }
   // The ring position of the page.
   std::uint32_t GetPosition() const noexcept { return m_pageCount == 0 ? 0 : m_absIndex % m_pageCount; }
   std::uint32_t GetEventBits() const noexcept { return m_eventBits; }
   bool Has(std::uint32_t mask) const noexcept { return (m_eventBits & mask) != 0; }
   const common::DateTime& GetDateTime() const noexcept { return m_dateTime; }
   void SetDateTime(const common::DateTime& dt) noexcept { m_dateTime = dt; }
   std::uint64_t GetTotalLogMs() const noexcept { return m_totalLogMs; }
   const std::string& GetPilot() const noexcept { return m_pilot; }

   bool IsValidDateTime() const noexcept;
   // Seconds from this event to the other: by the dates when both are
   // valid, else by the total log times.
   float GetSecsTo(const Event& other) const noexcept;

   // Events compare by their page alone.
   bool operator==(const Event& o) const noexcept { return m_absIndex == o.m_absIndex; }
   auto operator<=>(const Event& o) const noexcept { return m_absIndex <=> o.m_absIndex; }

private:
   std::uint32_t m_pageCount = 0;
   std::uint32_t m_absIndex = 0;
   std::uint32_t m_eventBits = 0;
   common::DateTime m_dateTime;
   std::uint64_t m_totalLogMs = 0;
   std::string m_pilot;
};

// Bits that show a running state on a page (flying, engine 1 or 2 running).
inline constexpr std::uint32_t RunStateMask = 0x70;

} // namespace logger2::base

namespace logger2 {

// The events of a walk, oldest first, and the ring's write position then.
struct EventList
{
   std::vector<base::Event> events;
   std::uint32_t position = 0;
};

namespace base {

// The two walks along the chain of event pages. Neither changes the log.
class EventWalk
{
public:
   EventWalk(const CircularPages& ring, std::uint32_t pageSize) noexcept : m_ring(ring), m_pageSize(pageSize) {}

   // For the logbook: the newest page always gives an event, with the
   // power-on bit added (it closes the power-on span still open).
   EventList MakeEvents(std::uint32_t maxEvents, const ProgressFunction& progress) const;
   // For the cloud link: the events back to (and including) the first at or
   // below stopIndex; the newest page only when it carries event bits.
   EventList GetEvents(std::uint32_t maxEvents, std::uint32_t stopIndex) const;

private:
   struct Options
   {
      bool forcePowerOn = false;
      bool stopAtIndex = false;
      std::uint32_t stopIndex = 0;
      const ProgressFunction* progress = nullptr;
   };
   EventList Walk(std::uint32_t maxEvents, const Options& options) const;

   const CircularPages& m_ring;
   std::uint32_t m_pageSize;
};

} // namespace base

} // namespace logger2
