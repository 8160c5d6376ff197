#include "app/HttpFetcher.h"

#include "app/ApplicationServices.h"
#include "foundation/log/Log.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace core::download {

namespace {

// One request: collects the body and hands the result on when it ends.
class QtTransfer : public vazu::weather::AbstractFetcher::Transfer
{
public:
   QtTransfer(QNetworkReply* reply, bool headOnly, vazu::weather::AbstractFetcher::Done done)
      : m_reply(reply), m_headOnly(headOnly), m_done(std::move(done))
   {
      m_read = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] {
         if (!m_headOnly) {
            m_buffer.append(m_reply->readAll());
         }
      });
      m_finished = QObject::connect(reply, &QNetworkReply::finished, reply, [this] { OnFinished(); });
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

private:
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
            m_buffer.append(reply->readAll());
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
      QObject::disconnect(m_read);
      QObject::disconnect(m_finished);
   }

   QPointer<QNetworkReply> m_reply;
   QMetaObject::Connection m_read;
   QMetaObject::Connection m_finished;
   bool m_headOnly;
   vazu::weather::AbstractFetcher::Done m_done;
   QByteArray m_buffer;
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

HttpFetcher::HttpFetcher() : m_network(std::make_unique<QNetworkAccessManager>()) {}

HttpFetcher::~HttpFetcher() = default;

std::unique_ptr<vazu::weather::AbstractFetcher::Transfer> HttpFetcher::Start(const std::string& url, bool headOnly,
                                                                             Done done)
{
   QNetworkReply* reply = core::Download(*m_network, QUrl(QString::fromStdString(url), QUrl::TolerantMode), headOnly,
                                         m_tls);
   return std::make_unique<QtTransfer>(reply, headOnly, std::move(done));
}

} // namespace core::download
