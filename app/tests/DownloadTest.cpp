// Downloads over HTTPS against a local server (Python's http.server with TLS)
// whose certificates are made here with openssl: a server certified by the
// CA the request trusts delivers; one whose certificate does not verify is
// refused, with a message.

#include "app/ApplicationServices.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"

#include "app/tests/support/PythonServer.h"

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

bool RunQuiet(const std::string& command)
{
   return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A TLS file server on 127.0.0.1 serving folder, stopped with the object.
class TlsServer
{
public:
   static std::string Script()
   {
      return "import http.server,ssl,sys,functools\n"
             "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
             "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
             "c=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER);c.load_cert_chain(sys.argv[2],sys.argv[3])\n"
             "s.socket=c.wrap_socket(s.socket,server_side=True)\n"
             "print(s.server_address[1],flush=True)\n"
             "s.timeout=20\n"
             "s.serve_forever()\n";
   }

   TlsServer(const fs::path& folder, const fs::path& cert, const fs::path& key)
      : m_server(Script(), {folder.string(), cert.string(), key.string()})
   {
   }
   int Port() const { return m_server.Port(); }

private:
   apptest::PythonServer m_server;
};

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
   const std::string q = "'" + d.string() + "/";
   // A CA, a server certificate it signs for 127.0.0.1, and a second,
   // self-signed one nobody trusts.
   ASSERT_TRUE(RunQuiet("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestCA -keyout " + q
                        + "ca.key' -out " + q + "ca.pem'"));
   ASSERT_TRUE(RunQuiet("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + q + "srv.key' -out " + q
                        + "srv.csr'"));
   std::ofstream(d / "san.ext") << "subjectAltName=IP:127.0.0.1\n";
   ASSERT_TRUE(RunQuiet("openssl x509 -req -in " + q + "srv.csr' -CA " + q + "ca.pem' -CAkey " + q
                        + "ca.key' -CAcreateserial -days 2 -extfile " + q + "san.ext' -out " + q + "srv.pem'"));
   ASSERT_TRUE(RunQuiet("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
                        "subjectAltName=IP:127.0.0.1 -keyout "
                        + q + "bad.key' -out " + q + "bad.pem'"));
   fs::create_directories(d / "www");
   std::ofstream(d / "www" / "metar.txt") << "KJFK 121251Z 31012KT\n";

   QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
   tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString((d / "ca.pem").string())));
   QNetworkAccessManager network;

   {
      TlsServer trusted(d / "www", d / "srv.pem", d / "srv.key");
      ASSERT_GT(trusted.Port(), 0);
      const Result ok = Get(network, QUrl(QStringLiteral("https://127.0.0.1:%1/metar.txt").arg(trusted.Port())), tls);
      EXPECT_EQ(ok.error, QNetworkReply::NoError);
      EXPECT_EQ(ok.body.toStdString(), "KJFK 121251Z 31012KT\n");
   }
   TlsServer untrusted(d / "www", d / "bad.pem", d / "bad.key");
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
