#pragma once

#include <atomic>
#include <cstdint>

namespace common::log {

// Keeps a flood of log lines of one kind short: the first `burst` lines of a
// period are printed, the rest only counted, and the first line of the next
// period tells how many were held back. Lock-free; any thread may use it.
//
//    static common::log::RepeatLimiter limiter;
//    if (std::uint64_t held = 0; limiter.Allow(held))
//       TARVO_WARN(can, "Failed to open the bin file '{}'.{}", name, common::log::Held(held));
class RepeatLimiter
{
public:
   static constexpr std::uint32_t DefaultBurst = 3;
   static constexpr std::uint32_t DefaultPeriodMs = 60000;

   explicit RepeatLimiter(std::uint32_t burst = DefaultBurst, std::uint32_t periodMs = DefaultPeriodMs) noexcept
      : m_burst(burst), m_periodMs(periodMs)
   {
   }

   // Whether this line is printed; when it is, `held` is the number of lines
   // held back since the last one printed (0 when none).
   bool Allow(std::uint64_t& held) noexcept;
   // The same with an explicit time (ms of a monotonic clock), for tests.
   bool AllowAt(std::uint32_t nowMs, std::uint64_t& held) noexcept;

   // The lines held back since the last one printed, which the next line
   // printed then no longer counts: for a caller that tells them itself.
   std::uint64_t TakeHeld() noexcept { return m_held.exchange(0, std::memory_order_relaxed); }

   // Lines held back in all, since construction.
   std::uint64_t GetHeldTotal() const noexcept { return m_heldTotal.load(std::memory_order_relaxed); }

private:
   const std::uint32_t m_burst;
   const std::uint32_t m_periodMs;
   std::atomic<std::uint32_t> m_periodStartMs{0};
   std::atomic<bool> m_started{false};
   std::atomic<std::uint32_t> m_inPeriod{0};
   std::atomic<std::uint64_t> m_held{0};
   std::atomic<std::uint64_t> m_heldTotal{0};
};

// The time by which Allow counts: ms of the system's monotonic clock.
std::uint32_t SteadyMs() noexcept;

// " (N similar lines held back)" for a count above 0, else nothing: the
// suffix of the line a limiter lets through.
const char* Held(std::uint64_t held) noexcept;

} // namespace common::log

// A warning of outside input that a sender can repeat many times a second:
// each place it is written has a limiter of its own (the default burst and
// period), and a line let through tells how many were held back.
#define TARVO_WARN_LIMITED(component, ...)                                                                             \
   do {                                                                                                                \
      static ::common::log::RepeatLimiter tarvoLimiter_;                                                              \
      if (std::uint64_t tarvoHeld_ = 0; tarvoLimiter_.Allow(tarvoHeld_))                                               \
         TARVO_WARN(component, "{}{}", ::fmt::format(__VA_ARGS__), ::common::log::Held(tarvoHeld_));                  \
   } while (false)
