#pragma once

#include "logger/Log2Page.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The page ring on its store and the search for the last page written.
namespace logger2::base {

// Progress of a long operation, whole percent.
using ProgressFunction = std::function<void(int)>;

// A store of numbered fixed-size pages.
class AbstractStorage
{
public:
   virtual ~AbstractStorage() = default;

   // True once pages can be read and written.
   virtual bool IsSystemReady() const = 0;
   virtual bool Write(std::uint32_t position, const Page& page) = 0;
   // Into a page of the store's page size.
   virtual bool Read(std::uint32_t position, Page& page) = 0;
   virtual std::uint32_t GetPageCount() const = 0;
   // Writes the page at every position (failures are left to the search
   // that follows); progress at least every 500 ms and at each new percent.
   virtual void Reset(const Page& page, const ProgressFunction& progress);
};

// The ring: pages go from position 0 to the last and round again, each
// pass with a magic one higher. The one guard of the ring serialises its
// writer (the logger's update) with readers on other threads; every
// operation takes it for its own duration only.
class CircularPages
{
public:
   explicit CircularPages(std::unique_ptr<AbstractStorage> storage);

   std::uint32_t GetPageCount() const noexcept { return m_pageCount; }
   bool IsSystemReady() const;
   bool Read(std::uint32_t position, Page& page) const;

   std::uint32_t GetWritePos() const;
   std::uint32_t GetLastEventPos() const;
   std::uint16_t GetMagic() const;
   // (write position - 1) mod count: the last page written.
   std::uint32_t GetLastValidPos() const;
   std::uint32_t GetDistanceFromLastEvent(std::uint32_t position) const;
   std::uint16_t GetWrapCount() const;
   // The write position and the magic read together, for readers that walk
   // the ring while pages are appended.
   std::pair<std::uint32_t, std::uint16_t> GetWritePosAndMagic() const;

   // Set once after the start-page search, then IncrementPos.
   void SetStart(std::uint32_t position, std::uint16_t magic, std::uint32_t lastEventPos);
   void IncrementPos();

   // Magic, CRC, event position, write, advance (also after a failed write).
   bool Append(Page& page);
   void ResetStorage(const Page& page, const ProgressFunction& progress);

   // (x mod n + n) mod n.
   static std::uint32_t Wrap(std::int64_t x, std::uint32_t n) noexcept;

private:
   void IncrementPosLocked() noexcept;

   mutable std::mutex m_mutex;
   const std::uint32_t m_pageCount;
   std::uint32_t m_writePos = 0;
   std::uint32_t m_lastEventPos = 0;
   std::unique_ptr<AbstractStorage> m_storage;
   std::uint16_t m_magic = 0;
};

// Finds the last page written by bisection: page 0 carries the newest pass,
// the pages of that pass follow it without gaps. A named state machine,
// one page read a step.
class StartPageFinder
{
public:
   enum class State : std::uint8_t
   {
      WaitReader = 0,
      ZeroPage = 1,
      Bisection = 2,
      LoadLastPage = 3,
      Done = 4,
      Failed = 5,
   };

   StartPageFinder(std::uint32_t pageSize, std::uint32_t pageCount);

   // Ready for a new search (construction, after a store reset).
   void Restart() noexcept;
   // One step; true while there is more to do.
   bool DoOnePass(const CircularPages& ring);
   // Steps until done or the budget is spent (at least one step). A store
   // that is not ready ends the slice at once: it is asked again next time.
   void DoSome(const CircularPages& ring, std::uint32_t budgetMs);

   State GetState() const noexcept { return m_state; }
   bool IsEmpty() const noexcept { return m_empty; }
   std::uint16_t GetMagic() const noexcept { return m_magic; }
   std::uint32_t GetLow() const noexcept { return m_low; }
   std::uint32_t GetHigh() const noexcept { return m_high; }
   const Page& GetLastPage() const noexcept { return m_page; }

private:
   bool GetPage(const CircularPages& ring, std::uint32_t position);

   Page m_page;
   State m_state = State::WaitReader;
   bool m_empty = false;
   std::uint16_t m_magic = 0;
   std::uint32_t m_pageCount;
   std::uint32_t m_low = 0;
   std::uint32_t m_high;
};

} // namespace logger2::base
