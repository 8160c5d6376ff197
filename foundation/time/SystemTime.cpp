/*
 * Reads and sets the system clock and the RTC through one current backend, converting between Unix
 * seconds, broken-down UTC and DateTime. Backend() picks it in a fixed order: the scoped override,
 * then the installed one, then a simulated clock created on first use. The free functions hold
 * g_backendMutex while they call the backend, so it can't be replaced in the middle of a call.
 * Times are carried in whole seconds in both directions.
 */
#include "foundation/time/SystemTime.h"

#include "foundation/log/Log.h"
#include "foundation/system/RootedPath.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

namespace common::system {

namespace {

class KernelTimeBackend final : public AbstractTimeBackend
{
public:
   std::int64_t GetSystemSeconds() override { return static_cast<std::int64_t>(::time(nullptr)); }

   bool SetSystemSeconds(std::int64_t unixSeconds) override
   {
      timeval tv{};
      tv.tv_sec = static_cast<time_t>(unixSeconds);
      tv.tv_usec = 0;
      if (::settimeofday(&tv, nullptr) != 0) {
         TARVO_WARN(foundation, "Failed to set system time: {}", std::strerror(errno));
         return false;
      }
      return true;
   }

   bool ReadRtc(std::tm& utc) override
   {
      const std::string path = RootedPath("/dev/rtc0");
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
         TARVO_WARN(foundation, "Failed to open RTC device: {}", std::strerror(errno));
         return false;
      }
      rtc_time rt{};
      const bool ok = ::ioctl(fd, RTC_RD_TIME, &rt) == 0;
      // Warns before close, which may overwrite errno. The result is kept in ok so that the
      // descriptor is closed on both paths.
      if (!ok) {
         TARVO_WARN(foundation, "RTC_RD_TIME ioctl failed: {}", std::strerror(errno));
      }
      ::close(fd);
      if (!ok) {
         return false;
      }
      // rtc_time counts as std::tm does, months from 0 and years from 1900, so the fields are
      // copied as they are. Weekday and day of year stay 0; FromTm doesn't read them.
      utc = std::tm{};
      utc.tm_sec = rt.tm_sec;
      utc.tm_min = rt.tm_min;
      utc.tm_hour = rt.tm_hour;
      utc.tm_mday = rt.tm_mday;
      utc.tm_mon = rt.tm_mon;
      utc.tm_year = rt.tm_year;
      return true;
   }

   bool WriteRtc(const std::tm& utc) override
   {
      const std::string path = RootedPath("/dev/rtc0");
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) {
         TARVO_WARN(foundation, "Failed to open RTC device for writing: {}", std::strerror(errno));
         return false;
      }
      rtc_time rt{};
      rt.tm_sec = utc.tm_sec;
      rt.tm_min = utc.tm_min;
      rt.tm_hour = utc.tm_hour;
      rt.tm_mday = utc.tm_mday;
      rt.tm_mon = utc.tm_mon;
      rt.tm_year = utc.tm_year;
      rt.tm_wday = utc.tm_wday;
      rt.tm_yday = utc.tm_yday;
      rt.tm_isdst = 0;
      const bool ok = ::ioctl(fd, RTC_SET_TIME, &rt) == 0;
      if (!ok) {
         TARVO_WARN(foundation, "RTC_SET_TIME ioctl failed: {}", std::strerror(errno));
      }
      ::close(fd);
      return ok;
   }
};

// Keeps offsets instead of times, so both clocks go on running. With the machine at 1000, setting
// 5000 stores 4000, and ten seconds later the clock reads 5010. The two offsets are independent:
// setting one clock leaves the other alone.
class SimulatedTimeBackend final : public AbstractTimeBackend
{
public:
   std::int64_t GetSystemSeconds() override
   {
      std::lock_guard lock(m_mutex);
      return Machine() + m_systemOffset;
   }

   bool SetSystemSeconds(std::int64_t unixSeconds) override
   {
      std::lock_guard lock(m_mutex);
      m_systemOffset = unixSeconds - Machine();
      return true;
   }

   bool ReadRtc(std::tm& utc) override
   {
      std::lock_guard lock(m_mutex);
      const auto t = static_cast<time_t>(Machine() + m_rtcOffset);
      return ::gmtime_r(&t, &utc) != nullptr;
   }

   bool WriteRtc(const std::tm& utc) override
   {
      // timegm normalizes the structure it is given, hence the copy.
      std::tm copy = utc;
      const time_t t = ::timegm(&copy);
      if (t == static_cast<time_t>(-1)) {
         return false;
      }
      std::lock_guard lock(m_mutex);
      m_rtcOffset = static_cast<std::int64_t>(t) - Machine();
      return true;
   }

private:
   static std::int64_t Machine() { return static_cast<std::int64_t>(::time(nullptr)); }

   // Covers calls made directly on the object, as through ScopedTimeBackend::Get(), which don't
   // hold g_backendMutex.
   std::mutex m_mutex;
   std::int64_t m_systemOffset = 0;
   std::int64_t m_rtcOffset = 0;
};

std::mutex g_backendMutex;
std::unique_ptr<AbstractTimeBackend> g_installed;
// Not owned: points to the backend inside a living ScopedTimeBackend.
AbstractTimeBackend* g_override = nullptr;

// The backend in use; call with g_backendMutex held.
AbstractTimeBackend& Backend()
{
   if (g_override != nullptr) {
      return *g_override;
   }
   if (g_installed) {
      return *g_installed;
   }
   static SimulatedTimeBackend simulated;
   return simulated;
}

DateTime FromTm(const std::tm& t)
{
   DateTime dt;
   dt.date.Set(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
   const int secs = t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
   // Without the check a negative sum would wrap to a huge unsigned value. 13:05:09 gives 47109 s
   // and so 47,109,000 ms.
   dt.ms = secs < 0 ? 0 : static_cast<std::uint32_t>(secs) * 1000u;
   return dt;
}

} // namespace

std::unique_ptr<AbstractTimeBackend> MakeKernelTimeBackend()
{
   return std::make_unique<KernelTimeBackend>();
}

std::unique_ptr<AbstractTimeBackend> MakeSimulatedTimeBackend()
{
   return std::make_unique<SimulatedTimeBackend>();
}

void InstallTimeBackend(std::unique_ptr<AbstractTimeBackend> backend)
{
   std::lock_guard lock(g_backendMutex);
   // The old backend is destroyed under the lock, when no call through Backend() is running. After
   // a null pointer, Backend() falls back to the simulated clock.
   g_installed = std::move(backend);
}

ScopedTimeBackend::ScopedTimeBackend(std::unique_ptr<AbstractTimeBackend> backend) : m_backend(std::move(backend))
{
   std::lock_guard lock(g_backendMutex);
   g_override = m_backend.get();
}

ScopedTimeBackend::~ScopedTimeBackend()
{
   std::lock_guard lock(g_backendMutex);
   // Runs before m_backend is destroyed, so Backend() can't return this object once it is gone. An
   // override set by another object is left in place.
   if (g_override == m_backend.get()) {
      g_override = nullptr;
   }
}

bool SetSystemTime(const DateTime& utc)
{
   if (!utc.date.IsSet() || utc.ms > MsPerDay) {
      return false;
   }
   const std::int64_t s = utc.ms / 1000;
   // Widened before multiplying, as the product would overflow 32 bits from 24,856 days on. One
   // day after the epoch with 3,600,500 ms gives 86400 + 3600 = 90000; the odd milliseconds are
   // dropped.
   const std::int64_t unixSeconds = std::int64_t{utc.date - JulianDay(JulianDay::Unix1970)} * 86400 + s;
   TARVO_LOG(foundation, "Adjusting system time to {}:{}:{}", static_cast<int>(utc.ms / 3600000),
             static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));

   // Held across both clocks, so another caller can't set one of them in between.
   std::lock_guard lock(g_backendMutex);
   AbstractTimeBackend& backend = Backend();
   if (!backend.SetSystemSeconds(unixSeconds)) {
      return false;
   }
   const auto t = static_cast<time_t>(unixSeconds);
   std::tm tm{};
   if (::gmtime_r(&t, &tm) == nullptr) {
      TARVO_WARN(foundation, "Failed to convert to UTC time: {}", std::strerror(errno));
      return false;
   }
   // If this fails, the system clock keeps its new time although the result is false.
   return backend.WriteRtc(tm);
}

DateTime GetSystemTime()
{
   std::int64_t now = 0;
   {
      std::lock_guard lock(g_backendMutex);
      now = Backend().GetSystemSeconds();
   }
   const auto t = static_cast<time_t>(now);
   std::tm tm{};
   if (::gmtime_r(&t, &tm) == nullptr) {
      return {};
   }
   return FromTm(tm);
}

DateTime GetRtcTime()
{
   std::tm tm{};
   {
      std::lock_guard lock(g_backendMutex);
      if (!Backend().ReadRtc(tm)) {
         return {};
      }
   }
   const DateTime dt = FromTm(tm);
   // Exactly MsPerDay passes: a leap second, 23:59:60, produces that value.
   if (!dt.date.IsSet() || dt.ms > MsPerDay) {
      return {};
   }
   return dt;
}

} // namespace common::system
