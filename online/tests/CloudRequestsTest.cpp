// Remote requests as the service sends them (mosquitto_pub), and the event
// batches and flight records unpacked by Python's zlib.

#include "online/cloud/CloudClient.h"
#include "online/cloud/CloudPacking.h"
#include "online/tests/support/Broker.h"
#include "online/tests/support/FakeCloudHost.h"

#include "can/tests/support/TestFolder.h"
#include "foundation/io/HalfFloat.h"
#include "foundation/tests/support/Occurrences.h"
#include "logger/tests/support/LogbookRig.h"
#include "services/cloud/CloudEvents.h"
#include "ui/tests/support/WidgetApp.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

namespace fs = std::filesystem;
using onlinetest::Json;
using onlinetest::Spin;

// The "data" of a packed reply, unpacked by Python: Base64, then zlib after
// the 4-byte length.
QJsonObject Unpack(const QByteArray& reply)
{
   QProcess python;
   python.start("python3", {"-c", "import sys,json,base64,zlib\n"
                                  "d=base64.b64decode(json.load(sys.stdin)['data'])\n"
                                  "b=zlib.decompress(d[4:])\n"
                                  "assert int.from_bytes(d[:4],'big')==len(b)\n"
                                  "sys.stdout.write(b.decode())\n"});
   python.write(reply);
   python.closeWriteChannel();
   EXPECT_TRUE(python.waitForFinished(60000));
   EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
   return Json(python.readAllStandardOutput());
}

class CloudRequestsTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      ASSERT_TRUE(broker.IsRunning()) << "mosquitto did not start";
      host.rw = folder.Get() / "rw";
      fs::create_directories(host.rw);
      std::ofstream(host.rw / "mqtt.json") << R"({"id": "Tarvo III 1234", "token": "tok"})";
      host.version = folder.Get() / "none";
      host.clockSet = true;
      settings.broker = "mqtt://127.0.0.1:" + std::to_string(broker.plain);
   }
   void Start()
   {
      client = std::make_unique<core::CloudClient>(host, settings, false);
      client->Connect();
      ASSERT_TRUE(Spin([&] { return client->IsConnected(); }));
      // Subscribed once the broker logs the last subscription.
      ASSERT_TRUE(apptest::WaitUntil([&] {
         QCoreApplication::processEvents();
         return broker.Log().find("v1/devices/me/rpc/response/+") != std::string::npos;
      }));
   }
   // Sends a request with a fresh id and returns its reply (empty when none
   // came before the reply to a following request that changes nothing).
   QByteArray Request(const QJsonObject& request)
   {
      const QString id = QString::number(++m_id);
      EXPECT_TRUE(broker.Publish("v1/devices/me/rpc/request/" + id, QJsonDocument(request).toJson()));
      const QString marker = QString::number(++m_id);
      EXPECT_TRUE(broker.Publish("v1/devices/me/rpc/request/" + marker, R"({"method": "showMessage"})"));
      broker.WaitPublished("v1/devices/me/rpc/response/" + marker);
      const auto replies = broker.Published("v1/devices/me/rpc/response/" + id);
      return replies.empty() ? QByteArray() : replies.front();
   }
   // A request whose reply comes from a worker, after later ones.
   QByteArray RequestFromWorker(const QJsonObject& request)
   {
      const QString id = QString::number(++m_id);
      EXPECT_TRUE(broker.Publish("v1/devices/me/rpc/request/" + id, QJsonDocument(request).toJson()));
      const auto replies = broker.WaitPublished("v1/devices/me/rpc/response/" + id);
      return replies.empty() ? QByteArray() : replies.front();
   }
   static QJsonObject Method(const char* method, const QJsonObject& params = {})
   {
      QJsonObject o{{"method", method}};
      if (!params.isEmpty()) {
         o.insert("params", params);
      }
      return o;
   }

   scratch::Folder folder{"cloudrpc"};
   onlinetest::Broker broker{folder.Get()};
   onlinetest::FakeCloudHost host;
   core::CloudSettings settings;
   std::unique_ptr<core::CloudClient> client;

private:
   int m_id = 100;
};

TEST_F(CloudRequestsTest, CommandsOnlyWhenEnabledAndOnTheGround)
{
   const QJsonObject ls = Method("sendCommand", {{"command", "ls -l /tmp"}});
   Start();
   // Off by default.
   EXPECT_EQ(Json(Request(ls)), (QJsonObject{{"ok", false}, {"qos", 0}}));
   client.reset();

   settings.remoteCommands = true;
   host.telemetry.engineRunning = true;
   Start();
   EXPECT_EQ(Json(Request(ls)), (QJsonObject{{"ok", false}, {"qos", 0}}));
   host.telemetry.engineRunning = false;
   EXPECT_EQ(Json(Request(Method("terminateCommand"))),
             (QJsonObject{{"error", "Process not running"}, {"ok", false}}));

   EXPECT_EQ(Json(Request(ls)), (QJsonObject{{"ok", true}, {"qos", 0}}));
   QString out;
   QJsonObject status;
   ASSERT_TRUE(Spin([&] {
      status = Json(Request(Method("getCommandStatus")));
      out += status.value("data").toArray().at(0).toObject().value("stdout").toString();
      return status.value("done").toBool();
   }));
   EXPECT_TRUE(out.startsWith("total")) << out.toStdString();
   EXPECT_EQ(status.value("cwd").toString(), "/");
   status = Json(Request(Method("getCommandStatus")));
   EXPECT_EQ(status.value("data").toArray().at(0).toObject().value("stdout").toString(), "");
   EXPECT_TRUE(status.value("done").toBool());

   // A program that cannot start is taken all the same; its status is done
   // with no output. A cd only moves.
   EXPECT_EQ(Json(Request(Method("sendCommand", {{"command", "/nonexistent/program"}}))),
             (QJsonObject{{"ok", true}, {"qos", 0}}));
   ASSERT_TRUE(Spin([&] {
      status = Json(Request(Method("getCommandStatus")));
      return status.value("done").toBool();
   }));
   EXPECT_EQ(status.value("data").toArray().at(0).toObject(), (QJsonObject{{"stdout", ""}, {"stderr", ""}}));
   EXPECT_EQ(Json(Request(Method("sendCommand", {{"command", "cd .."}, {"cwd", "/usr/lib"}}))),
             (QJsonObject{{"ok", true}, {"qos", 0}}));
   EXPECT_EQ(Json(Request(Method("getCommandStatus"))).value("cwd").toString(), "/usr");
   EXPECT_EQ(Json(Request(Method("sendCommand", {{"command", ""}}))), (QJsonObject{{"ok", false}, {"qos", 0}}));
   // A command just started is running for terminateCommand.
   EXPECT_EQ(Json(Request(Method("sendCommand", {{"command", "sleep 30"}}))), (QJsonObject{{"ok", true}, {"qos", 0}}));
   EXPECT_EQ(Json(Request(Method("terminateCommand"))), (QJsonObject{{"ok", true}}));
   ASSERT_TRUE(Spin([&] { return Json(Request(Method("getCommandStatus"))).value("done").toBool(); }));
   // No params: no reply; an unknown method: none either.
   EXPECT_TRUE(Request(Method("sendCommand")).isEmpty());
   EXPECT_TRUE(Request(Method("reboot")).isEmpty());
}

TEST_F(CloudRequestsTest, MessagesGoToTheHostRoutesAreChecked)
{
   // The host holds a message until the aircraft is parked (the
   // application's offers); the client hands it on as it comes.
   host.telemetry.flying = true;
   Start();
   EXPECT_EQ(Json(Request(Method("showMessage", {{"message", "Hello"}}))), (QJsonObject{{"status", "show"}}));
   EXPECT_EQ(Json(Request(Method("showMessage"))), (QJsonObject{{"status", "show"}}));
   EXPECT_EQ(host.popups, std::vector<std::string>{"Hello"});

   const auto route = [](const QJsonArray& waypoints) {
      const QJsonObject content{{"name", "A rather long route name"}, {"waypoints", waypoints}};
      return Method("sendRoute",
                    {{"json_content", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}});
   };
   const QJsonObject a{{"name", "ABCDEFGHIJKL"}, {"lon", 0.2}, {"lat", 0.8}, {"alt", 500}};
   // "Zürich Kloten" cut at 10 bytes would split the ü's two bytes if cut
   // later; "Zürich Klo" is 11 bytes: the cut keeps whole characters.
   const QJsonObject b{{"name", QString::fromUtf8("\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC")}, {"lon", 0.21}, {"lat", 0.81}};
   EXPECT_EQ(Request(route({a})), "{}");
   EXPECT_EQ(Request(route({a, QJsonObject{{"name", "X"}, {"lon", 7.0}, {"lat", 0.8}}})), "{}");
   EXPECT_EQ(Request(route({a, QJsonObject{{"name", "X"}, {"lon", 0.1}, {"lat", 1.6}}})), "{}");
   // Over the points a route holds, or over the size such a text needs.
   QJsonArray many;
   for (int i = 0; i <= 32; ++i) {
      many.append(QJsonObject{{"name", QString::number(i)}, {"lon", 0.2 + i * 0.001}, {"lat", 0.8}});
   }
   EXPECT_EQ(Request(route(many)), "{}");
   EXPECT_EQ(Request(route({a, QJsonObject{{"name", QString(70000, 'x')}, {"lon", 0.1}, {"lat", 0.8}}})), "{}");
   // Routes are read on the worker: the good one below comes after these.
   EXPECT_EQ(Request(route({a, b})), "{}");
   ASSERT_TRUE(Spin([&] { return !host.posted.empty(); }));
   ASSERT_EQ(host.posted.size(), 1u);
   const auto* event = dynamic_cast<core::NewRouteEvent*>(host.posted[0].get());
   ASSERT_NE(event, nullptr);
   const auto& r = event->GetRoute();
   EXPECT_EQ(r.name, "A rather long r");
   ASSERT_EQ(r.waypoints.size(), 2u);
   EXPECT_EQ(r.waypoints[0].name, "ABCDEFGHIJ");
   EXPECT_EQ(r.waypoints[1].name, "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC");
   EXPECT_FLOAT_EQ(r.waypoints[0].coordinate.longitude, 0.2f);

   EXPECT_EQ(Request(Method("sendChecklist", {{"title", "Pre-flight"}, {"json_content", "{\"Root\": {}}"}})), "{}");
   ASSERT_EQ(host.posted.size(), 2u);
   const auto* checklist = dynamic_cast<core::NewChecklistEvent*>(host.posted[1].get());
   ASSERT_NE(checklist, nullptr);
   EXPECT_EQ(checklist->GetTitle(), "Pre-flight");
}

TEST_F(CloudRequestsTest, AFloodOfRoutesLogsAFewLinesThatCountTheRest)
{
   Start();
   testing::internal::CaptureStdout();
   testing::internal::CaptureStderr();
   const QJsonObject route = Method("sendRoute", {{"json_content", "{}"}});
   for (int i = 0; i < 40; ++i) {
      EXPECT_EQ(Request(route), "{}");
   }
   const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
   EXPECT_EQ(testsupport::Occurrences(printed, "Route received"), 3u) << printed;
   EXPECT_EQ(testsupport::Occurrences(printed, "Route JSON size"), 3u) << printed;
}

// The terminal's start: its literal reply, and the working folder it sets,
// which the following status request reports.
TEST_F(CloudRequestsTest, TermInfoSetsTheWorkingFolder)
{
   settings.remoteCommands = true;
   Start();
   EXPECT_EQ(Json(Request(Method("getCommandStatus"))).value("cwd").toString(), "");
   const QJsonObject info = Json(Request(Method("getTermInfo")));
   EXPECT_EQ(info, (QJsonObject{{"platform", "tarvo"}, {"release", "4.1"}, {"cwd", "/"}}));
   EXPECT_EQ(Json(Request(Method("getCommandStatus"))),
             (QJsonObject{{"data", QJsonArray{QJsonObject{{"stdout", ""}, {"stderr", ""}}}},
                          {"done", true},
                          {"cwd", "/"},
                          {"qos", 0}}));
   // A cd moves it; the terminal's start puts it back.
   EXPECT_EQ(Json(Request(Method("sendCommand", {{"command", "cd lib"}, {"cwd", "/usr"}}))),
             (QJsonObject{{"ok", true}, {"qos", 0}}));
   EXPECT_EQ(Json(Request(Method("getCommandStatus"))).value("cwd").toString(), "/usr/lib");
   EXPECT_EQ(Json(Request(Method("getTermInfo"))).value("cwd").toString(), "/");
   EXPECT_EQ(Json(Request(Method("getCommandStatus"))).value("cwd").toString(), "/");
}

// One job on the worker at a time: while it runs, four more wait and the
// next is refused at once; every request gets its one reply.
TEST_F(CloudRequestsTest, WorkerJobsWaitOrAreRefused)
{
   const std::thread::id gui = std::this_thread::get_id();
   std::atomic<bool> held{false};
   std::atomic<bool> release{false};
   host.onGetLogger = [&] {
      if (std::this_thread::get_id() != gui && !release) {
         held = true;
         while (!release) {
            std::this_thread::yield();
         }
      }
   };
   Start();
   ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/request/s0", R"({"method": "syncEvents", "params": {"count": 5}})"));
   ASSERT_TRUE(Spin([&] { return held.load(); }));
   const QJsonObject query = Method("getFlight", {{"events", QJsonArray{QJsonObject{{"page", 1}}, QJsonObject{}}}});
   for (int i = 1; i <= 5; ++i) {
      ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/request/f" + QString::number(i), QJsonDocument(query).toJson()));
   }
   const auto busy = broker.WaitPublished("v1/devices/me/rpc/response/f5");
   ASSERT_EQ(busy.size(), 1u);
   EXPECT_EQ(Unpack(busy[0]), (QJsonObject{{"status", "Busy"}}));
   for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(broker.Published("v1/devices/me/rpc/response/f" + QString::number(i)).empty()) << i;
   }
   release = true;
   EXPECT_EQ(broker.WaitPublished("v1/devices/me/rpc/response/s0"), std::vector<QByteArray>{"{}"});
   for (int i = 1; i <= 4; ++i) {
      const auto replies = broker.WaitPublished("v1/devices/me/rpc/response/f" + QString::number(i));
      ASSERT_EQ(replies.size(), 1u) << i;
      EXPECT_EQ(Unpack(replies[0]), (QJsonObject{{"status", "No entries"}})) << i;
   }
}

// The link asks the broker for packets of at most 2 MiB: a message of
// 200 MiB never reaches the display, whose memory stays where it was, and
// the link goes on.
TEST_F(CloudRequestsTest, AHugeMessageIsRefusedWithoutTheMemoryToHoldIt)
{
   Start();
   const fs::path big = folder.Get() / "big.bin";
   std::ofstream(big).close();
   fs::resize_file(big, 200u << 20);
   // The peak resident size from here on.
   std::ofstream("/proc/self/clear_refs") << "5";
   ASSERT_TRUE(broker.PublishFile("v1/devices/me/rpc/request/big", big));
   fs::remove(big);
   EXPECT_EQ(Json(Request(Method("getTermInfo"))).value("cwd").toString(), "/");
   EXPECT_TRUE(broker.Published("v1/devices/me/rpc/response/big").empty());
   std::ifstream status("/proc/self/status");
   std::string line;
   long peakKiB = -1;
   long nowKiB = -1;
   while (std::getline(status, line)) {
      std::sscanf(line.c_str(), "VmHWM: %ld kB", &peakKiB);
      std::sscanf(line.c_str(), "VmRSS: %ld kB", &nowKiB);
   }
   ASSERT_GT(peakKiB, 0);
   EXPECT_LT(peakKiB - nowKiB, 64 * 1024) << "peak " << peakKiB << " kB, now " << nowKiB << " kB";
   EXPECT_NE(broker.Log().find("too large"), std::string::npos) << broker.Log().substr(0, 4000);
}

// A ring whose 2,500 pages after the first each carry an event.
struct EventRing : loggertest::RingRig
{
   EventRing() : RingRig(3000)
   {
      Append(0, loggertest::At(2025, 3, 1, 9, 0), 0);
      for (std::uint32_t i = 0; i < 2500; ++i) {
         Append(0x100, loggertest::At(2025, 3, 1, 10, 0, i), std::uint64_t{i} * 1000 + 5'000'000'000ull);
      }
   }
};

TEST_F(CloudRequestsTest, EventsInBatchesOfAThousand)
{
   EventRing ring;
   host.logger = &ring.logger;
   Start();
   EXPECT_EQ(Json(Request(Method("getEvents"))), (QJsonObject{{"status", "No events"}}));

   ASSERT_TRUE(broker.Publish("v1/devices/me/rpc/request/sync",
                              R"({"method": "syncEvents", "params": {"count": 5000, "last_event": 0}})"));
   const auto first = broker.WaitPublished("v1/devices/me/rpc/response/sync");
   ASSERT_EQ(first.size(), 1u);
   const QJsonObject batch = Unpack(first[0]);
   EXPECT_EQ(batch.value("remaining").toString(), "1500");
   const QJsonArray events = batch.value("events").toArray();
   ASSERT_EQ(events.size(), 1000);
   const QJsonObject e = events.at(0).toObject();
   EXPECT_EQ(e.value("date_time").toString(), "2025-03-01T10:00:00.000");
   EXPECT_EQ(e.value("page").toString(), "1");
   // The log time in 64 bits.
   EXPECT_EQ(e.value("total_time").toString(), "5000000000");
   EXPECT_EQ(e.value("bits").toInt(), 0x100);
   // The last event taken: the thousandth.
   EXPECT_EQ(batch.value("log_position").toString(), "1000");
   EXPECT_EQ(batch.value("write_page").toString(), "2501");

   EXPECT_EQ(Unpack(Request(Method("getEvents"))).value("remaining").toString(), "500");
   const QJsonObject last = Unpack(Request(Method("getEvents")));
   EXPECT_EQ(last.value("remaining").toString(), "0");
   EXPECT_EQ(last.value("events").toArray().size(), 500);
   EXPECT_EQ(last.value("log_position").toString(), "2500");
   EXPECT_EQ(Json(Request(Method("getEvents"))), (QJsonObject{{"status", "No events"}}));
}

TEST_F(CloudRequestsTest, FlightQueries)
{
   // Pages with acceleration only: the required columns are missing.
   loggertest::RingRig ring(200);
   for (std::uint32_t i = 0; i < 100; ++i) {
      logger2::data::FlightContent content;
      content.Set(logger2::base::FlightId::AccZ, numeric::HalfFloat::FloatToHalf(1.0f));
      ring.Append(i == 10 ? 0x12 : (i == 90 ? 0x04 : 0), loggertest::At(2025, 3, 1, 10, 0, i), i * 1000ull,
                  {{logger2::base::RecordId::Flight, logger2::memio::Flight::ToBytes(content)}});
   }
   host.logger = &ring.logger;
   Start();
   const auto query = [](const QJsonArray& events) { return Method("getFlight", {{"events", events}}); };
   const QJsonObject takeoff{{"page", 10}, {"ts", 10000}, {"bits", 0x12}, {"write_page", 100}};
   const QJsonObject landing{{"page", 90}, {"ts", 90000}, {"bits", 0x04}, {"write_page", 100}};
   EXPECT_EQ(Unpack(RequestFromWorker(query({takeoff}))), (QJsonObject{{"status", "No events"}}));
   EXPECT_EQ(Unpack(RequestFromWorker(query({takeoff, landing}))), (QJsonObject{{"status", "Missing required data"}}));
}

// A flight query's elements as the service sends them: what is missing is
// -1 read as an unsigned 32-bit number (page 4294967295 lies at 95 of a
// 200-page ring); the last element carries the power-on bit (0x100).
TEST(CloudPacking, FlightQueryElementsTakeMinusOneWhereAValueIsMissing)
{
   struct Case
   {
      const char* element;
      std::uint32_t position;
      std::uint64_t logMs;
      std::uint32_t bits;
      std::uint32_t writePage;
   };
   for (const Case c : {
           Case{R"({"page": 10, "ts": 10000, "bits": 18, "write_page": 100})", 10, 10000, 0x112, 100},
           Case{R"({})", 95, 4294967295u, 0xFFFFFFFFu, 4294967295u},
           Case{R"({"ts": 10000, "bits": 18, "write_page": 100})", 95, 10000, 0x112, 100},
           Case{R"({"page": 10, "bits": 18, "write_page": 100})", 10, 4294967295u, 0x112, 100},
           Case{R"({"page": 10, "ts": 10000, "write_page": 100})", 10, 10000, 0xFFFFFFFFu, 100},
           Case{R"({"page": 10, "ts": 10000, "bits": 18})", 10, 10000, 0x112, 4294967295u},
           Case{R"({"page": -1, "ts": -1, "bits": -1, "write_page": -1})", 95, 4294967295u, 0xFFFFFFFFu, 4294967295u},
           Case{R"({"page": 4294967295, "ts": 4294967295, "write_page": 4294967295})", 95, 4294967295u, 0xFFFFFFFFu,
                4294967295u},
        }) {
      const QJsonArray elements{Json(c.element)};
      const core::FlightQuery query = core::ReadFlightQuery(elements, 200);
      ASSERT_EQ(query.events.size(), 1u) << c.element;
      EXPECT_EQ(query.events[0].GetPosition(), c.position) << c.element;
      EXPECT_EQ(query.events[0].GetTotalLogMs(), c.logMs) << c.element;
      EXPECT_EQ(query.events[0].GetEventBits(), c.bits) << c.element;
      EXPECT_EQ(query.writePage, c.writePage) << c.element;
   }
   // No 32-bit number: no event, and the write position still read.
   for (const char* element : {R"({"page": 4294967296, "write_page": 7})", R"({"page": 1, "ts": -2147483649, "write_page": 7})"}) {
      const core::FlightQuery query = core::ReadFlightQuery(QJsonArray{Json(element)}, 200);
      EXPECT_TRUE(query.events.empty()) << element;
      EXPECT_EQ(query.writePage, 7u) << element;
   }
   // Only the last element is the power-on.
   const core::FlightQuery two = core::ReadFlightQuery(
      QJsonArray{Json(R"({"page": 10, "ts": 10000, "bits": 18})"), Json(R"({"page": 20, "ts": 20000, "bits": 4})")}, 200);
   ASSERT_EQ(two.events.size(), 2u);
   EXPECT_EQ(two.events[0].GetEventBits(), 0x12u);
   EXPECT_EQ(two.events[1].GetEventBits(), 0x104u);
}

TEST(CloudPacking, FlightGridAndValues)
{
   EXPECT_EQ(core::FlightTimeGrid({12.3f, 47.9f}), (common::Range<float>{15.0f, 45.0f}));
   EXPECT_EQ(core::FlightTimeGrid({10.00001f, 45.0f}), (common::Range<float>{10.0f, 45.0f}));
   struct Case
   {
      std::size_t column;
      float value;
      const char* text;
   };
   for (const Case c : {Case{0, 0.5f, "28.64789"}, Case{2, 33.33f, "33.3"}, Case{3, 1234.6f, "1235"},
                        Case{5, 3.14159f, "3.1"}, Case{5, 1.2345f, "1.23"}, Case{5, 25.0f, "25"},
                        Case{6, -30.0f, "-30"}}) {
      EXPECT_EQ(core::FlightValueText(c.column, c.value), c.text) << c.column << " " << c.value;
   }
   // The service reads the message kinds by these texts.
   const char* const categories[] = {"i", "c", "w", "cd", "wd", "Unknown"};
   for (std::uint8_t i = 0; i < std::size(categories); ++i) {
      EXPECT_STREQ(core::GetCategoryText(i), categories[i]) << int(i);
   }
   EXPECT_STREQ(core::GetCategoryText(255), "Unknown");
   const char* const acknowledges[] = {"wait", "explicit", "timeout", "cleared", "Unknown"};
   for (std::uint8_t i = 0; i < std::size(acknowledges); ++i) {
      EXPECT_STREQ(core::GetAckText(i), acknowledges[i]) << int(i);
   }
}

} // namespace
