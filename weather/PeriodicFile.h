#pragma once

#include "foundation/time/DateTime.h"
#include "weather/AbstractFetcher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace vazu::weather {

// One file on a server, looked at every period with a HEAD request and
// fetched only when its Last-Modified time is newer than the last copy's.
// Each fresh copy goes to the callback. A request still open after the
// time-out is given up (a failure) and tried again at the next period, so a
// reply that never ends cannot stop the file for good. GUI thread only.
class PeriodicFile
{
public:
   using Callback = std::function<void(std::span<const std::uint8_t>, const common::DateTime&)>;
   // The monotonic clock in milliseconds.
   using Clock = std::function<std::uint32_t()>;
   static constexpr std::uint32_t FirstCheckMs = 10000;
   static constexpr std::uint32_t DefaultTimeoutMs = 60000;

   // nowMs: the monotonic clock at creation; the first check comes 10 s
   // later. clock: where the end of a request takes its time from (none:
   // the time of the last Update).
   PeriodicFile(AbstractFetcher& fetcher, std::string url, Callback callback, std::uint32_t periodMs,
                std::uint32_t nowMs, std::uint32_t timeoutMs = DefaultTimeoutMs, Clock clock = {});
   PeriodicFile(const PeriodicFile&) = delete;
   PeriodicFile& operator=(const PeriodicFile&) = delete;

   void Update(std::uint32_t nowMs);

   const std::string& GetUrl() const noexcept { return m_url; }
   // The file's name: the URL's last path segment, without query or
   // fragment (what the log and the status line show).
   std::string GetName() const;
   std::uint32_t GetPeriodMs() const noexcept { return m_periodMs; }
   // 0 looks with HEAD, 1 fetches with GET.
   int GetPhase() const noexcept { return m_phase; }
   bool IsBusy() const noexcept { return m_transfer != nullptr; }
   // Why the last attempt failed; empty once one succeeds.
   const std::string& GetLastError() const noexcept { return m_lastError; }

private:
   void OnFinished(FetchResult result);

   AbstractFetcher& m_fetcher;
   std::string m_url;
   Callback m_callback;
   std::uint32_t m_periodMs;
   std::uint32_t m_timeoutMs;
   std::uint32_t m_lastAttemptMs;
   // When the open request started.
   std::uint32_t m_startedMs = 0;
   // The clock as the last Update saw it: replies end between updates.
   std::uint32_t m_nowMs;
   Clock m_clock;
   common::DateTime m_lastModified;
   // The Last-Modified time the look that started this fetch saw.
   std::optional<common::DateTime> m_announced;
   int m_phase = 0;
   std::unique_ptr<AbstractFetcher::Transfer> m_transfer;
   std::string m_lastError;
};

} // namespace vazu::weather
