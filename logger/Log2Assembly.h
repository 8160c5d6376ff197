#pragma once

#include "logger/Log2CircularPages.h"
#include "logger/Log2Page.h"
#include "logger/Log2Records.h"

#include <cstdint>
#include <optional>
#include <vector>

// What goes into the log and when: fills the current page with records and
// hands it to the ring when it is full or carries an event.
namespace logger2::base {

enum class CounterId : std::uint8_t
{
   EngineTotal = 0,  // hours
   FlightTotal = 1,  // hours
   PowerOnTotal = 2, // hours
   FlightTime = 3,   // seconds of this power-on
   EngineTime = 4,   // seconds of this power-on
};

// The hour counters in milliseconds, advanced at every new page.
class Counters
{
public:
   Counters();

   // Hours for the totals, seconds for the times of this power-on.
   void Set(CounterId id, double value) noexcept;
   double Get(CounterId id) const noexcept;
   // Adds the time since the last update to the power-on total, and to the
   // engine and flight counters while they run.
   void Update(bool engine, bool flying) noexcept;

private:
   std::uint64_t m_engineTotal = 0;
   std::uint64_t m_flightTotal = 0;
   std::uint64_t m_powerOnTotal = 0;
   std::uint32_t m_flightTime = 0;
   std::uint32_t m_engineTime = 0;
   std::uint32_t m_lastUpdate;
};

class AbstractAssembly
{
public:
   // A record waiting to be written; id 0 carries only event bits.
   struct Record
   {
      std::uint16_t id = 0;
      std::vector<std::uint8_t> bytes;
      std::uint32_t eventBits = 0;
   };
   using Records = std::vector<Record>;

   explicit AbstractAssembly(std::uint32_t pageSize);
   virtual ~AbstractAssembly() = default;
   AbstractAssembly(const AbstractAssembly&) = delete;
   AbstractAssembly& operator=(const AbstractAssembly&) = delete;

   // Every 50 ms while the logger runs; false when a page write failed.
   bool Update(CircularPages& ring);
   // With the last page found at start-up; false when it cannot be used.
   virtual bool InitFromPage(const Page& page);

   virtual std::optional<float> GetStartupFuelLevel() const = 0;
   virtual std::optional<float> GetStartupBaroCorrection() const = 0;
   virtual void SetHours(CounterId id, float value) = 0;
   virtual float GetHours(CounterId id) const = 0;

   // Written with the next update that has records.
   void AddExtraRecord(Record&& record) { m_extra.push_back(std::move(record)); }
   std::uint32_t GetPageAge(std::uint32_t nowMs) const noexcept { return nowMs - m_pageStartMs; }
   std::uint64_t GetTotalLogMs() const noexcept { return m_totalLogMs; }
   const Head& GetHead() const noexcept { return m_head; }
   const Page& GetPage() const noexcept { return m_page; }

protected:
   // The first records of every page (they fit an empty page).
   virtual Records CreateNewPageRecords() = 0;
   // The records of this update; none between sampling points.
   virtual Records CreateUpdateRecords() = 0;
   virtual common::DateTime GetDateTime() const = 0;

private:
   void StartNewPage();
   void UpdateTotalLog();
   bool WritePage(CircularPages& ring);
   // Into the current page, its bits into the head; false without room.
   bool Put(const Record& record);

   Page m_page;
   Head m_head;
   memio::Writer m_writer;
   Records m_extra;
   std::uint32_t m_pageStartMs;
   std::uint64_t m_totalLogMs = 0;
};

} // namespace logger2::base
