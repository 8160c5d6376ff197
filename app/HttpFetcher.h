#pragma once

#include "foundation/time/DateTime.h"
#include "weather/AbstractFetcher.h"

#include <QDateTime>
#include <QSslConfiguration>

#include <memory>
#include <string>

class QNetworkAccessManager;

namespace core::download {

// The weather downloads' HTTP side over Qt's network access: HEAD and GET
// requests through core::Download, the peer verified against the TLS
// configuration's CA certificates. GUI thread only.
class HttpFetcher : public vazu::weather::AbstractFetcher
{
public:
   HttpFetcher();
   ~HttpFetcher() override;

   std::unique_ptr<Transfer> Start(const std::string& url, bool headOnly, Done done) override;

   // The certificates later requests verify the server against (the
   // system's by default).
   void SetTlsConfiguration(const QSslConfiguration& tls) { m_tls = tls; }

private:
   std::unique_ptr<QNetworkAccessManager> m_network;
   QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
};

// The file time handed on: Julian day and milliseconds of day (UTC).
common::DateTime ToDateTime(const QDateTime& time);

} // namespace core::download
