#include "weather/PeriodicFile.h"

#include "foundation/log/Log.h"

#include <tuple>

namespace vazu::weather {

namespace {

bool Due(std::uint32_t nowMs, std::uint32_t lastMs, std::uint32_t periodMs)
{
   return static_cast<std::int64_t>(static_cast<std::int32_t>(nowMs - lastMs)) >= static_cast<std::int64_t>(periodMs);
}

bool Later(const common::DateTime& a, const common::DateTime& b)
{
   return std::tuple(a.date.GetValue(), a.ms) > std::tuple(b.date.GetValue(), b.ms);
}

} // namespace

PeriodicFile::PeriodicFile(AbstractFetcher& fetcher, std::string url, Callback callback, std::uint32_t periodMs,
                           std::uint32_t nowMs, std::uint32_t timeoutMs, Clock clock)
   : m_fetcher(fetcher),
     m_url(std::move(url)),
     m_callback(std::move(callback)),
     m_periodMs(periodMs),
     m_timeoutMs(timeoutMs),
     m_lastAttemptMs(nowMs - periodMs + FirstCheckMs),
     m_nowMs(nowMs),
     m_clock(std::move(clock)),
     m_lastModified{common::JulianDay(2020, 6, 1), 0}
{
}

std::string PeriodicFile::GetName() const
{
   const std::string path = m_url.substr(0, m_url.find_first_of("?#"));
   return path.substr(path.rfind('/') + 1);
}

void PeriodicFile::Update(std::uint32_t nowMs)
{
   m_nowMs = nowMs;
   if (m_transfer && Due(nowMs, m_startedMs, m_timeoutMs)) {
      TARVO_WARN(weather, "Download of {} given up: no end in {} ms; tried again at the next period.", GetName(),
                 m_timeoutMs);
      m_transfer.reset();
      m_lastError = "no end in time";
      m_announced.reset();
      m_phase = 0;
      m_lastAttemptMs = nowMs;
      return;
   }
   if (!Due(nowMs, m_lastAttemptMs, m_periodMs)) {
      return;
   }
   m_lastAttemptMs = nowMs;
   if (m_transfer) {
      return;
   }
   m_startedMs = nowMs;
   m_transfer = m_fetcher.Start(m_url, m_phase == 0, [this](FetchResult result) { OnFinished(std::move(result)); });
}

void PeriodicFile::OnFinished(FetchResult result)
{
   m_transfer.reset();
   // The end of the request, not the pass that started it.
   const std::uint32_t nowMs = m_clock ? m_clock() : m_nowMs;
   if (!result.ok) {
      // Looked at again with a HEAD request when next due; the last good
      // copy's time is kept, so a failed fetch is repeated.
      m_lastError = result.error.empty() ? "failed" : result.error;
      m_announced.reset();
      m_phase = 0;
      m_lastAttemptMs = nowMs;
      return;
   }
   m_lastError.clear();
   if (m_phase == 1) {
      // A reply without its own time is the copy the look announced: that
      // time is kept, or the same file would be fetched at every period.
      const std::optional<common::DateTime> time = result.lastModified ? result.lastModified : m_announced;
      if (time) {
         m_lastModified = *time;
      }
      m_announced.reset();
      m_lastAttemptMs = nowMs;
      m_phase = 0;
      if (!result.body.empty() && m_callback) {
         m_callback(result.body, time.value_or(common::DateTime{}));
      }
   } else if (result.lastModified && Later(*result.lastModified, m_lastModified)) {
      m_announced = result.lastModified;
      m_phase = 1;
      m_lastAttemptMs = nowMs - m_periodMs;
   }
}

} // namespace vazu::weather
