// The display program without a screen still makes its cloud link: run as
// an installer runs it on a bench, with a network route and a local broker,
// it provisions, stores its token, and the application's network check logs
// it in again with that token.

#include "app/tests/support/ChildProcess.h"
#include "online/tests/support/Broker.h"
#include "ui/tests/support/WidgetApp.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using apptest::ReadText;

TEST(CloudLinkProgramTest, WithoutAScreenTheDisplayProvisionsAndLogsInWithItsToken)
{
   uitest::EnsureApplication();
   const fs::path bin(TARVO_BINARY_DIR);
   const fs::path tarvo = bin / "program/tarvo";
   ASSERT_TRUE(fs::exists(tarvo)) << tarvo;
   const fs::path root = bin / "test-tmp" / ("cloudlink-" + std::to_string(::getpid()));
   fs::remove_all(root);
   fs::create_directories(root / "broker");
   onlinetest::Broker broker(root / "broker");
   ASSERT_TRUE(broker.IsRunning()) << "mosquitto did not start";

   // The installer's broker, and a default route for the network check.
   fs::create_directories(root / "rw");
   std::ofstream(root / "rw/cloud.json") << R"({"broker": "mqtt://127.0.0.1:)" << broker.plain << "\"}";
   fs::create_directories(root / "proc/net");
   std::ofstream(root / "proc/net/route")
      << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
      << "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

   apptest::ChildProcess display;
   ASSERT_TRUE(display.Start({tarvo.string(), "--no-screen", "--serial", "4321"}, root, root / "tarvo.log"));
   const auto requests = broker.WaitPublished("/provision/request");
   ASSERT_EQ(requests.size(), 1u) << ReadText(root / "tarvo.log") << broker.Log();
   const QString name = onlinetest::Json(requests[0]).value("deviceName").toString();
   EXPECT_TRUE(name.endsWith(" 4321")) << name.toStdString();
   EXPECT_NE(broker.Log().find("u'provision'"), std::string::npos) << broker.Log();

   ASSERT_TRUE(broker.Publish("/provision/response",
                              R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN", "credentialsValue": "b3nch"})"));
   ASSERT_TRUE(apptest::WaitForText(root / "rw/mqtt.json", "b3nch")) << ReadText(root / "tarvo.log");
   // Nobody calls Connect but the application's network check.
   const std::string login = "as " + name.toStdString() + " (";
   EXPECT_TRUE(apptest::WaitUntil([&] {
      const std::string log = broker.Log();
      const std::size_t at = log.find(login);
      return at != std::string::npos && log.find("u'b3nch')", at) != std::string::npos;
   })) << broker.Log()
       << ReadText(root / "tarvo.log");
   EXPECT_TRUE(apptest::WaitUntil([&] { return !broker.Published("v1/devices/me/telemetry").empty(); }))
      << ReadText(root / "tarvo.log");

   // It ends cleanly with the link up.
   display.Signal(SIGINT);
   EXPECT_EQ(display.Wait(), 0) << ReadText(root / "tarvo.log");
   if (!testing::Test::HasFailure()) {
      fs::remove_all(root);
   }
}

} // namespace
