#pragma once

#include "logger/Log2Event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The logbook: take-offs paired with landings into flights, engine starts
// with engine stops into engine runs, overlapping ones grouped into entries,
// each with the power-on span around it.
namespace logger2 {

// first: the start event, second: the end event.
using EventPair = std::pair<base::Event, base::Event>;

// Where an entry lies in the ring: its power-on span and, inside it, the
// entry's own pages (window end exclusive).
struct ExtractRange
{
   std::uint32_t startPosition = 0;
   std::uint32_t pageCount = 0;
   std::uint32_t windowBegin = 0;
   std::uint32_t windowEnd = 0;
   bool operator==(const ExtractRange&) const = default;
};

enum class FileName : std::uint8_t
{
   Long = 0,
   Short = 1, // eight characters before the extension
};

// One logbook entry: flights and engine runs that overlap in time. Every
// entry the logbook makes holds at least one of them.
class LogbookEntry
{
public:
   const std::vector<EventPair>& GetEngineRuns() const noexcept { return m_engineRuns; }
   const std::vector<EventPair>& GetFlights() const noexcept { return m_flights; }
   const EventPair& GetPowerOn() const noexcept { return m_powerOn; }

   std::optional<base::Event> GetFirstTakeoff() const;
   std::optional<base::Event> GetLastLanding() const;
   std::optional<base::Event> GetFirstEngineStart() const;
   std::optional<base::Event> GetLastEngineStop() const;
   // Of the first flight's start when valid, else the first engine start's;
   // {0, 0} without a valid date.
   common::DateTime GetDateTime() const;
   float GetTotalFlightTime() const;
   float GetTotalEngineTime() const;
   bool IsEmpty() const noexcept { return m_flights.empty() && m_engineRuns.empty(); }
   // The earlier of the first engine start and the first take-off (the
   // take-off on a tie); GetEnd the later of the last stop and landing.
   const base::Event& GetStart() const;
   const base::Event& GetEnd() const;
   // The zero of the time axis of the entry's extracted table.
   std::uint64_t GetReferenceLogTimeMS() const { return GetStart().GetTotalLogMs(); }
   ExtractRange GetExtractRange() const;
   bool IsOverlap(const EventPair& pair) const;

   void SetPowerOn(const EventPair& pair) { m_powerOn = pair; }
   void AddFlight(const EventPair& pair) { m_flights.push_back(pair); }
   void AddEngine(const EventPair& pair) { m_engineRuns.push_back(pair); }
   // Gives events without a valid date the date of a dated event of the
   // entry, moved by the difference of their log times.
   void DateTimeAutocorrect();

private:
   std::vector<EventPair> m_engineRuns;
   std::vector<EventPair> m_flights;
   EventPair m_powerOn;
};

class Logbook
{
public:
   // Pair masks and merge limits (seconds) of the two kinds of pairs.
   static constexpr std::uint32_t EngineStartMask = 0x01;
   static constexpr std::uint32_t EngineStopMask = 0x08;
   static constexpr std::uint32_t EngineRunMask = 0x60;
   static constexpr float EngineMergeSecs = 60.0f;
   static constexpr std::uint32_t TakeoffMask = 0x02;
   static constexpr std::uint32_t LandingMask = 0x04;
   static constexpr std::uint32_t FlyingMask = 0x10;
   static constexpr float FlightMergeSecs = 100.0f;
   // The shortest flight the flight logbook keeps, seconds.
   static constexpr float MinFlightSecs = 60.0f;

   Logbook() = default;
   // The events oldest first, as the walks give them.
   Logbook(const std::vector<base::Event>& events, bool removeNonFlight);

   const std::vector<LogbookEntry>& GetEntries() const noexcept { return m_entries; }
   bool IsEmpty() const noexcept { return m_entries.empty(); }

   void MakeEntries(const std::vector<base::Event>& events);
   std::vector<EventPair> SearchPairs(const std::vector<base::Event>& events, std::uint32_t startMask,
                                      std::uint32_t endMask, std::uint32_t runMask, float mergeSecs) const;
   base::Event FindPowerOnStart(const std::vector<base::Event>& events, std::size_t entry) const;
   base::Event FindPowerOnEnd(const std::vector<base::Event>& events, std::size_t entry) const;
   void UpdateEntryPowerOns(const std::vector<base::Event>& events);
   void RemoveNonFlight(float minSeconds);

   // "FD05.07.24-T143005" (long) or "F050724A" (short), "L123.46" without
   // any date; the caller adds the extension.
   std::string SuggestFileName(const LogbookEntry& entry, FileName kind) const;

private:
   std::vector<LogbookEntry> m_entries;
};

// The letters that tell apart the entries of one day in a short name: "A"
// to "Z", then "AA" to "ZZ" and on.
std::string DayEntryLetters(std::size_t n);

} // namespace logger2
