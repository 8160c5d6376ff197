// Downloads over HTTPS against a local server (Python's http.server with TLS)
// whose certificates are made here with openssl: a server certified by the
// CA the request trusts delivers; one whose certificate does not verify is
// refused, with a message.

#include "app/ApplicationServices.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"

#include "app/tests/support/TlsServer.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Result
{
   QNetworkReply::NetworkError error = QNetworkReply::NoError;
   QByteArray body;
};

Result Get(QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls)
{
   QNetworkReply* reply = core::Download(network, url, false, tls);
   QEventLoop loop;
   QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
   QTimer::singleShot(15000, &loop, &QEventLoop::quit);
   loop.exec();
   Result r{reply->error(), reply->readAll()};
   reply->deleteLater();
   return r;
}

TEST(DownloadTest, ThePeerIsVerifiedAndAnUntrustedCertificateIsRefused)
{
   cantest::App();
   cantest::TestFolder folder("download");
   const fs::path d = folder.Path();
   ASSERT_TRUE(apptest::MakeTestCertificates(d));
   fs::create_directories(d / "www");
   std::ofstream(d / "www" / "metar.txt") << "KJFK 121251Z 31012KT\n";

   QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
   tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString((d / "ca.pem").string())));
   QNetworkAccessManager network;

   {
      apptest::TlsServer trusted(d / "www", d / "srv.pem", d / "srv.key");
      ASSERT_GT(trusted.Port(), 0);
      const Result ok = Get(network, QUrl(QStringLiteral("https://127.0.0.1:%1/metar.txt").arg(trusted.Port())), tls);
      EXPECT_EQ(ok.error, QNetworkReply::NoError);
      EXPECT_EQ(ok.body.toStdString(), "KJFK 121251Z 31012KT\n");
   }
   apptest::TlsServer untrusted(d / "www", d / "bad.pem", d / "bad.key");
   ASSERT_GT(untrusted.Port(), 0);
   testing::internal::CaptureStderr();
   const Result refused = Get(network, QUrl(QStringLiteral("https://127.0.0.1:%1/metar.txt").arg(untrusted.Port())),
                              tls);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_EQ(refused.error, QNetworkReply::SslHandshakeFailedError);
   EXPECT_TRUE(refused.body.isEmpty());
   EXPECT_NE(err.find("TLS certificate check failed"), std::string::npos) << err;
}

} // namespace
