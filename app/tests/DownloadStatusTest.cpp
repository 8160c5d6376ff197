// A failed periodic download is shown in the status line, not only logged,
// until an attempt succeeds.

#include "app/PeriodicDownloader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QTcpServer>

#include <chrono>
#include <thread>

namespace {

// Runs one real download against a local port with no listener, pumping Qt's events until the
// attempt ends, and compares the failure text before and after it. The downloader owns the file,
// so the test keeps a raw pointer from before the move to watch its busy state.
TEST(DownloadStatusTest, AFailedFileIsNamedInTheStatusLine)
{
   int argc = 1;
   char arg0[] = "test";
   char* argv[] = {arg0, nullptr};
   QCoreApplication app(argc, argv);
   // A port on 127.0.0.1 that nobody listens on any more.
   quint16 port = 0;
   {
      // Listening without a port number lets the system pick one; the probe closes at the end of
      // its block, so a later connection there is refused.
      QTcpServer probe;
      ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
      port = probe.serverPort();
   }
   QNetworkAccessManager network;
   core::download::PeriodicDownloader downloads;
   auto file = std::make_unique<core::download::PeriodicFile>(
      network, QUrl(QStringLiteral("http://127.0.0.1:%1/metar.csv").arg(port)),
      [](std::span<const std::uint8_t>, const common::DateTime&) {}, 60000, 0);
   core::download::PeriodicFile* f = file.get();
   downloads.Add(std::move(file));
   EXPECT_EQ(downloads.FormatFailures(), "");
   testing::internal::CaptureStderr();
   downloads.Update(core::download::PeriodicFile::FirstCheckMs, true);
   ASSERT_TRUE(f->IsBusy());
   const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
   // The reply only makes progress while events are processed; the limit turns a hang into a
   // failed assertion.
   while (f->IsBusy() && std::chrono::steady_clock::now() < limit) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   ASSERT_FALSE(f->IsBusy());
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_NE(log.find("DownloadFile error"), std::string::npos) << log;
   const std::string status = downloads.FormatFailures();
   EXPECT_EQ(status.rfind(" | download failed: metar.csv: ", 0), 0u) << status;
   // Longer than the bare prefix means that some reason follows the file name.
   EXPECT_GT(status.size(), std::string(" | download failed: metar.csv: ").size());
}

} // namespace
