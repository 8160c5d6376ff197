// The cloud link against a local mosquitto broker: mosquitto_pub plays the
// service, a mosquitto_sub recorder shows what the display published, and
// the broker's log shows how it logged in.

#include "online/cloud/CloudClient.h"
#include "online/tests/support/Broker.h"
#include "online/tests/support/FakeCloudHost.h"

#include "can/tests/support/TestFolder.h"
#include "foundation/tests/support/Occurrences.h"
#include "services/cloud/CloudEvents.h"
#include "ui/tests/support/WidgetApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using onlinetest::Json;
using onlinetest::Spin;

class CloudClientTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      ASSERT_TRUE(broker.IsRunning()) << "mosquitto did not start";
      host.rw = folder.Get() / "rw";
      fs::create_directories(host.rw);
      host.version = folder.Get() / "zuk_version";
      settings.broker = "mqtt://127.0.0.1:" + std::to_string(broker.plain);
   }

   std::unique_ptr<core::CloudClient> Make()
   {
      return std::make_unique<core::CloudClient>(host, settings, false);
   }
   // A client whose repeated log lines are counted by the test's clock
   // `now`, its link's ends counted in `closed`.
   std::unique_ptr<core::CloudClient> MakeRetrying()
   {
      auto client = Make();
      client->SetLogClock([this] { return now; });
      auto* link = client->findChild<core::MqttLink*>();
      EXPECT_NE(link, nullptr);
      if (link != nullptr) {
         QObject::connect(link, &core::MqttLink::Closed, [this] { ++closed; });
      }
      return client;
   }
   // A retry of the network check while no broker answers: connects and
   // waits until the connection ended.
   void Retry(core::CloudClient& client)
   {
      const int before = closed;
      client.Connect();
      ASSERT_TRUE(Spin([&] { return closed == before + 1; }));
   }
   // Connects and waits until the broker has the session.
   void ConnectAndWait(core::CloudClient& client)
   {
      client.Connect();
      ASSERT_TRUE(Spin([&] { return client.IsConnected(); }));
   }
   void WriteCredentials(const std::string& id, const std::string& token)
   {
      std::ofstream(host.rw / "mqtt.json") << R"({"id": ")" << id << R"(", "token": ")" << token << "\"}";
   }
   // Sends a remote request and returns its reply.
   QByteArray Request(const QString& id, const QJsonObject& request, std::size_t replies = 1)
   {
      const QString topic = "v1/devices/me/rpc/response/" + id;
      EXPECT_TRUE(broker.Publish("v1/devices/me/rpc/request/" + id, QJsonDocument(request).toJson()));
      const auto found = broker.WaitPublished(topic, replies);
      return found.size() >= replies ? found[replies - 1] : QByteArray();
   }

   scratch::Folder folder{"cloud"};
   onlinetest::Broker broker{folder.Get()};
   onlinetest::FakeCloudHost host;
   core::CloudSettings settings;
   std::uint32_t now = 1000;
   int closed = 0;
};

TEST_F(CloudClientTest, ProvisionsOnceThenLogsInWithTheToken)
{
   auto client = Make();
   client->Connect();
   const auto requests = broker.WaitPublished("/provision/request");
   ASSERT_EQ(requests.size(), 1u);
   const QJsonObject request = Json(requests[0]);
   EXPECT_EQ(request.value("deviceName").toString(), "Tarvo III 1234");
   EXPECT_EQ(request.value("provisionDeviceKey").toString(), core::CloudSettings::DefaultProvisionKey);
   EXPECT_EQ(request.value("provisionDeviceSecret").toString(), core::CloudSettings::DefaultProvisionSecret);
   EXPECT_NE(broker.Log().find("u'provision'"), std::string::npos);

   ASSERT_TRUE(broker.Publish("/provision/response",
                              R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN", "credentialsValue": "tok3n"})"));
   // The provisioning connection ends by itself, 500 ms later.
   ASSERT_TRUE(Spin([&] { return fs::exists(host.rw / "mqtt.json"); }));
   ASSERT_TRUE(Spin([&] { return !client->IsConnected(); }));
   const QJsonObject stored = Json(QByteArray::fromStdString(apptest::ReadText(host.rw / "mqtt.json")));
   EXPECT_EQ(stored.value("id").toString(), "Tarvo III 1234");
   EXPECT_EQ(stored.value("token").toString(), "tok3n");
   struct stat st{};
   ASSERT_EQ(::stat((host.rw / "mqtt.json").c_str(), &st), 0);
   EXPECT_EQ(st.st_mode & 0777, 0600u);
   EXPECT_FALSE(fs::exists(host.rw / "mqtt.json.tmp"));

   ConnectAndWait(*client);
   EXPECT_NE(broker.Log().find("as Tarvo III 1234 (p5, c1, k60, u'tok3n')"), std::string::npos) << broker.Log();
   // The clock was never set: the time request is the first request.
   const auto time = broker.WaitPublished("v1/devices/me/rpc/request/1");
   ASSERT_EQ(time.size(), 1u);
   EXPECT_EQ(time[0], R"({"method":"GetTime"})");
}

TEST_F(CloudClientTest, RefusedOrForeignProvisioningStoresNothing)
{
   // A file for another display: both names are told, and it provisions.
   WriteCredentials("Tarvo III 999", "other");
   auto client = Make();
   client->Connect();
   ASSERT_EQ(broker.WaitPublished("/provision/request").size(), 1u);
   // Lower case is no success.
   ASSERT_TRUE(broker.Publish("/provision/response",
                              R"({"status": "success", "credentialsType": "ACCESS_TOKEN", "credentialsValue": "x"})"));
   ASSERT_TRUE(Spin([&] { return !client->IsConnected(); }));
   EXPECT_EQ(Json(QByteArray::fromStdString(apptest::ReadText(host.rw / "mqtt.json"))).value("token"), "other");
   client->Connect();
   EXPECT_EQ(broker.WaitPublished("/provision/request", 2).size(), 2u);
}

// A successful answer whose token is missing, empty or no string stores
// nothing (an empty token would log in as nobody ever after), and a file
// left with an empty token is no credentials: the display provisions again.
TEST_F(CloudClientTest, ASuccessWithoutATokenStoresNothingAndProvisionsAgain)
{
   // A file for another display: it provisions.
   WriteCredentials("Tarvo III 999", "other");
   auto client = Make();
   std::size_t requests = 0;
   for (const char* answer : {R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN"})",
                              R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN", "credentialsValue": ""})",
                              R"({"status": "SUCCESS", "credentialsType": "ACCESS_TOKEN", "credentialsValue": 42})"}) {
      SCOPED_TRACE(answer);
      client->Connect();
      ASSERT_EQ(broker.WaitPublished("/provision/request", ++requests).size(), requests) << broker.Log();
      ASSERT_TRUE(broker.Publish("/provision/response", answer));
      ASSERT_TRUE(Spin([&] { return !client->IsConnected(); }));
      EXPECT_EQ(Json(QByteArray::fromStdString(apptest::ReadText(host.rw / "mqtt.json"))).value("token").toString(),
                QStringLiteral("other"));
   }
   // A file of its own with an empty token.
   WriteCredentials("Tarvo III 1234", "");
   client->Connect();
   EXPECT_EQ(broker.WaitPublished("/provision/request", ++requests).size(), requests) << broker.Log();
   EXPECT_EQ(broker.Log().find("u'')"), std::string::npos) << broker.Log();
}

TEST_F(CloudClientTest, TlsVerifiesTheBroker)
{
   WriteCredentials("Tarvo III 1234", "tok");
   // The pinned CA signs the broker: connected.
   settings.broker = "mqtts://127.0.0.1:" + std::to_string(broker.tls);
   settings.caFile = (folder.Get() / "ca.pem").string();
   auto client = Make();
   ConnectAndWait(*client);
   client.reset();
   // A CA that did not sign it: never connected.
   settings.caFile = (folder.Get() / "bad.pem").string();
   client = Make();
   bool everConnected = false;
   QObject::connect(client.get(), &QObject::destroyed, [] {});
   client->Connect();
   for (int i = 0; i < 50; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      everConnected = everConnected || client->IsConnected();
   }
   EXPECT_FALSE(everConnected);
}

TEST_F(CloudClientTest, TelemetryAttributesAndAnswers)
{
   WriteCredentials("Tarvo III 1234", "tok");
   std::ofstream(host.version) << "ZUK 4.1.7\nsecond line\n";
   host.clockSet = true;
   host.telemetry.flying = true;
   host.telemetry.engineRunning = true;
   host.telemetry.longitude = 0.5f;
   host.telemetry.rpm = 2400.0f;
   auto client = Make();
   ConnectAndWait(*client);
   const auto attributes = broker.WaitPublished("v1/devices/me/attributes");
   ASSERT_EQ(attributes.size(), 1u);
   // The first line as it stands, its line feed kept.
   EXPECT_EQ(attributes[0], R"({"fw_name":"ZUK 4.1.7\n","svn_name":"23296"})");
   EXPECT_EQ(Json(attributes[0]).value("fw_name").toString(), "ZUK 4.1.7\n");

   const auto telemetry = broker.WaitPublished("v1/devices/me/telemetry");
   ASSERT_EQ(telemetry.size(), 1u);
   const QJsonObject t = Json(telemetry[0]);
   EXPECT_EQ(t.value("status").toString(), "Flying");
   EXPECT_NEAR(t.value("longitude").toDouble(), 28.6479, 1e-4);
   EXPECT_EQ(t.value("speed").toDouble(-1), 0.0); // never received
   EXPECT_EQ(t.value("rpm").toDouble(), 2400.0);

   // Two claims: two request numbers in a row (the clock was set, so no
   // time request took one).
   client->Claim("pilot@example.org");
   client->Claim("pilot@example.org");
   const auto first = broker.WaitPublished("v1/devices/me/rpc/request/1");
   const auto second = broker.WaitPublished("v1/devices/me/rpc/request/2");
   ASSERT_EQ(second.size(), 1u);
   EXPECT_EQ(Json(first[0]).value("params").toObject().value("designation").toString(), "OK-ABC");

   // The time answers: a zero or missing day or second count is ignored,
   // exactly midnight too; one second later is a time. A claim answer
   // without a message shows "--"; it comes last, so all before it was read.
   host.clockSet = false;
   for (const char* answer : {R"({"method": "currentTime", "julianDay": 2460700, "secondsSinceMidnight": 0})",
                              R"({"method": "currentTime", "julianDay": 2460700})",
                              R"({"method": "currentTime", "julianDay": 0, "secondsSinceMidnight": 3600})",
                              R"({"method": "currentTime", "secondsSinceMidnight": 3600})",
                              R"({"method": "currentTime", "julianDay": 2460700, "secondsSinceMidnight": 1})"}) {
      ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/response/1", answer)) << answer;
   }
   ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/response/2", R"({"method": "claimDevice"})"));
   ASSERT_TRUE(Spin([&] { return !host.popups.empty(); }));
   EXPECT_EQ(host.adjusted, (std::vector<std::pair<int, int>>{{2460700, 1}}));
   EXPECT_EQ(host.popups, std::vector<std::string>{"--"});

   // A clock set meanwhile (by the GNSS) is not set again.
   host.clockSet = true;
   ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/response/1",
                              R"({"method": "currentTime", "julianDay": 2460701, "secondsSinceMidnight": 7200})"));
   ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/response/2", R"({"method": "claimDevice", "message": "ok"})"));
   ASSERT_TRUE(Spin([&] { return host.popups.size() == 2; }));
   EXPECT_EQ(host.adjusted, (std::vector<std::pair<int, int>>{{2460700, 1}}));
}

// While no broker answers, each retry of the network check reads the
// missing credentials and ends closed: the first few retries of a minute are
// told in full, the rest counted on the first line of the next minute.
TEST_F(CloudClientTest, RetriesWhileNoBrokerAnswersLogAFewLinesThenACount)
{
   const int port = onlinetest::FreePort();
   settings.broker = "mqtt://127.0.0.1:" + std::to_string(port);
   auto client = MakeRetrying();

   testing::internal::CaptureStderr();
   for (int i = 0; i < 8; ++i) {
      Retry(*client);
   }
   now += 60000;
   Retry(*client);
   const std::string err = testing::internal::GetCapturedStderr();
   const std::string file = "Error: Could not open file " + (host.rw / "mqtt.json").string() + " for reading.";
   const std::string failed = "MQTT: connecting to 127.0.0.1:" + std::to_string(port) + " failed: Connection refused";
   for (const std::string& line : {file, failed, std::string("Disconnected")}) {
      SCOPED_TRACE(line);
      EXPECT_EQ(testsupport::Occurrences(err, line + "\n"), 3u) << err;
      EXPECT_EQ(testsupport::Occurrences(err, line + " (5 similar lines held back)\n"), 1u) << err;
      EXPECT_EQ(testsupport::Occurrences(err, line), 4u) << err;
   }
   EXPECT_FALSE(client->IsConnected());
}

// A broker address the link cannot use is told at every retry of the
// network check as the other repeated lines are: a few a minute, then a
// count on the first line of the next minute.
TEST_F(CloudClientTest, AnUnusableBrokerAddressIsToldAFewTimesThenCounted)
{
   settings.broker = "http://127.0.0.1:" + std::to_string(broker.plain);
   auto client = MakeRetrying();

   testing::internal::CaptureStderr();
   for (int i = 0; i < 8; ++i) {
      client->Connect();
      now += 6000;
   }
   now += 60000;
   client->Connect();
   const std::string err = testing::internal::GetCapturedStderr();
   const std::string line = "Cloud broker '" + settings.broker + "' is no mqtt:// or mqtts:// address";
   EXPECT_EQ(testsupport::Occurrences(err, line + "\n"), 3u) << err;
   EXPECT_EQ(testsupport::Occurrences(err, line + " (5 similar lines held back)\n"), 1u) << err;
   EXPECT_EQ(testsupport::Occurrences(err, line), 4u) << err;
   EXPECT_FALSE(client->IsConnected());
   EXPECT_EQ(broker.Log().find("u'provision'"), std::string::npos);
}

// The credentials' warnings count their repeats the same way, but a file
// that changes meanwhile (now there, but broken) is told at once, with the
// count of the lines held back before it.
TEST_F(CloudClientTest, AChangedCredentialsWarningIsToldAtOnce)
{
   settings.broker = "mqtt://127.0.0.1:" + std::to_string(onlinetest::FreePort());
   auto client = MakeRetrying();

   testing::internal::CaptureStderr();
   for (int i = 0; i < 5; ++i) {
      Retry(*client);
   }
   std::ofstream(host.rw / "mqtt.json") << "{";
   Retry(*client);
   const std::string err = testing::internal::GetCapturedStderr();
   const std::string path = (host.rw / "mqtt.json").string();
   const std::string missing = "Error: Could not open file " + path + " for reading.";
   EXPECT_EQ(testsupport::Occurrences(err, missing + "\n"), 3u) << err;
   const std::size_t broken = err.find("Error: Failed to parse JSON in " + path);
   ASSERT_NE(broken, std::string::npos) << err;
   const std::string brokenLine = err.substr(broken, err.find('\n', broken) - broken);
   EXPECT_NE(brokenLine.find(" (2 lines held back before it: " + missing + ")"), std::string::npos) << brokenLine;
}

TEST(CloudTelemetry, StatusByState)
{
   struct Case
   {
      bool flying, running;
      const char* status;
   };
   for (const Case c : {Case{true, true, "Flying"}, Case{true, false, "Flying"}, Case{false, true, "Running"},
                        Case{false, false, "Parked"}}) {
      core::CloudTelemetry t;
      t.flying = c.flying;
      t.engineRunning = c.running;
      EXPECT_EQ(core::MakeTelemetry(t).value("status").toString(), c.status) << c.flying << c.running;
   }
}

} // namespace
