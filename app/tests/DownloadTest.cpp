// Downloads over HTTPS against a local server (Python's http.server with TLS)
// whose certificates are made here with openssl: a server certified by the
// CA the request trusts delivers; one whose certificate does not verify is
// refused, with a message. Then the limits against a plain server that sends
// too much or never ends.

#include "app/ApplicationServices.h"
#include "app/HttpFetcher.h"
#include "can/tests/support/TestFolder.h"
#include "can/tests/support/UnitRig.h"
#include "foundation/tests/support/Occurrences.h"
#include "weather/PeriodicFile.h"

#include "app/tests/support/TlsServer.h"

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
#include <memory>
#include <optional>
#include <span>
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

namespace {

// A plain HTTP server on 127.0.0.1 whose files all changed just now: "/big"
// sends 5000 bytes without a length, "/stated" 5000 bytes with their
// length, "/small" 500 bytes; "/hang" sends its headers and a few bytes,
// then nothing more. Every request line goes to requestLog.
class DribbleServer
{
public:
   static std::string Script()
   {
      return "import http.server,socketserver,sys,time,email.utils,gzip\n"
             "BOMB=gzip.compress(bytes(64<<20))\n"
             "class H(http.server.BaseHTTPRequestHandler):\n"
             "  def log_message(self,f,*a): pass\n"
             "  def head(self,length=None):\n"
             "    open(sys.argv[1],'a').write(self.command+' '+self.path+'\\n')\n"
             "    self.send_response(200)\n"
             "    self.send_header('Last-Modified',email.utils.formatdate(time.time(),usegmt=True))\n"
             "    if length is not None: self.send_header('Content-Length',str(length))\n"
             "    self.send_header('Connection','close')\n"
             "    self.end_headers()\n"
             "  def do_HEAD(self): self.head()\n"
             "  def do_GET(self):\n"
             "    if self.path=='/stated': self.head(5000); self.wfile.write(b'x'*5000)\n"
             "    elif self.path=='/big': self.head(); self.wfile.write(b'x'*5000)\n"
             "    elif self.path=='/small': self.head(); self.wfile.write(b'x'*500)\n"
             "    elif self.path=='/endless':\n"
             "      self.send_response(200); self.send_header('Transfer-Encoding','chunked'); self.end_headers()\n"
             "      c=b'x'*65536\n"
             "      try:\n"
             "        while True: self.wfile.write(b'%x\\r\\n'%len(c)+c+b'\\r\\n')\n"
             "      except OSError: pass\n"
             "    elif self.path=='/bomb':\n"
             "      open(sys.argv[1],'a').write('Accept-Encoding: '+str(self.headers.get('Accept-Encoding'))+'\\n')\n"
             "      self.send_response(200); self.send_header('Content-Encoding','gzip')\n"
             "      self.send_header('Content-Length',str(len(BOMB))); self.send_header('Connection','close')\n"
             "      self.end_headers(); self.wfile.write(BOMB)\n"
             "    else:\n"
             "      self.head(); self.wfile.write(b'xx'); self.wfile.flush(); time.sleep(600)\n"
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

// The fetcher with a cap of 1000 bytes against the server.
class DownloadLimitTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      cantest::App();
      ASSERT_GT(server.Port(), 0);
   }
   std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(server.Port()) + path; }
   // Qt's events until the condition holds (or a generous limit passed).
   template <class Fn>
   static bool Until(Fn done)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!done() && std::chrono::steady_clock::now() < deadline) {
         QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      return done();
   }
   // The file's update at ms; then Qt's events until the condition holds.
   template <class Fn>
   static bool UpdateUntil(vazu::weather::PeriodicFile& file, std::uint32_t ms, Fn done)
   {
      file.Update(ms);
      return Until(done);
   }
   std::string Requests() const
   {
      std::ifstream in(log);
      return {std::istreambuf_iterator<char>(in), {}};
   }
   // Requests of one kind so far (Qt may send a cut GET once more itself).
   std::size_t Count(const std::string& line) const { return testsupport::Occurrences(Requests(), line); }

   cantest::TestFolder folder{"download-limits"};
   fs::path log = fs::path(folder.Path()) / "requests.log";
   DribbleServer server{log};
   core::download::HttpFetcher fetcher{1000};
   int calls = 0;
   vazu::weather::PeriodicFile::Callback count = [this](std::span<const std::uint8_t>, const common::DateTime&) {
      ++calls;
   };
};

TEST_F(DownloadLimitTest, ABodyOverTheCapIsAFailureWithNothingHandedOn)
{
   // Over the cap with and without a stated length; under it, delivered.
   const struct
   {
      const char* path;
      bool ok;
      std::size_t size;
   } cases[] = {{"/big", false, 0}, {"/stated", false, 0}, {"/small", true, 500}};
   for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      std::optional<vazu::weather::FetchResult> got;
      testing::internal::CaptureStderr();
      const std::unique_ptr<vazu::weather::AbstractFetcher::Transfer> transfer = fetcher.Start(
         Url(c.path), false, [&got](vazu::weather::FetchResult r) { got = std::move(r); });
      const bool ended = Until([&got] { return got.has_value(); });
      const std::string err = testing::internal::GetCapturedStderr();
      ASSERT_TRUE(ended);
      EXPECT_EQ(got->ok, c.ok);
      EXPECT_EQ(got->body.size(), c.size);
      if (!c.ok) {
         EXPECT_EQ(got->error, "larger than 1000 bytes");
         EXPECT_NE(err.find("given up: larger than the cap of 1000 bytes"), std::string::npos) << err;
      }
   }
}

// An endless body is cut at the cap as it arrives; a gzip body that
// inflates to 64 MiB is asked for as it stands and handed on as sent, never
// inflated on the way.
TEST_F(DownloadLimitTest, EndlessAndCompressedBodiesStayWithinTheCap)
{
   core::download::HttpFetcher roomy{1 << 20};
   const struct
   {
      const char* path;
      core::download::HttpFetcher& fetcher;
      bool ok;
   } cases[] = {{"/endless", fetcher, false}, {"/endless", roomy, false}, {"/bomb", roomy, true}};
   for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      std::optional<vazu::weather::FetchResult> got;
      testing::internal::CaptureStderr();
      const std::unique_ptr<vazu::weather::AbstractFetcher::Transfer> transfer = c.fetcher.Start(
         Url(c.path), false, [&got](vazu::weather::FetchResult r) { got = std::move(r); });
      const bool ended = Until([&got] { return got.has_value(); });
      testing::internal::GetCapturedStderr();
      ASSERT_TRUE(ended);
      EXPECT_EQ(got->ok, c.ok) << got->error;
      if (c.ok) {
         ASSERT_GT(got->body.size(), 1000u);
         EXPECT_LT(got->body.size(), 1u << 20);
         EXPECT_EQ(got->body[0], 0x1F); // the gzip stream itself
         EXPECT_EQ(got->body[1], 0x8B);
      } else {
         EXPECT_TRUE(got->body.empty());
      }
   }
   EXPECT_EQ(Count("Accept-Encoding: identity\n"), 1u) << Requests();
}

TEST_F(DownloadLimitTest, AFileOverTheCapIsTriedAgainAtTheNextPeriod)
{
   constexpr std::uint32_t period = 100000;
   vazu::weather::PeriodicFile file(fetcher, Url("/big"), count, period, 0);
   const auto idle = [&file] { return !file.IsBusy(); };
   ASSERT_TRUE(UpdateUntil(file, 10000, idle)); // HEAD: newer than any copy
   EXPECT_EQ(file.GetPhase(), 1);
   ASSERT_TRUE(UpdateUntil(file, 15000, idle)); // GET: over the cap
   EXPECT_EQ(calls, 0);
   EXPECT_EQ(file.GetPhase(), 0);
   EXPECT_EQ(file.GetLastError(), "larger than 1000 bytes");
   EXPECT_EQ(Count("HEAD /big\n"), 1u);
   EXPECT_GE(Count("GET /big\n"), 1u);
   // Not before the next period; then looked at again.
   file.Update(15000 + period - 1);
   EXPECT_FALSE(file.IsBusy());
   ASSERT_TRUE(UpdateUntil(file, 15000 + period, [this] { return Count("HEAD /big\n") == 2; }));
}

TEST_F(DownloadLimitTest, AReplyThatNeverEndsTimesOutAndIsTriedAgainAtTheNextPeriod)
{
   constexpr std::uint32_t period = 100000;
   vazu::weather::PeriodicFile file(fetcher, Url("/hang"), count, period, 0, 30000);
   ASSERT_TRUE(UpdateUntil(file, 10000, [&file] { return !file.IsBusy(); }));
   ASSERT_TRUE(UpdateUntil(file, 15000, [this] { return Requests().find("GET /hang") != std::string::npos; }));
   EXPECT_TRUE(file.IsBusy());
   file.Update(15000 + 29999);
   EXPECT_TRUE(file.IsBusy());
   testing::internal::CaptureStderr();
   file.Update(15000 + 30000);
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_FALSE(file.IsBusy());
   EXPECT_NE(err.find("given up: no end in 30000 ms"), std::string::npos) << err;
   EXPECT_EQ(file.GetLastError(), "no end in time");
   EXPECT_EQ(calls, 0);
   ASSERT_TRUE(UpdateUntil(file, 15000 + 30000 + period, [this] { return Count("HEAD /hang\n") == 2; }));
}

} // namespace
