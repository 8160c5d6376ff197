// The display program without a screen still makes its cloud link: run as
// an installer runs it on a bench, with a network route and a local broker,
// it provisions, stores its token, and the application's network check logs
// it in again with that token. Its telemetry is the aircraft as the
// display's model has it.

#include "app/tests/support/ChildProcess.h"
#include "online/tests/support/Broker.h"
#include "ui/tests/support/WidgetApp.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using apptest::ReadText;

// The installer's bench: a broker the cloud settings name and a default
// route for the network check, in a root of the test's own.
class CloudBench : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      ASSERT_TRUE(fs::exists(tarvo)) << tarvo;
      fs::remove_all(root);
      fs::create_directories(root / "broker");
      broker = std::make_unique<onlinetest::Broker>(root / "broker");
      ASSERT_TRUE(broker->IsRunning()) << "mosquitto did not start";
      fs::create_directories(root / "rw");
      std::ofstream(root / "rw/cloud.json") << R"({"broker": "mqtt://127.0.0.1:)" << broker->plain << "\"}";
      fs::create_directories(root / "proc/net");
      std::ofstream(root / "proc/net/route")
         << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
         << "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
   }
   void TearDown() override
   {
      broker.reset();
      if (!HasFailure()) {
         fs::remove_all(root);
      }
   }
   // Starts the display and answers its provisioning as the service does;
   // the device name it asked with.
   std::string StartAndProvision()
   {
      EXPECT_TRUE(display.Start({tarvo.string(), "--no-screen", "--serial", "4321"}, root, root / "tarvo.log"));
      const auto requests = broker->WaitPublished("/provision/request");
      if (requests.size() != 1) {
         ADD_FAILURE() << ReadText(root / "tarvo.log") << broker->Log();
         return {};
      }
      const std::string name = onlinetest::Json(requests[0]).value("deviceName").toString().toStdString();
      EXPECT_TRUE(broker->Publish(
         "/provision/response",
         R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN", "credentialsValue": "b3nch"})"));
      EXPECT_TRUE(apptest::WaitForText(root / "rw/mqtt.json", "b3nch")) << ReadText(root / "tarvo.log");
      return name;
   }

   const fs::path bin{TARVO_BINARY_DIR};
   const fs::path tarvo = bin / "program/tarvo";
   // Short: the virtual bus's sockets lie below it.
   const fs::path root = bin / "test-tmp" / ("cloud-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs));
   std::unique_ptr<onlinetest::Broker> broker;
   apptest::ChildProcess display;

private:
   static inline int s_runs = 0;
};

using CloudLinkProgramTest = CloudBench;

TEST_F(CloudLinkProgramTest, WithoutAScreenTheDisplayProvisionsAndLogsInWithItsToken)
{
   const std::string name = StartAndProvision();
   ASSERT_FALSE(HasFailure());
   EXPECT_TRUE(QString::fromStdString(name).endsWith(" 4321")) << name;
   EXPECT_NE(broker->Log().find("u'provision'"), std::string::npos) << broker->Log();
   // Nobody calls Connect but the application's network check.
   const std::string login = "as " + name + " (";
   EXPECT_TRUE(apptest::WaitUntil([&] {
      const std::string log = broker->Log();
      const std::size_t at = log.find(login);
      return at != std::string::npos && log.find("u'b3nch')", at) != std::string::npos;
   })) << broker->Log()
       << ReadText(root / "tarvo.log");
   EXPECT_TRUE(apptest::WaitUntil([&] { return !broker->Published("v1/devices/me/telemetry").empty(); }))
      << ReadText(root / "tarvo.log");

   // It ends cleanly with the link up.
   display.Signal(SIGINT);
   EXPECT_EQ(display.Wait(), 0) << ReadText(root / "tarvo.log");
}

// The units in the air over their field: the telemetry that follows the
// display's "flying" reports the flight, its position, speed and rpm.
TEST_F(CloudLinkProgramTest, TheTelemetryReportsTheAircraftTheDisplaySees)
{
   const fs::path unitsim = bin / "tools/unitsim/unitsim";
   ASSERT_TRUE(fs::exists(unitsim)) << unitsim;
   apptest::ChildProcess sim;
   // 200 s into its circuit the aircraft is in its turn, minutes before the
   // descent.
   ASSERT_TRUE(sim.Start({unitsim.string(), "--loop", "--start-at", "200"}, root, root / "unitsim.log"));
   StartAndProvision();
   ASSERT_FALSE(HasFailure());
   ASSERT_TRUE(apptest::WaitForText(root / "tarvo.log", "flying | engine running")) << ReadText(root / "tarvo.log");
   const QString topic = "v1/devices/me/telemetry";
   const std::size_t before = broker->Published(topic).size();
   const auto published = broker->WaitPublished(topic, before + 1);
   ASSERT_GT(published.size(), before) << ReadText(root / "tarvo.log");
   const QJsonObject t = onlinetest::Json(published[before]);
   const std::string text = published[before].toStdString();
   EXPECT_EQ(t.value("status").toString().toStdString(), "Flying") << text;
   // The simulator's field lies at 46.2237 N, 14.4576 E.
   EXPECT_LT(std::abs(t.value("latitude").toDouble() - 46.2237), 0.3) << text;
   EXPECT_LT(std::abs(t.value("longitude").toDouble() - 14.4576), 0.3) << text;
   EXPECT_GT(t.value("altitude").toDouble(), 300.0) << text;
   EXPECT_GT(t.value("speed").toDouble(), 20.0) << text; // m/s
   EXPECT_LT(t.value("speed").toDouble(), 90.0) << text;
   EXPECT_GT(t.value("rpm").toDouble(), 1000.0) << text;

   display.Signal(SIGINT);
   EXPECT_EQ(display.Wait(), 0) << ReadText(root / "tarvo.log");
   sim.Signal(SIGINT);
   sim.Wait();
}

} // namespace
