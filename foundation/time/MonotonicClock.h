#pragma once

#include <cstdint>

namespace common {

// CLOCK_MONOTONIC in milliseconds, held in 32 bits: it wraps after about
// 49.7 days, so every age is a difference taken modulo 2^32.
std::uint32_t GetTime() noexcept;
// The former name, for code written against it that is still on its way in.
inline std::uint32_t GetMonotonicMs() noexcept
{
   return GetTime();
}

// Age of a stamp in milliseconds, correct across the 32-bit wrap.
inline std::uint32_t MsSince(std::uint32_t stamp, std::uint32_t now) noexcept
{
   return now - stamp;
}

// Test seam: while a FakeMonotonicClock lives, GetTime returns its
// time instead of the kernel's. Thread-safe. One made while another lives
// stands in for it until it ends; the other's time then runs on from where
// it was (a rig that fakes a moment of its own set-up leaves the test's
// clock in place).
class FakeMonotonicClock
{
public:
   explicit FakeMonotonicClock(std::uint32_t startMs = 100000) noexcept;
   ~FakeMonotonicClock();
   FakeMonotonicClock(const FakeMonotonicClock&) = delete;
   FakeMonotonicClock& operator=(const FakeMonotonicClock&) = delete;

   void Set(std::uint32_t ms) noexcept;
   void Advance(std::uint32_t ms) noexcept;
   std::uint32_t Now() const noexcept;

private:
   bool m_outerFaked;
   std::uint32_t m_outerMs;
};

} // namespace common
