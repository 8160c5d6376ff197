// Downloads over HTTPS against a local server (Python's http.server with TLS)
// whose certificates are made here with openssl: a server certified by the
// CA the request trusts delivers; one whose certificate does not verify is
// refused, with a message.

#include "app/ApplicationServices.h"
#include "app/PeriodicDownloader.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"

#include "app/tests/support/PythonServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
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

namespace {

// A plain HTTP server on 127.0.0.1 with two files that changed just now:
// "/big" sends 5000 bytes without a length, "/hang" sends its headers and a
// few bytes, then nothing more. Every request line goes to requestLog.
class DribbleServer
{
public:
   static std::string Script()
   {
      return "import http.server,socketserver,sys,time,email.utils\n"
             "class H(http.server.BaseHTTPRequestHandler):\n"
             "  def log_message(self,f,*a): pass\n"
             "  def head(self):\n"
             "    open(sys.argv[1],'a').write(self.command+' '+self.path+'\\n')\n"
             "    self.send_response(200)\n"
             "    self.send_header('Last-Modified',email.utils.formatdate(time.time(),usegmt=True))\n"
             "    self.send_header('Connection','close')\n"
             "    self.end_headers()\n"
             "  def do_HEAD(self): self.head()\n"
             "  def do_GET(self):\n"
             "    self.head()\n"
             "    if self.path=='/big': self.wfile.write(b'x'*5000)\n"
             "    else:\n"
             "      self.wfile.write(b'xx'); self.wfile.flush(); time.sleep(600)\n"
             "class S(socketserver.ThreadingMixIn,http.server.HTTPServer): daemon_threads=True\n"
             "s=S(('127.0.0.1',0),H)\n"
             "print(s.server_address[1],flush=True)\n"
             "s.serve_forever()\n";
   }
   explicit DribbleServer(const fs::path& requestLog) : m_server(Script(), {requestLog.string()}) {}
   int Port() const { return m_server.Port(); }

private:
   apptest::PythonServer m_server;
};

class PeriodicDownloadLimitTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      cantest::App();
      ASSERT_GT(server.Port(), 0);
   }
   QUrl Url(const char* path) const
   {
      return QUrl(QString::fromStdString("http://127.0.0.1:" + std::to_string(server.Port()) + path));
   }
   // The file's update at ms; then Qt's events until the reply ends or the
   // condition holds.
   template <class Fn>
   bool UpdateUntil(core::download::PeriodicFile& file, std::uint32_t ms, Fn done)
   {
      file.Update(ms);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      return done();
   }
   std::string Requests() const
   {
      std::ifstream in(log);
      return {std::istreambuf_iterator<char>(in), {}};
   }
   // Requests of one kind so far (Qt may send a cut GET once more itself).
   std::size_t Count(const std::string& line) const
   {
      const std::string all = Requests();
      std::size_t n = 0;
      for (std::size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) {
         ++n;
      }
      return n;
   }

   cantest::TestFolder folder{"download-limits"};
   fs::path log = fs::path(folder.Path()) / "requests.log";
   DribbleServer server{log};
   QNetworkAccessManager network;
   int calls = 0;
   core::download::PeriodicFile::Callback count = [this](std::span<const std::uint8_t>, const common::DateTime&) {
      ++calls;
   };
};

TEST_F(PeriodicDownloadLimitTest, ABodyOverTheCapIsGivenUpAndTriedAgainAtTheNextPeriod)
{
   constexpr std::uint32_t period = 100000;
   core::download::PeriodicFile file(network, Url("/big"), count, period, 0, 1000, 30000);
   const auto idle = [&file] { return !file.IsBusy(); };
   ASSERT_TRUE(UpdateUntil(file, 10000, idle)); // HEAD: newer than any copy
   EXPECT_EQ(file.GetPhase(), 1);
   testing::internal::CaptureStderr();
   ASSERT_TRUE(UpdateUntil(file, 15000, idle)); // GET: over the cap
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("given up: larger than the cap (limit 1000 bytes"), std::string::npos) << err;
   EXPECT_EQ(calls, 0);
   EXPECT_EQ(file.GetPhase(), 0);
   EXPECT_EQ(Count("HEAD /big\n"), 1u);
   EXPECT_GE(Count("GET /big\n"), 1u);
   // Not before the next period; then looked at again.
   file.Update(15000 + period - 1);
   EXPECT_FALSE(file.IsBusy());
   ASSERT_TRUE(UpdateUntil(file, 15000 + period, [this] { return Count("HEAD /big\n") == 2; }));
}

TEST_F(PeriodicDownloadLimitTest, AReplyThatNeverEndsTimesOutAndIsTriedAgainAtTheNextPeriod)
{
   constexpr std::uint32_t period = 100000;
   core::download::PeriodicFile file(network, Url("/hang"), count, period, 0, 1000, 30000);
   ASSERT_TRUE(UpdateUntil(file, 10000, [&file] { return !file.IsBusy(); }));
   ASSERT_TRUE(UpdateUntil(file, 15000, [this] { return Requests().find("GET /hang") != std::string::npos; }));
   EXPECT_TRUE(file.IsBusy());
   file.Update(15000 + 29999);
   EXPECT_TRUE(file.IsBusy());
   testing::internal::CaptureStderr();
   file.Update(15000 + 30000);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_FALSE(file.IsBusy());
   EXPECT_NE(err.find("given up: no end in time"), std::string::npos) << err;
   EXPECT_EQ(calls, 0);
   ASSERT_TRUE(UpdateUntil(file, 15000 + 30000 + period, [this] { return Count("HEAD /hang\n") == 2; }));
}

} // namespace
