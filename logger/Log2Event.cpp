#include "logger/Log2Event.h"

#include "foundation/log/Log.h"
#include "logger/Log2Logger.h"

#include <algorithm>
#include <cmath>

namespace logger2::base {

Event::Event(std::uint32_t position, std::uint16_t pass, const Head& head, std::uint32_t pageCount, std::string pilot)
   : m_pageCount(pageCount),
     m_absIndex(position + static_cast<std::uint32_t>(pass) * pageCount),
     m_eventBits(head.GetEventBits()),
     m_totalLogMs(head.GetTotalLogMs()),
     m_pilot(std::move(pilot))
{
   m_dateTime.date = head.GetDateUTC();
   // Through the seconds as a float, as the head's time has always been read.
   const float ms = std::fma(head.GetDaySecsUTC(), 1000.0f, 0.5f);
   m_dateTime.ms = ms > 0.0f ? static_cast<std::uint32_t>(ms) : 0u;
}

bool Event::IsValidDateTime() const noexcept
{
   return base::IsValidDateTime(m_dateTime);
}

float Event::GetSecsTo(const Event& other) const noexcept
{
   if (IsValidDateTime() && other.IsValidDateTime()) {
      const auto days = static_cast<float>((other.m_dateTime.date - m_dateTime.date) * 86400);
      return days + static_cast<float>(other.m_dateTime.ms) / 1000.0f - static_cast<float>(m_dateTime.ms) / 1000.0f;
   }
   const auto diff = static_cast<std::int64_t>(other.m_totalLogMs - m_totalLogMs);
   return static_cast<float>(diff) / 1000.0f;
}

EventList EventWalk::MakeEvents(std::uint32_t maxEvents, const ProgressFunction& progress) const
{
   Options options;
   options.forcePowerOn = true;
   options.progress = progress ? &progress : nullptr;
   return Walk(maxEvents, options);
}

EventList EventWalk::GetEvents(std::uint32_t maxEvents, std::uint32_t stopIndex) const
{
   Options options;
   options.stopAtIndex = true;
   options.stopIndex = stopIndex;
   return Walk(maxEvents, options);
}

EventList EventWalk::Walk(std::uint32_t maxEvents, const Options& options) const
{
   EventList result;
   const std::uint32_t count = m_ring.GetPageCount();
   if (count == 0 || maxEvents == 0) {
      return result;
   }
   // A caller's count may be large; the list grows past this if it must.
   result.events.reserve(std::min<std::uint32_t>(maxEvents, 8192));
   auto& events = result.events;
   const auto [writePos, magic] = m_ring.GetWritePosAndMagic();
   result.position = writePos;
   const std::uint32_t last = CircularPages::Wrap(std::int64_t{writePos} - 1, count);
   const auto wrapCount = static_cast<std::uint16_t>(magic - StartMagic);
   const std::uint32_t limit = wrapCount != 0 ? count - 1 : last;

   Page page(m_pageSize);
   // The newest page is taken as it reads: it may still be all zeros.
   m_ring.Read(last, page);
   Head head = page.GetHead();
   if (options.forcePowerOn) {
      head.AddEventBits(Bit(EventBit::PowerOn));
      events.emplace_back(last, page.GetWrapCount(StartMagic), head, count);
   } else if (head.GetEventBits() != 0) {
      events.emplace_back(last, page.GetWrapCount(StartMagic), head, count);
   }
   std::uint32_t pos = CircularPages::Wrap(std::int64_t{last} - head.GetDistance(), count);
   if (options.stopAtIndex) {
      TARVO_LOG(logger, "Start pos {}", last);
      TARVO_LOG(logger, "Link to {}", pos);
   }
   if (events.size() >= maxEvents) {
      std::reverse(events.begin(), events.end());
      return result;
   }
   std::uint32_t t = CircularPages::Wrap(std::int64_t{last} - pos, count);
   if (t < 1 || t > limit) {
      std::reverse(events.begin(), events.end());
      return result;
   }
   std::uint32_t progressMark = 0;
   Page before(m_pageSize);
   while (true) {
      if (!m_ring.Read(pos, page) || !page.IsValid()) {
         break;
      }
      head = page.GetHead();
      if (head.GetDistance() == 0) {
         // The first page written into an empty ring ends the chain. Its
         // events count all the same: a display first started with the
         // engine running has the engine's start there, and without it the
         // whole run would be missing from the logbook.
         if (head.IsEventPage()) {
            events.emplace_back(pos, page.GetWrapCount(StartMagic), head, count);
         }
         break;
      }
      std::string pilot = (head.GetEventBits() & Bit(EventBit::Takeoff)) != 0 ? Logger::ExtractPilotString(page) : "";
      const Event& event = events.emplace_back(pos, page.GetWrapCount(StartMagic), head, count, std::move(pilot));
      if (options.stopAtIndex && event.GetAbsoluteIndex() <= options.stopIndex) {
         TARVO_LOG(logger, "END {}, {} {}", event.GetAbsoluteIndex(), options.stopIndex, last);
         break;
      }
      // A power-on page in flight or with the engine running (a restart)
      // carries the start of a new pair; the page written just before it
      // shows whether the pair before was still running then. It joins the
      // list so that pairing can close or merge that pair.
      const std::uint32_t prior = CircularPages::Wrap(std::int64_t{pos} - 1, count);
      if ((head.GetEventBits() & Bit(EventBit::PowerOn)) != 0 && head.GetDistance() > 1
          && CircularPages::Wrap(std::int64_t{last} - prior, count) <= limit && m_ring.Read(prior, before)
          && before.IsValid() && !before.GetHead().IsEventPage()
          && (before.GetHead().GetEventBits() & RunStateMask) != 0) {
         const Event previous(prior, before.GetWrapCount(StartMagic), before.GetHead(), count);
         if (previous.GetAbsoluteIndex() + 1 == event.GetAbsoluteIndex() && events.size() < maxEvents) {
            events.push_back(previous);
         }
      }
      pos = CircularPages::Wrap(std::int64_t{pos} - head.GetDistance(), count);
      if (options.progress != nullptr) {
         const auto byCount = static_cast<std::uint32_t>(std::uint64_t{events.size()} * 100 / maxEvents);
         const auto byPages = static_cast<std::uint32_t>(std::uint64_t{t} * 100 / limit);
         const std::uint32_t p = std::max(byCount, byPages);
         if (p > progressMark + 4) {
            (*options.progress)(static_cast<int>(p));
            progressMark = p;
         }
      }
      if (events.size() >= maxEvents) {
         break;
      }
      const std::uint32_t next = CircularPages::Wrap(std::int64_t{last} - pos, count);
      if (next > limit || next <= t) {
         break; // the chain must move strictly further back
      }
      t = next;
   }
   std::reverse(events.begin(), events.end());
   return result;
}

} // namespace logger2::base
