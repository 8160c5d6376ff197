#include "app/HttpFetcher.h"

#include "app/ApplicationServices.h"
#include "foundation/log/Log.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <string>

namespace core::download {

namespace {

// One request: collects the body up to the cap and hands the result on
// when it ends.
class QtTransfer : public vazu::weather::AbstractFetcher::Transfer
{
public:
   QtTransfer(QNetworkReply* reply, bool headOnly, std::int64_t maxBytes, vazu::weather::AbstractFetcher::Done done)
      : m_reply(reply), m_headOnly(headOnly), m_maxBytes(maxBytes), m_done(std::move(done))
   {
      // Qt reads from the socket only while its buffer has room: memory stays
      // near this plus the cap, however fast the server sends.
      reply->setReadBufferSize(ReadBufferBytes);
      m_header = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] {
         // A stated length over the cap ends the transfer before any byte.
         if (!m_headOnly && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_maxBytes) {
            GiveUp();
         }
      });
      m_read = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] {
         if (m_headOnly) {
            m_reply->readAll(); // a HEAD reply has no body to keep
         } else {
            Collect();
         }
      });
      m_finished = QObject::connect(reply, &QNetworkReply::finished, reply, [this] {
         if (m_headOnly || Collect()) {
            OnFinished();
         }
      });
   }

   ~QtTransfer() override
   {
      if (m_reply) {
         // No call back from a request cut short by its owner.
         Disconnect();
         m_reply->abort();
         m_reply->deleteLater();
      }
   }

   static constexpr qint64 ReadBufferBytes = 256 * 1024;

private:
   // Takes what arrived, counting it as it comes; false (and the transfer
   // ended) once the body passes the cap.
   bool Collect()
   {
      for (;;) {
         const qint64 available = m_reply->bytesAvailable();
         if (available <= 0) {
            return true;
         }
         if (m_received + available > m_maxBytes) {
            GiveUp();
            return false;
         }
         const QByteArray piece = m_reply->read(available);
         m_received += piece.size();
         m_buffer.append(piece);
      }
   }

   // Ends the request as a failure; nothing of the body is handed on.
   void GiveUp()
   {
      QNetworkReply* reply = m_reply.data();
      m_reply.clear();
      Disconnect();
      reply->abort();
      reply->deleteLater();
      m_buffer.clear();
      TARVO_WARN(app, "DownloadFile given up: larger than the cap of {} bytes.", m_maxBytes);
      vazu::weather::FetchResult result;
      result.error = "larger than " + std::to_string(m_maxBytes) + " bytes";
      const vazu::weather::AbstractFetcher::Done done = std::move(m_done);
      done(std::move(result));
   }

   void OnFinished()
   {
      QNetworkReply* reply = m_reply.data();
      m_reply.clear();
      Disconnect();
      reply->deleteLater();
      vazu::weather::FetchResult result;
      result.ok = reply->error() == QNetworkReply::NoError;
      if (!result.ok) {
         result.error = reply->errorString().toStdString();
         TARVO_WARN(app, "DownloadFile error {}: {}", static_cast<int>(reply->error()),
                    reply->errorString().toStdString());
      } else {
         const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
         if (modified.isValid()) {
            result.lastModified = ToDateTime(modified);
         }
         if (!m_headOnly) {
            result.body.assign(m_buffer.begin(), m_buffer.end());
         }
      }
      m_buffer.clear();
      // The owner may drop this transfer from inside the call.
      const vazu::weather::AbstractFetcher::Done done = std::move(m_done);
      done(std::move(result));
   }

   void Disconnect()
   {
      QObject::disconnect(m_header);
      QObject::disconnect(m_read);
      QObject::disconnect(m_finished);
   }

   QPointer<QNetworkReply> m_reply;
   QMetaObject::Connection m_header;
   QMetaObject::Connection m_read;
   QMetaObject::Connection m_finished;
   bool m_headOnly;
   std::int64_t m_maxBytes;
   vazu::weather::AbstractFetcher::Done m_done;
   QByteArray m_buffer;
   qint64 m_received = 0;
};

} // namespace

common::DateTime ToDateTime(const QDateTime& time)
{
   common::DateTime result;
   const QDateTime utc = time.toUTC();
   result.date = common::JulianDay(static_cast<std::int32_t>(utc.date().toJulianDay()));
   result.ms = utc.time().isValid() ? static_cast<std::uint32_t>(utc.time().msecsSinceStartOfDay()) : 0;
   return result;
}

HttpFetcher::HttpFetcher(std::int64_t maxBytes)
   : m_network(std::make_unique<QNetworkAccessManager>()), m_maxBytes(maxBytes)
{
}

HttpFetcher::~HttpFetcher() = default;

std::unique_ptr<vazu::weather::AbstractFetcher::Transfer> HttpFetcher::Start(const std::string& url, bool headOnly,
                                                                             Done done)
{
   QNetworkReply* reply = core::Download(*m_network, QUrl(QString::fromStdString(url), QUrl::TolerantMode), headOnly,
                                         m_tls);
   return std::make_unique<QtTransfer>(reply, headOnly, m_maxBytes, std::move(done));
}

} // namespace core::download
