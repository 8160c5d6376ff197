/*
 * Keeps pages in a fixed ring and finds again where writing stopped. CircularPages stamps each
 * appended page with the magic of the current pass and raises it when the position returns to 0.
 * StartPageFinder relies on that and bisects for the last page that shares page 0's magic;
 * SetStart takes such a position, and IncrementPos moves on to the next page to write. The mutex
 * is not recursive, so methods that lock it must not call each other.
 */
#include "logger/Log2CircularPages.h"

#include "foundation/time/MonotonicClock.h"

#include <chrono>

namespace logger2::base {

void AbstractStorage::Reset(const Page& page, const ProgressFunction& progress)
{
   std::uint32_t t0 = common::GetMonotonicMs();
   const std::uint32_t count = GetPageCount();
   if (count == 0) {
      return;
   }
   int lastReported = -5;
   for (std::uint32_t i = 0; i < count; ++i) {
      Write(i, page);
      if (!progress) {
         continue;
      }
      // 64 bits keep the product from overflowing beyond 42.9 million pages. With 200 pages, i = 1
      // gives 1 and i = 199 gives 100.
      const int percent = static_cast<int>((std::uint64_t{i} + 1) * 100 / count);
      const std::uint32_t t = common::GetMonotonicMs();
      if (t - t0 >= 500) {
         progress(percent);
         t0 = t;
         lastReported = percent;
      } else if (percent > lastReported) {
         progress(percent);
         lastReported = percent;
      }
   }
}

// Members initialise in declaration order, so m_pageCount is read before storage is moved from.
// Without a store the count is 0, and reads and writes return false.
CircularPages::CircularPages(std::unique_ptr<AbstractStorage> storage)
   : m_pageCount(storage ? storage->GetPageCount() : 0), m_storage(std::move(storage))
{
}

std::uint32_t CircularPages::Wrap(std::int64_t x, std::uint32_t n) noexcept
{
   if (n == 0) {
      return 0;
   }
   const std::int64_t m = static_cast<std::int64_t>(n);
   // A C++ remainder keeps the sign of x: for x = -1 and n = 8, -1 + 8 gives 7.
   return static_cast<std::uint32_t>((x % m + m) % m);
}

bool CircularPages::IsSystemReady() const
{
   const std::lock_guard lock(m_mutex);
   return m_storage && m_pageCount > 0 && m_storage->IsSystemReady();
}

bool CircularPages::Read(std::uint32_t position, Page& page) const
{
   const std::lock_guard lock(m_mutex);
   return m_storage && m_pageCount > 0 && m_storage->Read(position % m_pageCount, page);
}

std::uint32_t CircularPages::GetWritePos() const
{
   const std::lock_guard lock(m_mutex);
   return m_writePos;
}

std::uint32_t CircularPages::GetLastEventPos() const
{
   const std::lock_guard lock(m_mutex);
   return m_lastEventPos;
}

std::uint16_t CircularPages::GetMagic() const
{
   const std::lock_guard lock(m_mutex);
   return m_magic;
}

std::uint32_t CircularPages::GetLastValidPos() const
{
   const std::lock_guard lock(m_mutex);
   return Wrap(std::int64_t{m_writePos} - 1, m_pageCount);
}

std::uint32_t CircularPages::GetDistanceFromLastEvent(std::uint32_t position) const
{
   const std::lock_guard lock(m_mutex);
   // With 100 pages, a last event at 95 and position 3, -92 wraps to 8.
   return Wrap(std::int64_t{position} - m_lastEventPos, m_pageCount);
}

std::uint16_t CircularPages::GetWrapCount() const
{
   const std::lock_guard lock(m_mutex);
   return static_cast<std::uint16_t>(m_magic - StartMagic);
}

std::pair<std::uint32_t, std::uint16_t> CircularPages::GetWritePosAndMagic() const
{
   const std::lock_guard lock(m_mutex);
   return {m_writePos, m_magic};
}

void CircularPages::SetStart(std::uint32_t position, std::uint16_t magic, std::uint32_t lastEventPos)
{
   const std::lock_guard lock(m_mutex);
   m_writePos = position;
   m_magic = magic;
   m_lastEventPos = lastEventPos;
}

void CircularPages::IncrementPos()
{
   const std::lock_guard lock(m_mutex);
   IncrementPosLocked();
}

void CircularPages::IncrementPosLocked() noexcept
{
   if (m_pageCount == 0) {
      return;
   }
   if (m_writePos + 1 >= m_pageCount) {
      // The page at position 0 is the first to carry the new magic.
      ++m_magic;
   }
   m_writePos = (m_writePos + 1) % m_pageCount;
}

bool CircularPages::Append(Page& page)
{
   const std::lock_guard lock(m_mutex);
   // Set before signing, so that the CRC is taken from the page as it will be stored.
   page.SetMagic(m_magic);
   page.Sign();
   if (page.GetHead().IsEventPage()) {
      m_lastEventPos = m_writePos;
   }
   const bool written = m_storage && m_pageCount > 0 && m_storage->Write(m_writePos, page);
   IncrementPosLocked();
   return written;
}

void CircularPages::ResetStorage(const Page& page, const ProgressFunction& progress)
{
   // Held for the whole reset: readers wait, and the progress callback must not call the ring's
   // locking methods. Position and magic stay as they were.
   const std::lock_guard lock(m_mutex);
   if (m_storage) {
      m_storage->Reset(page, progress);
   }
}

StartPageFinder::StartPageFinder(std::uint32_t pageSize, std::uint32_t pageCount)
   : m_page(pageSize), m_pageCount(pageCount), m_high(pageCount)
{
}

void StartPageFinder::Restart() noexcept
{
   m_state = State::WaitReader;
   m_empty = false;
   m_magic = 0;
   m_low = 0;
   m_high = m_pageCount;
}

bool StartPageFinder::GetPage(const CircularPages& ring, std::uint32_t position)
{
   return ring.Read(position, m_page);
}

bool StartPageFinder::DoOnePass(const CircularPages& ring)
{
   switch (m_state) {
   case State::WaitReader:
      if (ring.IsSystemReady()) {
         m_state = State::ZeroPage;
      }
      break;
   case State::ZeroPage:
      if (!GetPage(ring, 0)) {
         m_state = State::Failed;
      } else if (m_page.IsValid() && m_page.GetMagic() > StartMagic - 1) {
         m_magic = m_page.GetMagic();
         m_empty = false;
         m_state = State::Bisection;
      } else {
         // An empty store looks as if the pass before the first had just ended: one increment from
         // count - 1 gives position 0 and StartMagic.
         m_empty = true;
         m_magic = StartMagic - 1;
         m_low = m_pageCount - 1;
         m_high = m_pageCount;
         m_state = State::Done;
      }
      break;
   case State::Bisection: {
      // The page at m_low carries m_magic; m_high is the page count or a page that did not match.
      // With 8 pages and the newest pass in 0 to 4, mid goes 4, 6, 5 and leaves low 4, high 5.
      if (m_low == m_high || m_high - m_low == 1) {
         m_state = State::LoadLastPage;
         break;
      }
      const std::uint32_t mid = m_low + ((m_high - m_low) >> 1);
      if (!GetPage(ring, mid)) {
         m_state = State::Failed;
      } else if (m_page.IsValid() && m_page.GetMagic() == m_magic) {
         m_low = mid;
      } else {
         m_high = mid;
      }
      break;
   }
   // m_page may still hold a later page that did not match, so the one at m_low is read again.
   case State::LoadLastPage: m_state = GetPage(ring, m_low) ? State::Done : State::Failed; break;
   case State::Done:
   case State::Failed: return false;
   }
   return m_state != State::Done && m_state != State::Failed;
}

void StartPageFinder::DoSome(const CircularPages& ring, std::uint32_t budgetMs)
{
   // Real time, not the model's clock: this is the display's time budget.
   const auto start = std::chrono::steady_clock::now();
   const auto budget = std::chrono::milliseconds(budgetMs);
   while (DoOnePass(ring)) {
      // Checked after a step, so a slice can overrun its budget by one page read.
      if (m_state == State::WaitReader || std::chrono::steady_clock::now() - start >= budget) {
         break;
      }
   }
}

} // namespace logger2::base
