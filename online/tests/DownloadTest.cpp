// One-shot downloads against a local HTTPS server (Python's http.server)
// whose certificates openssl makes here: into memory and into a file, and
// every way a download fails leaving no file behind.

#include "online/Download.h"

#include "app/ApplicationServices.h"
#include "app/tests/support/TlsServer.h"
#include "can/tests/support/TestFolder.h"
#include "dialogs/base/DialogProgress.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using core::download::Download;

// Each test gets its own served folder, certificates and server. Members are destroyed in reverse
// order, so the server goes before the folder it serves from.
class DownloadTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      ASSERT_TRUE(apptest::MakeTestCertificates(dir));
      fs::create_directories(dir / "www");
      std::ofstream(dir / "www" / "List") << "Maps/a.zuk;Alps;1000;01.02.2024\n";
      // 3 << 20 is 3,145,728 bytes, far above the 64 KiB file limit one test sets.
      std::ofstream(dir / "www" / "big.zuk") << std::string(3 << 20, 'b');
      tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString((dir / "ca.pem").string())));
      server.emplace(dir / "www", dir / "srv.pem", dir / "srv.key");
      ASSERT_GT(server->Port(), 0);
   }

   Download::Request Request()
   {
      // The lambda reads network and tls through this when it is called, so a Download holding it
      // must not outlive the fixture.
      return [this](const QUrl& url) { return core::Download(network, url, false, tls); };
   }
   QString Url(const std::string& name) const
   {
      return QStringLiteral("https://127.0.0.1:%1/").arg(server->Port()) + QString::fromStdString(name);
   }
   // The bytes Finished carries once it comes.
   static std::optional<QByteArray> WaitFinished(Download& download)
   {
      // Stays nullopt if the wait times out. A failed download gives an empty array instead, so
      // comparing with QByteArray() tells a failure from a hang.
      std::optional<QByteArray> result;
      QEventLoop loop;
      // The loop is the context object: the connection ends with it, so a later download on the
      // same object cannot write to this call's dead locals.
      QObject::connect(&download, &Download::Finished, &loop, [&](const QByteArray& bytes) {
         result = bytes;
         loop.quit();
      });
      QTimer::singleShot(30000, &loop, &QEventLoop::quit);
      loop.exec();
      return result;
   }

   cantest::TestFolder folder{"online-download"};
   // Initialised from folder, so it must stay declared after it.
   fs::path dir{folder.Path()};
   QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
   QNetworkAccessManager network;
   std::optional<apptest::TlsServer> server;
};

TEST_F(DownloadTest, IntoMemoryAndIntoAFile)
{
   Download download(Request());
   ASSERT_TRUE(download.Start(Url("List"), QString(), false));
   EXPECT_FALSE(download.Start(Url("List"), QString(), false)); // busy
   EXPECT_EQ(WaitFinished(download), QByteArray("Maps/a.zuk;Alps;1000;01.02.2024\n"));

   const QString target = QString::fromStdString((dir / "big.zuk").string());
   ASSERT_TRUE(download.Start(Url("big.zuk"), target, true));
   ASSERT_NE(download.GetProgressDialog(), nullptr);
   // With a target file, Finished carries the file's path, not its contents.
   EXPECT_EQ(WaitFinished(download), target.toLatin1());
   EXPECT_EQ(fs::file_size(dir / "big.zuk"), 3u << 20);
   EXPECT_EQ(download.GetProgressDialog(), nullptr);
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoFile)
{
   Download download(Request());
   const fs::path target = dir / "missing.zuk";
   ASSERT_TRUE(download.Start(Url("missing.zuk"), QString::fromStdString(target.string()), false));
   EXPECT_EQ(WaitFinished(download), QByteArray());
   EXPECT_FALSE(fs::exists(target));

   // The pilot closes the progress window: aborted at the next report.
   ASSERT_TRUE(download.Start(Url("big.zuk"), QString::fromStdString(target.string()), true));
   download.GetProgressDialog()->hide();
   EXPECT_EQ(WaitFinished(download), QByteArray());
   EXPECT_FALSE(fs::exists(target));

   // A partition that fills up: the short write ends it as a failure.
   rlimit old{};
   ::getrlimit(RLIMIT_FSIZE, &old);
   // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
   // the write fail with an error instead.
   const auto previous = std::signal(SIGXFSZ, SIG_IGN);
   // Copying the old limits keeps the hard limit, so the soft one can be raised back afterwards.
   rlimit small = old;
   small.rlim_cur = 64 * 1024;
   ::setrlimit(RLIMIT_FSIZE, &small);
   // Start's result is only stored here: an ASSERT would return from the test with the limit still
   // lowered for the whole process.
   const bool started = download.Start(Url("big.zuk"), QString::fromStdString(target.string()), false);
   const std::optional<QByteArray> result = started ? WaitFinished(download) : std::nullopt;
   ::setrlimit(RLIMIT_FSIZE, &old);
   // Restored after the limit, so no write can meet the small limit with the default action back
   // in place.
   std::signal(SIGXFSZ, previous);
   ASSERT_TRUE(started);
   EXPECT_EQ(result, QByteArray());
   EXPECT_FALSE(fs::exists(target));

   // No request at all.
   Download offline([](const QUrl&) { return nullptr; });
   // With a null reply Start itself returns false, so no Finished is waited for.
   EXPECT_FALSE(offline.Start(Url("List"), QString::fromStdString(target.string()), false));
   EXPECT_FALSE(fs::exists(target));
}

} // namespace
