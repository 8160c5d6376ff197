#pragma once

#include "foundation/time/DateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace core::download {

// One file on a server, looked at every period with a HEAD request and
// fetched only when its Last-Modified time is newer than the last copy's.
// Each fresh copy goes to the callback. A reply larger than the cap, or one
// still unfinished after the time-out, is given up and tried again at the
// next period. GUI thread only.
class PeriodicFile : public QObject
{
public:
   using Callback = std::function<void(std::span<const std::uint8_t>, const common::DateTime&)>;
   static constexpr std::uint32_t FirstCheckMs = 10000;
   // Far above a bulk METAR file or a radar image.
   static constexpr std::int64_t DefaultMaxBytes = 32 * 1024 * 1024;
   static constexpr std::uint32_t DefaultTimeoutMs = 60000;

   // nowMs: the monotonic clock at creation; the first check comes 10 s later.
   PeriodicFile(QNetworkAccessManager& network, QUrl url, Callback callback, std::uint32_t periodMs,
                std::uint32_t nowMs, std::int64_t maxBytes = DefaultMaxBytes,
                std::uint32_t timeoutMs = DefaultTimeoutMs);
   ~PeriodicFile() override;

   void Update(std::uint32_t nowMs);

   const QUrl& GetUrl() const noexcept { return m_url; }
   std::uint32_t GetPeriodMs() const noexcept { return m_periodMs; }
   // 0 looks with HEAD, 1 fetches with GET.
   int GetPhase() const noexcept { return m_phase; }
   bool IsBusy() const noexcept { return !m_reply.isNull(); }

private:
   void OnFinished(std::uint32_t nowMs);
   void OnData(QNetworkReply* reply);
   // Ends the running reply without a callback; the next period tries again.
   void GiveUp(const char* why);

   QNetworkAccessManager& m_network;
   QUrl m_url;
   Callback m_callback;
   std::uint32_t m_periodMs;
   std::int64_t m_maxBytes;
   std::uint32_t m_timeoutMs;
   std::uint32_t m_lastAttemptMs;
   std::uint32_t m_startedMs = 0;
   // The clock as the last Update saw it: replies end between updates.
   std::uint32_t m_nowMs;
   QDateTime m_lastModified;
   int m_phase = 0;
   QPointer<QNetworkReply> m_reply;
   QByteArray m_buffer;
};

// Drives a list of periodic files, at most every 5000 ms and only while the
// display has a network route.
class PeriodicDownloader
{
public:
   static constexpr std::uint32_t PassMs = 5000;

   void Add(std::unique_ptr<PeriodicFile> file) { m_files.push_back(std::move(file)); }
   void Update(std::uint32_t nowMs, bool networkAvailable);
   const std::vector<std::unique_ptr<PeriodicFile>>& GetFiles() const noexcept { return m_files; }

private:
   std::vector<std::unique_ptr<PeriodicFile>> m_files;
   std::uint32_t m_lastPassMs = 0;
   bool m_passed = false;
};

// The file time handed to the callback: Julian day and milliseconds of day
// (0 without a valid time).
common::DateTime ToDateTime(const QDateTime& time);

} // namespace core::download
