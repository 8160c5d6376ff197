#pragma once

#include "foundation/time/DateTime.h"

#include <cstdint>
#include <ctime>
#include <memory>

// The Linux system clock and the hardware clock (RTC).
//
// Every change of a clock goes through a time backend. Until the program
// installs one, the clock is simulated inside the process (an offset to the
// machine's clock), so a desktop run, a tool or a test never sets the
// machine's clock. The entry point installs the kernel's backend
// (settimeofday and the RTC ioctls on "/dev/rtc0") only when it runs on the
// board. Tests install their own with ScopedTimeBackend.
namespace common::system {

class AbstractTimeBackend
{
public:
   virtual ~AbstractTimeBackend() = default;
   // Unix seconds of the system clock.
   virtual std::int64_t GetSystemSeconds() = 0;
   // Sets the system clock; false (with a message) on failure.
   virtual bool SetSystemSeconds(std::int64_t unixSeconds) = 0;
   // Reads or sets the RTC as broken-down UTC; false (with a message) on
   // failure.
   virtual bool ReadRtc(std::tm& utc) = 0;
   virtual bool WriteRtc(const std::tm& utc) = 0;
};

// The kernel's clocks; the RTC is common::RootedPath("/dev/rtc0").
std::unique_ptr<AbstractTimeBackend> MakeKernelTimeBackend();
// A clock kept inside the process: an offset to the machine's clock and an
// RTC value, both starting at the machine's time.
std::unique_ptr<AbstractTimeBackend> MakeSimulatedTimeBackend();

// The backend for the rest of the run (the board's entry point installs
// MakeKernelTimeBackend()).
void InstallTimeBackend(std::unique_ptr<AbstractTimeBackend> backend);

// Replaces the backend while it lives (one at a time, not nested).
class ScopedTimeBackend
{
public:
   explicit ScopedTimeBackend(std::unique_ptr<AbstractTimeBackend> backend);
   ~ScopedTimeBackend();
   ScopedTimeBackend(const ScopedTimeBackend&) = delete;
   ScopedTimeBackend& operator=(const ScopedTimeBackend&) = delete;
   AbstractTimeBackend& Get() { return *m_backend; }

private:
   std::unique_ptr<AbstractTimeBackend> m_backend;
};

// Sets the system clock and then the RTC. A date of 0 or more than
// 86,400,000 ms give false at once. True only when both were set; when the
// system clock fails the RTC is not touched.
bool SetSystemTime(const DateTime& utc);
DateTime GetSystemTime();
// The zero DateTime on any failure.
DateTime GetRtcTime();

} // namespace common::system
