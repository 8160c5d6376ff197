/*
 * Builds logbook entries from a time-ordered list of events. SearchPairs runs twice, once for
 * engine runs and once for flights, and MakeEntries merges the two lists into entries of
 * overlapping pairs. Missing dates are then filled in per entry, and once all entries exist each
 * gets its power-on span, which depends on its neighbours. Entries without enough flight time can
 * be dropped last. The order of the events carries the whole scheme, since pairing walks forward
 * through them and the span search is a binary search.
 */
#include "logger/logbook/Log2Logbook.h"

#include "foundation/text/Format.h"
#include "logger/Log2Page.h"

#include <algorithm>
#include <deque>

#include <fmt/format.h>

namespace logger2 {

namespace {

// A static object, so that GetStart and GetEnd can return a reference even for an empty entry.
const base::Event& NoEvent()
{
   static const base::Event none;
   return none;
}

// The first dated event of the pairs: a pair's end, else its start.
std::optional<base::Event> FirstDatedOf(const std::vector<EventPair>& pairs)
{
   // The end of a pair is tried before its start, and the pairs are tried in order.
   for (const EventPair& pair : pairs) {
      if (pair.second.IsValidDateTime()) {
         return pair.second;
      }
      if (pair.first.IsValidDateTime()) {
         return pair.first;
      }
   }
   return std::nullopt;
}

// Adds the pairs only, so time between them does not count: flights of 600 s and 900 s give 1500 s
// however long the stop was.
float SumOfDurations(const std::vector<EventPair>& pairs)
{
   float total = 0.0f;
   for (const EventPair& pair : pairs) {
      total += pair.first.GetSecsTo(pair.second);
   }
   return total;
}

} // namespace

std::optional<base::Event> LogbookEntry::GetFirstTakeoff() const
{
   return m_flights.empty() ? std::nullopt : std::optional(m_flights.front().first);
}

std::optional<base::Event> LogbookEntry::GetLastLanding() const
{
   return m_flights.empty() ? std::nullopt : std::optional(m_flights.back().second);
}

std::optional<base::Event> LogbookEntry::GetFirstEngineStart() const
{
   return m_engineRuns.empty() ? std::nullopt : std::optional(m_engineRuns.front().first);
}

std::optional<base::Event> LogbookEntry::GetLastEngineStop() const
{
   return m_engineRuns.empty() ? std::nullopt : std::optional(m_engineRuns.back().second);
}

// The take-off comes first even when the engine start is earlier, so this date can differ from
// that of GetStart.
common::DateTime LogbookEntry::GetDateTime() const
{
   if (!m_flights.empty() && m_flights.front().first.IsValidDateTime()) {
      return m_flights.front().first.GetDateTime();
   }
   if (!m_engineRuns.empty() && m_engineRuns.front().first.IsValidDateTime()) {
      return m_engineRuns.front().first.GetDateTime();
   }
   return {};
}

float LogbookEntry::GetTotalFlightTime() const
{
   return SumOfDurations(m_flights);
}

float LogbookEntry::GetTotalEngineTime() const
{
   return SumOfDurations(m_engineRuns);
}

// The result refers to an event inside this entry, so adding a flight or an engine run may leave
// it dangling.
const base::Event& LogbookEntry::GetStart() const
{
   if (m_engineRuns.empty()) {
      return m_flights.empty() ? NoEvent() : m_flights.front().first;
   }
   if (m_flights.empty()) {
      return m_engineRuns.front().first;
   }
   const base::Event& engine = m_engineRuns.front().first;
   const base::Event& takeoff = m_flights.front().first;
   return engine < takeoff ? engine : takeoff;
}

const base::Event& LogbookEntry::GetEnd() const
{
   if (m_engineRuns.empty()) {
      return m_flights.empty() ? NoEvent() : m_flights.back().second;
   }
   if (m_flights.empty()) {
      return m_engineRuns.back().second;
   }
   const base::Event& stop = m_engineRuns.back().second;
   const base::Event& landing = m_flights.back().second;
   return stop > landing ? stop : landing;
}

// Needs the power-on span to be set, and to begin no later than the entry, because the differences
// are unsigned. With a span over indices 100 to 139 and an entry from 110 to 129, the count is 40
// and the window runs from 10 to 30. The start is a ring position, while the lengths come from
// absolute indices.
ExtractRange LogbookEntry::GetExtractRange() const
{
   const base::Event& s = GetStart();
   const base::Event& e = GetEnd();
   const base::Event& p = m_powerOn.first;
   const std::uint32_t first = p.GetAbsoluteIndex();
   return {p.GetPosition(), m_powerOn.second.GetAbsoluteIndex() - first + 1, s.GetAbsoluteIndex() - first,
           e.GetAbsoluteIndex() - first + 1};
}

bool LogbookEntry::IsOverlap(const EventPair& pair) const
{
   if (IsEmpty()) {
      return false;
   }
   // Both comparisons include equality, so a pair that begins on the very event that ends the
   // entry still belongs to it.
   return pair.first <= GetEnd() && pair.second >= GetStart();
}

void LogbookEntry::DateTimeAutocorrect()
{
   // The reference is a copy, so the corrections below cannot change it. Flights are asked before
   // engine runs, and without any dated event the entry stays as it is.
   std::optional<base::Event> reference = FirstDatedOf(m_flights);
   if (!reference) {
      reference = FirstDatedOf(m_engineRuns);
   }
   if (!reference) {
      return;
   }
   for (auto* pairs : {&m_engineRuns, &m_flights}) {
      for (EventPair& pair : *pairs) {
         for (base::Event* e : {&pair.first, &pair.second}) {
            if (!e->IsValidDateTime()) {
               common::DateTime dt = reference->GetDateTime();
               // An event 60 s before a reference dated 14:30:00 has +60 s to it, so the negated
               // span gives 14:29:00. An event after the reference has a negative span and moves
               // forward.
               dt.AddSecs(-e->GetSecsTo(*reference));
               e->SetDateTime(dt);
            }
         }
      }
   }
}

Logbook::Logbook(const std::vector<base::Event>& events, bool removeNonFlight)
{
   // Spans are set while all entries are still present, so an entry removed afterwards still
   // bounds the spans of its neighbours.
   MakeEntries(events);
   if (removeNonFlight) {
      RemoveNonFlight(MinFlightSecs);
   }
}

// Walks the events with cursor at the place where the next start is sought. From a start at p, the
// inner loop looks for the event that closes the pair: an end, a start too late to be merged, or
// the end of the list. Each closed pair moves cursor forward, so pairs come out in order of time.
std::vector<EventPair> Logbook::SearchPairs(const std::vector<base::Event>& events, std::uint32_t startMask,
                                            std::uint32_t endMask, std::uint32_t runMask, float mergeSecs) const
{
   std::vector<EventPair> pairs;
   const std::size_t n = events.size();
   // The last event in (from, to) that shows the running state, else from.
   const auto lastRunning = [&events, runMask](std::size_t from, std::size_t to) {
      // Runs backwards from to - 1 down to from + 1; neither bound is tested itself.
      for (std::size_t i = to; i-- > from + 1;) {
         if (events[i].Has(runMask)) {
            return i;
         }
      }
      return from;
   };
   std::size_t cursor = 0;
   while (cursor < n) {
      std::size_t p = cursor;
      while (p < n && !events[p].Has(startMask)) {
         ++p;
      }
      if (p >= n) {
         break;
      }
      std::size_t s = p + 1;
      bool more = false;
      while (s < n) {
         std::size_t q = s;
         while (q < n && !events[q].Has(startMask | endMask)) {
            ++q;
         }
         if (q >= n) {
            // Neither a start nor an end follows, so the pair ends at the last event that shows
            // the running state. If there is none, it ends on its own start and is erased below.
            pairs.emplace_back(events[p], events[lastRunning(p, n)]);
            break;
         }
         // The end mask is tested first, so an event that carries both a start and an end closes
         // the pair.
         if (events[q].Has(endMask)) {
            pairs.emplace_back(events[p], events[q]);
            cursor = q + 1;
            more = true;
            break;
         }
         // A second start before any end: a restart within the limit after
         // the last event that showed the running state is merged.
         const std::size_t r = lastRunning(p, q);
         if (base::IsValidForMerge(events[r].GetDateTime(), events[q].GetDateTime(), mergeSecs)) {
            // The pair keeps its first start at p and the search goes on behind the restart. With
            // a limit of 60 s, a last running event at 14:30:10 and a restart at 14:30:40 remain
            // one run.
            s = q + 1;
            continue;
         }
         pairs.emplace_back(events[p], events[r]);
         // The cursor stays on the late start instead of passing it, because that event opens the
         // next pair.
         cursor = q;
         more = true;
         break;
      }
      if (!more) {
         break;
      }
   }
   // A start with no sign of running after it has been paired with itself and is no real run or
   // flight.
   std::erase_if(pairs, [](const EventPair& pair) { return pair.first == pair.second; });
   return pairs;
}

void Logbook::MakeEntries(const std::vector<base::Event>& events)
{
   std::vector<EventPair> engineList = SearchPairs(events, EngineStartMask, EngineStopMask, EngineRunMask,
                                                   EngineMergeSecs);
   std::vector<EventPair> flightList = SearchPairs(events, TakeoffMask, LandingMask, FlyingMask, FlightMergeSecs);
   std::deque<EventPair> engines(engineList.begin(), engineList.end());
   std::deque<EventPair> flights(flightList.begin(), flightList.end());
   while (!engines.empty() || !flights.empty()) {
      LogbookEntry entry;
      // The earlier pair opens the entry, and on a tie the flight does. The tests for empty lists
      // come first, since front() needs an element.
      if (engines.empty() || (!flights.empty() && !(engines.front().first < flights.front().first))) {
         entry.AddFlight(flights.front());
         flights.pop_front();
      } else {
         entry.AddEngine(engines.front());
         engines.pop_front();
      }
      bool added = true;
      // Repeats until a pass adds nothing, because each added pair can stretch the entry. An
      // engine run from 10:00 to 11:00 takes in a flight from 10:10 to 11:20, and only then does a
      // second engine run from 11:15 overlap.
      while (added) {
         added = false;
         while (!flights.empty() && entry.IsOverlap(flights.front())) {
            entry.AddFlight(flights.front());
            flights.pop_front();
            added = true;
         }
         while (!engines.empty() && entry.IsOverlap(engines.front())) {
            entry.AddEngine(engines.front());
            engines.pop_front();
            added = true;
         }
      }
      entry.DateTimeAutocorrect();
      m_entries.push_back(std::move(entry));
   }
   if (!m_entries.empty()) {
      UpdateEntryPowerOns(events);
   }
}

// Takes the first power-on between the end of the previous entry and the start of this one.
// Without one, the span begins at the entry's own start, as it does for the first entry.
base::Event Logbook::FindPowerOnStart(const std::vector<base::Event>& events, std::size_t entry) const
{
   const LogbookEntry& e = m_entries.at(entry);
   if (entry == 0) {
      return e.GetStart();
   }
   const auto lo = std::lower_bound(events.begin(), events.end(), m_entries[entry - 1].GetEnd());
   const auto hi = std::find(lo, events.end(), e.GetStart());
   const auto on = std::find_if(lo, hi, [](const base::Event& v) { return v.Has(base::Bit(base::EventBit::PowerOn)); });
   if (on != hi) {
      return *on;
   }
   return hi != events.end() ? *hi : e.GetStart();
}

// Takes the last power-on before the next entry, or else the first event from this entry's end on;
// the last entry runs to the end of the log. As FindPowerOnStart takes the first power-on, two of
// them between entries make the neighbouring spans overlap.
base::Event Logbook::FindPowerOnEnd(const std::vector<base::Event>& events, std::size_t entry) const
{
   const LogbookEntry& e = m_entries.at(entry);
   if (entry + 1 == m_entries.size()) {
      return events.empty() ? e.GetEnd() : events.back();
   }
   const auto lo = std::lower_bound(events.begin(), events.end(), e.GetEnd());
   const auto hi = std::find(lo, events.end(), m_entries[entry + 1].GetStart());
   // The iterator steps back before it is read, so hi, which may be the end of the list, is not
   // tested.
   for (auto it = hi; it != lo;) {
      --it;
      if (it->Has(base::Bit(base::EventBit::PowerOn))) {
         return *it;
      }
   }
   return lo != events.end() ? *lo : e.GetEnd();
}

void Logbook::UpdateEntryPowerOns(const std::vector<base::Event>& events)
{
   for (std::size_t i = 0; i < m_entries.size(); ++i) {
      m_entries[i].SetPowerOn({FindPowerOnStart(events, i), FindPowerOnEnd(events, i)});
   }
}

void Logbook::RemoveNonFlight(float minSeconds)
{
   std::erase_if(m_entries, [minSeconds](const LogbookEntry& e) {
      // The sum over all flights of the entry counts, so several short hops can keep it; exactly
      // minSeconds is enough.
      return e.GetFlights().empty() || e.GetTotalFlightTime() < minSeconds;
   });
}

std::string DayEntryLetters(std::size_t n)
{
   std::string letters;
   // Counts in base 26 without a zero digit, hence the decrement in each round. For n = 25, v goes
   // from 26 to 25 and gives "Z"; for n = 26 it gives "A", leaves 1, and a second round makes
   // "AA".
   std::size_t v = n + 1;
   while (v > 0) {
      --v;
      letters.insert(letters.begin(), static_cast<char>('A' + v % 26));
      v /= 26;
   }
   return letters;
}

std::string Logbook::SuggestFileName(const LogbookEntry& entry, FileName kind) const
{
   const base::Event* chosen = nullptr;
   char letter = 'F';
   if (!entry.GetFlights().empty() && entry.GetFlights().front().first.IsValidDateTime()) {
      chosen = &entry.GetFlights().front().first;
   } else if (!entry.GetEngineRuns().empty() && entry.GetEngineRuns().front().first.IsValidDateTime()) {
      chosen = &entry.GetEngineRuns().front().first;
      letter = 'E';
   }
   if (chosen == nullptr) {
      return "L" + common::FormatFloat(static_cast<float>(entry.GetStart().GetTotalLogMs()) / 1000.0f, 2);
   }
   const common::DateTime& dt = chosen->GetDateTime();
   if (kind == FileName::Long) {
      const std::uint32_t s = dt.ms / 1000;
      // The time is split from whole seconds of the day: 52205 gives 14, 30 and 05.
      return fmt::format("{}D{}-T{:02}{:02}{:02}", letter,
                         common::FormatDate(dt.date, common::DateFormat::TwoDigitYear, common::DateSeparator::Dot),
                         s / 3600, s / 60 % 60, s % 60);
   }
   std::size_t before = 0;
   for (const LogbookEntry& other : m_entries) {
      // Only strictly earlier starts count, so the entry leaves itself out. With two earlier ones
      // on the same day the letter is "C". The letter depends on which entries this logbook holds,
      // so it can change once some are removed.
      if (other.GetStart() < entry.GetStart() && other.GetStart().GetDateTime().date == dt.date) {
         ++before;
      }
   }
   return fmt::format("{}{}{}", letter,
                      common::FormatDate(dt.date, common::DateFormat::TwoDigitYear, common::DateSeparator::None),
                      DayEntryLetters(before));
}

} // namespace logger2
