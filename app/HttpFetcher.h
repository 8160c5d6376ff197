#pragma once

#include "foundation/time/DateTime.h"
#include "weather/AbstractFetcher.h"

#include <QDateTime>
#include <QSslConfiguration>

#include <cstdint>
#include <memory>
#include <string>

class QNetworkAccessManager;

namespace core::download {

// The weather downloads' HTTP side over Qt's network access: HEAD and GET
// requests through core::Download, the peer verified against the TLS
// configuration's CA certificates. The body is asked for as it stands (no
// compression inflated on the way) and counted as it arrives through a
// bounded read buffer: one larger than the cap (as stated by the server or
// as it arrives) ends the request as a failure. GUI thread only.
class HttpFetcher : public vazu::weather::AbstractFetcher
{
public:
   // Far above a bulk METAR file or a radar image.
   static constexpr std::int64_t DefaultMaxBytes = 32 * 1024 * 1024;

   explicit HttpFetcher(std::int64_t maxBytes = DefaultMaxBytes);
   ~HttpFetcher() override;

   std::unique_ptr<Transfer> Start(const std::string& url, bool headOnly, Done done) override;

   // The certificates later requests verify the server against (the
   // system's by default).
   void SetTlsConfiguration(const QSslConfiguration& tls) { m_tls = tls; }

private:
   std::unique_ptr<QNetworkAccessManager> m_network;
   std::int64_t m_maxBytes;
   QSslConfiguration m_tls = QSslConfiguration::defaultConfiguration();
};

// The file time handed on: Julian day and milliseconds of day (UTC).
common::DateTime ToDateTime(const QDateTime& time);

} // namespace core::download
