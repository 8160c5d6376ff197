/*
 * Supplies millisecond stamps from the kernel's monotonic clock, or from a process-wide fake while
 * g_faked is set. Each FakeMonotonicClock remembers the state it found and its destructor brings
 * that source back, so nested fakes must end in the reverse order of their making.
 */
#include "foundation/time/MonotonicClock.h"

#include <atomic>
#include <ctime>

namespace common {

namespace {
std::atomic<bool> g_faked{false};
std::atomic<std::uint32_t> g_fakeMs{0};
} // namespace

std::uint32_t GetTime() noexcept
{
   if (g_faked.load(std::memory_order_acquire)) {
      return g_fakeMs.load(std::memory_order_acquire);
   }
   timespec ts{};
   clock_gettime(CLOCK_MONOTONIC, &ts);
   const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
   return static_cast<std::uint32_t>(ms);
}

FakeMonotonicClock::FakeMonotonicClock(std::uint32_t startMs) noexcept
   : m_outerFaked(g_faked.load(std::memory_order_acquire)), m_outerMs(g_fakeMs.load(std::memory_order_acquire))
{
   // The time is stored before the flag, so a thread that sees g_faked set also sees startMs or a
   // later time.
   g_fakeMs.store(startMs, std::memory_order_release);
   g_faked.store(true, std::memory_order_release);
}

FakeMonotonicClock::~FakeMonotonicClock()
{
   if (m_outerFaked) {
      g_fakeMs.store(m_outerMs, std::memory_order_release);
      return;
   }
   g_faked.store(false, std::memory_order_release);
}

void FakeMonotonicClock::Set(std::uint32_t ms) noexcept
{
   g_fakeMs.store(ms, std::memory_order_release);
}

void FakeMonotonicClock::Advance(std::uint32_t ms) noexcept
{
   g_fakeMs.fetch_add(ms, std::memory_order_acq_rel);
}

std::uint32_t FakeMonotonicClock::Now() const noexcept
{
   return g_fakeMs.load(std::memory_order_acquire);
}

} // namespace common
