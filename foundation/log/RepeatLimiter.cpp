/*
 * Counts lines per period with relaxed atomics: AllowAt opens periods and decides, and Held words
 * the count it hands out. With a burst of 3, ten lines in one period print three, and the next
 * period's first line reports seven.
 */
#include "foundation/log/RepeatLimiter.h"

#include <chrono>
#include <cstdio>

namespace common::log {

std::uint32_t SteadyMs() noexcept
{
   const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
   return static_cast<std::uint32_t>(now.count());
}

bool RepeatLimiter::Allow(std::uint64_t& held) noexcept
{
   return AllowAt(SteadyMs(), held);
}

bool RepeatLimiter::AllowAt(std::uint32_t nowMs, std::uint64_t& held) noexcept
{
   held = 0;
   std::uint32_t start = m_periodStartMs.load(std::memory_order_relaxed);
   // The first call starts the period at its own time, not at clock zero.
   if (!m_started.exchange(true, std::memory_order_relaxed)) {
      m_periodStartMs.store(nowMs, std::memory_order_relaxed);
      start = nowMs;
   }
   // Unsigned subtraction survives the clock's wrap: from 4294967000 to 704 is 1000 ms. The
   // exchange lets one of several racing threads reset the count.
   if (nowMs - start >= m_periodMs
       && m_periodStartMs.compare_exchange_strong(start, nowMs, std::memory_order_relaxed)) {
      m_inPeriod.store(0, std::memory_order_relaxed); // a new period: the burst again
   }
   // fetch_add returns the old value, so a burst of 3 passes 0, 1 and 2.
   if (m_inPeriod.fetch_add(1, std::memory_order_relaxed) < m_burst) {
      held = m_held.exchange(0, std::memory_order_relaxed);
      return true;
   }
   m_held.fetch_add(1, std::memory_order_relaxed);
   m_heldTotal.fetch_add(1, std::memory_order_relaxed);
   return false;
}

const char* Held(std::uint64_t held) noexcept
{
   // One buffer per thread: the text lives until this thread's next call.
   thread_local char text[64];
   if (held == 0) {
      return "";
   }
   std::snprintf(text, sizeof text, " (%llu similar lines held back)", static_cast<unsigned long long>(held));
   return text;
}

} // namespace common::log
