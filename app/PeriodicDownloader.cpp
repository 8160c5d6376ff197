/*
 * Polls files on a server and hands on new contents. Each file alternates between two phases: a
 * HEAD request compares the modification time with that of the last copy, and only a newer one
 * leads to a GET, whose body goes to the callback. Update calls start requests and end overdue
 * ones, while Qt's signals bring the data in between. The downloader limits how often its files
 * are updated.
 */
#include "app/PeriodicDownloader.h"

#include "app/ApplicationServices.h"
#include "foundation/log/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace core::download {

namespace {

// The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
// 0x00000100 it is 512. Read as signed, a last time set in the future gives a negative value and
// is not due.
bool Due(std::uint32_t nowMs, std::uint32_t lastMs, std::uint32_t periodMs)
{
   return static_cast<std::int64_t>(static_cast<std::int32_t>(nowMs - lastMs)) >= static_cast<std::int64_t>(periodMs);
}

} // namespace

// Date and time are both taken after the change to UTC, as the day may shift: 2020-06-01 01:30 at
// +02:00 becomes 31 May and 84,600,000 ms.
common::DateTime ToDateTime(const QDateTime& time)
{
   common::DateTime result;
   const QDateTime utc = time.toUTC();
   result.date = common::JulianDay(static_cast<std::int32_t>(utc.date().toJulianDay()));
   result.ms = utc.time().isValid() ? static_cast<std::uint32_t>(utc.time().msecsSinceStartOfDay()) : 0;
   return result;
}

// The last attempt is set back so that the first request falls due FirstCheckMs after
// construction, not a whole period later. The fixed date is the starting point for comparison: a
// file must be newer than it to be fetched.
PeriodicFile::PeriodicFile(QNetworkAccessManager& network, QUrl url, Callback callback, std::uint32_t periodMs,
                           std::uint32_t nowMs, std::int64_t maxBytes, std::uint32_t timeoutMs)
   : m_network(network),
     m_url(std::move(url)),
     m_callback(std::move(callback)),
     m_periodMs(periodMs),
     m_maxBytes(maxBytes),
     m_timeoutMs(timeoutMs),
     m_lastAttemptMs(nowMs - periodMs + FirstCheckMs),
     m_nowMs(nowMs),
     m_lastModified(QDateTime::fromString(QStringLiteral("2020-06-01T00:00:00+00:00"), Qt::ISODate))
{
}

PeriodicFile::~PeriodicFile()
{
   if (m_reply) {
      // No callback from a reply cut short by the owner going away.
      QObject::disconnect(m_reply.data(), nullptr, this, nullptr);
      m_reply->abort();
      delete m_reply.data();
   }
}

void PeriodicFile::Update(std::uint32_t nowMs)
{
   // Kept for the finished handler, which runs between updates and has no time of its own.
   m_nowMs = nowMs;
   if (m_reply && Due(nowMs, m_startedMs, m_timeoutMs)) {
      // A reply that never ends must not stop this file for good.
      GiveUp("no end in time");
      m_lastAttemptMs = nowMs;
      return;
   }
   if (!Due(nowMs, m_lastAttemptMs, m_periodMs)) {
      return;
   }
   m_lastAttemptMs = nowMs;
   // One request at a time: a due update during a running reply only moves the next attempt on by
   // a period.
   if (m_reply) {
      return;
   }
   m_buffer.clear();
   QNetworkReply* reply = core::Download(m_network, m_url, m_phase == 0);
   m_reply = reply;
   m_startedMs = nowMs;
   QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
      // A stated length over the cap ends the transfer before any byte.
      if (m_reply == reply && reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_maxBytes
          && m_phase == 1) {
         GiveUp("announced too large");
      }
   });
   QObject::connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
      if (m_reply == reply) {
         OnData(reply);
      }
   });
   QObject::connect(reply, &QNetworkReply::finished, this, [this, reply] {
      if (m_reply == reply) {
         OnFinished(m_nowMs);
      }
   });
}

void PeriodicFile::OnData(QNetworkReply* reply)
{
   if (m_phase != 1) {
      reply->readAll(); // a HEAD reply has no body to keep
      return;
   }
   // Checked before reading, so the buffer never grows past the cap; a body of exactly the cap is
   // accepted.
   if (m_buffer.size() + reply->bytesAvailable() > m_maxBytes) {
      GiveUp("larger than the cap");
      return;
   }
   m_buffer.append(reply->readAll());
}

void PeriodicFile::GiveUp(const char* why)
{
   QNetworkReply* reply = m_reply.data();
   // Cleared before abort, which can emit finished at once; the handlers ignore a reply that is no
   // longer the current one.
   m_reply.clear();
   TARVO_WARN(app, "DownloadFile {} given up: {} (limit {} bytes, {} ms); tried again at the next period.",
              m_url.toDisplayString().toStdString(), why, m_maxBytes, m_timeoutMs);
   m_buffer.clear();
   m_phase = 0;
   if (reply != nullptr) {
      QObject::disconnect(reply, nullptr, this, nullptr);
      reply->abort();
      reply->deleteLater();
   }
}

void PeriodicFile::OnFinished(std::uint32_t nowMs)
{
   QNetworkReply* reply = m_reply.data();
   m_reply.clear();
   reply->deleteLater();
   if (reply->error() != QNetworkReply::NoError) {
      // Retried at the next due update with a HEAD request; the last good
      // copy's time is kept, so a failed fetch is repeated.
      TARVO_WARN(app, "DownloadFile error {}: {}", static_cast<int>(reply->error()),
                 reply->errorString().toStdString());
      m_buffer.clear();
      m_phase = 0;
      m_lastAttemptMs = nowMs;
      return;
   }
   const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
   if (m_phase == 1) {
      // Bytes may still be waiting when the reply finishes, so the cap is checked once more before
      // the last read.
      if (m_buffer.size() + reply->bytesAvailable() > m_maxBytes) {
         m_reply = reply; // GiveUp ends this reply
         GiveUp("larger than the cap");
         m_lastAttemptMs = nowMs;
         return;
      }
      m_buffer.append(reply->readAll());
      m_lastModified = modified;
      m_lastAttemptMs = nowMs;
      m_phase = 0;
      if (!m_buffer.isEmpty() && m_callback) {
         // Phase and times are already settled when the callback runs. The span points into this
         // local array and is valid only during the call.
         const QByteArray data = std::move(m_buffer);
         m_buffer.clear();
         m_callback(
            std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())),
            ToDateTime(modified));
      }
   } else if (modified.isValid() && m_lastModified < modified) {
      // Setting the last attempt a full period back makes the GET due at the next update: at
      // 1,000,000 ms with a period of 600,000 it becomes 400,000. Without a valid, newer time the
      // phase stays at HEAD.
      m_phase = 1;
      m_lastAttemptMs = nowMs - m_periodMs;
   }
}

void PeriodicDownloader::Update(std::uint32_t nowMs, bool networkAvailable)
{
   // The flag lets the first pass run at once, before there is an earlier pass to measure from.
   if (m_passed && !Due(nowMs, m_lastPassMs, PassMs)) {
      return;
   }
   m_passed = true;
   m_lastPassMs = nowMs;
   // A pass without network still counts, and the files are not updated, so their timeouts are not
   // checked either.
   if (!networkAvailable) {
      return;
   }
   for (const std::unique_ptr<PeriodicFile>& file : m_files) {
      file->Update(nowMs);
   }
}

} // namespace core::download
