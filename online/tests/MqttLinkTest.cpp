// The MQTT link's own thread: a look-up of the broker's name that never
// answers stalls nothing on the GUI thread, and against a local mosquitto
// broker messages still arrive on the GUI thread and publishing still works.

#include "online/cloud/MqttLink.h"
#include "online/tests/support/Broker.h"

#include "can/tests/support/TestFolder.h"
#include "foundation/tests/support/Occurrences.h"
#include "ui/tests/support/WidgetApp.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using onlinetest::Spin;

// A name server that does not answer until the test lets it: the look-up
// step holds the link's thread. It gives up by itself only after a time no
// test waits for, so that a link that looked up on the GUI thread fails the
// test instead of hanging it.
class StalledLookup
{
public:
   core::MqttLink::Lookup Make()
   {
      return [s = m_state](const std::string&) {
         std::unique_lock lock(s->mutex);
         s->entered = true;
         s->changed.wait_for(lock, std::chrono::seconds(30), [&] { return s->released; });
         s->pending = false;
         return s->answer;
      };
   }
   bool Entered() const
   {
      std::lock_guard lock(m_state->mutex);
      return m_state->entered;
   }
   bool Pending() const
   {
      std::lock_guard lock(m_state->mutex);
      return m_state->pending;
   }
   void Release(std::string answer = {})
   {
      std::lock_guard lock(m_state->mutex);
      m_state->answer = std::move(answer);
      m_state->released = true;
      m_state->changed.notify_all();
   }
   // Who holds the look-up: the test, the link that was given it for its
   // next Connect, and a session that runs it (gone once its thread ended).
   long Holders() const { return m_state.use_count(); }

private:
   struct State
   {
      mutable std::mutex mutex;
      std::condition_variable changed;
      bool entered = false;
      bool pending = true;
      bool released = false;
      std::string answer;
   };
   std::shared_ptr<State> m_state = std::make_shared<State>();
};

class MqttLinkTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      ASSERT_TRUE(broker.IsRunning()) << "mosquitto did not start";
      login.host = "127.0.0.1";
      login.port = broker.plain;
      login.clientId = "link-test";
      QObject::connect(&link, &core::MqttLink::Closed, [this] { ++closed; });
      QObject::connect(&link, &core::MqttLink::StateChanged, [this](core::MqttLink::State state) {
         connectedOnce = connectedOnce || state == core::MqttLink::State::Connected;
      });
   }

   scratch::Folder folder{"mqttlink"};
   onlinetest::Broker broker{folder.Get()};
   core::MqttLink link;
   core::MqttLink::Login login;
   StalledLookup lookup;
   int closed = 0;
   bool connectedOnce = false;
};

TEST_F(MqttLinkTest, LookupThatNeverAnswersStallsNothingOnTheGuiThread)
{
   link.SetLookup(lookup.Make());
   ASSERT_TRUE(link.Connect(login));
   EXPECT_EQ(link.GetState(), core::MqttLink::State::Connecting);
   ASSERT_TRUE(apptest::WaitUntil([&] { return lookup.Entered(); }));

   // The GUI thread goes on: a queued call runs and the 50 ms ticks come,
   // all while the look-up is still pending. The network check's retry
   // meanwhile returns at once.
   bool queued = false;
   QMetaObject::invokeMethod(
      qApp, [&] { queued = queued || lookup.Pending(); }, Qt::QueuedConnection);
   int ticksWhilePending = 0;
   QTimer tick;
   QObject::connect(&tick, &QTimer::timeout, [&] { ticksWhilePending += lookup.Pending() ? 1 : 0; });
   tick.start(50);
   EXPECT_TRUE(Spin([&] { return queued && ticksWhilePending >= 3; }));
   tick.stop();
   EXPECT_TRUE(queued);
   EXPECT_GE(ticksWhilePending, 3);
   EXPECT_FALSE(link.Connect(login));
   EXPECT_TRUE(lookup.Pending());
   EXPECT_EQ(link.GetState(), core::MqttLink::State::Connecting);

   // Once the name is known the link connects; messages come on the GUI
   // thread and publishing works.
   lookup.Release();
   ASSERT_TRUE(Spin([&] { return link.GetState() == core::MqttLink::State::Connected; }));
   std::vector<std::pair<QString, QByteArray>> received;
   bool onGuiThread = true;
   QObject::connect(&link, &core::MqttLink::Received, [&](const QString& topic, const QByteArray& payload) {
      onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
      received.emplace_back(topic, payload);
   });
   ASSERT_TRUE(link.Subscribe("link/in"));
   ASSERT_TRUE(apptest::WaitForText(folder.Get() / "broker.log", "link/in"));
   ASSERT_TRUE(broker.Publish("link/in", "hello"));
   ASSERT_TRUE(Spin([&] { return !received.empty(); }));
   EXPECT_EQ(received[0].first, "link/in");
   EXPECT_EQ(received[0].second, "hello");
   EXPECT_TRUE(onGuiThread);
   ASSERT_TRUE(link.Publish("link/out", "world"));
   const auto published = broker.WaitPublished("link/out");
   ASSERT_EQ(published.size(), 1u);
   EXPECT_EQ(published[0], "world");

   // The disconnect reaches the broker, and the link is idle again.
   link.Disconnect();
   EXPECT_FALSE(link.Publish("link/out", "late"));
   ASSERT_TRUE(Spin([&] { return closed == 1; }));
   EXPECT_EQ(link.GetState(), core::MqttLink::State::Idle);
   EXPECT_TRUE(apptest::WaitForText(folder.Get() / "broker.log", "Client link-test disconnected"));
   EXPECT_EQ(lookup.Holders(), 2);
}

// Every way a connection fails before it is up ends as Closed, never as
// Connected, and leaves the link idle for the next Connect.
TEST_F(MqttLinkTest, FailuresBeforeTheLoginEndClosed)
{
   struct Case
   {
      const char* name;
      std::string answer; // of the look-up: empty when the name is known
      bool stopFirst;     // Disconnect while the look-up is pending
      bool portClosed;
   };
   const Case cases[] = {
      {"unknown name", "Name or service not known", false, false},
      {"disconnect during the look-up", "", true, false},
      {"nobody listening", "", false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      StalledLookup stalled;
      link.SetLookup(stalled.Make());
      closed = 0;
      connectedOnce = false;
      core::MqttLink::Login l = login;
      if (c.portClosed) {
         l.port = onlinetest::FreePort();
      }
      ASSERT_TRUE(link.Connect(l));
      ASSERT_TRUE(apptest::WaitUntil([&] { return stalled.Entered(); }));
      if (c.stopFirst) {
         link.Disconnect();
      }
      stalled.Release(c.answer);
      ASSERT_TRUE(Spin([&] { return closed == 1; }));
      EXPECT_FALSE(connectedOnce);
      EXPECT_EQ(link.GetState(), core::MqttLink::State::Idle);
      EXPECT_EQ(stalled.Holders(), 2);
   }
   // The link is good for a working connection afterwards.
   link.SetLookup(core::LookUpHost);
   ASSERT_TRUE(link.Connect(login));
   EXPECT_TRUE(Spin([&] { return link.GetState() == core::MqttLink::State::Connected; }));
}

// Why a connection failed or ended is told: nobody listening on the port,
// and a broker that dies under a connection that was up. A disconnect the
// link asked for is no failure.
TEST_F(MqttLinkTest, TheLogTellsWhyAConnectionFailedOrEnded)
{
   core::MqttLink::Login refused = login;
   refused.port = onlinetest::FreePort();
   testing::internal::CaptureStderr();
   ASSERT_TRUE(link.Connect(refused));
   ASSERT_TRUE(Spin([&] { return closed == 1; }));

   ASSERT_TRUE(link.Connect(login));
   ASSERT_TRUE(Spin([&] { return link.GetState() == core::MqttLink::State::Connected; }));
   link.Disconnect();
   ASSERT_TRUE(Spin([&] { return closed == 2; }));

   ASSERT_TRUE(link.Connect(login));
   ASSERT_TRUE(Spin([&] { return link.GetState() == core::MqttLink::State::Connected; }));
   broker.Kill();
   ASSERT_TRUE(Spin([&] { return closed == 3; }));
   EXPECT_EQ(link.GetState(), core::MqttLink::State::Idle);

   const std::string err = testing::internal::GetCapturedStderr();
   const std::string broker = "127.0.0.1:" + std::to_string(login.port);
   EXPECT_NE(
      err.find("MQTT: connecting to 127.0.0.1:" + std::to_string(refused.port) + " failed: Connection refused\n"),
      std::string::npos)
      << err;
   EXPECT_NE(err.find("MQTT: connection to " + broker + " lost: "), std::string::npos) << err;
   // Two lines, nothing for the disconnect asked for.
   EXPECT_EQ(testsupport::Occurrences(err, "MQTT: "), 2u) << err;
}

// The MQTT lines of the captured log, each from "MQTT: " to its end.
std::vector<std::string> MqttLines(const std::string& err)
{
   std::vector<std::string> lines;
   std::istringstream in(err);
   for (std::string line; std::getline(in, line);) {
      if (const auto at = line.find("MQTT: "); at != std::string::npos) {
         lines.push_back(line.substr(at + 6));
      }
   }
   return lines;
}

// Each reason a connection ends for is limited on its own: after three lines
// of one reason in a minute, a new reason (the broker now refuses the login)
// is told at once, with the count of the last reason's lines held back
// before it; a reason that comes back within the minute is counted, and the
// count comes with its next line.
TEST_F(MqttLinkTest, ANewReasonIsToldAtOnceAndRepeatsOfOneAreCounted)
{
   onlinetest::RefusingBroker refusing(folder.Get());
   ASSERT_TRUE(refusing.IsRunning()) << "mosquitto did not start";
   std::uint32_t now = 1000;
   link.SetLogClock([&now] { return now; });
   core::MqttLink::Login nobody = login;
   nobody.port = onlinetest::FreePort();
   core::MqttLink::Login refused = login;
   refused.port = refusing.port;
   const auto attempt = [&](const core::MqttLink::Login& l) {
      const int before = closed;
      ASSERT_TRUE(link.Connect(l));
      ASSERT_TRUE(Spin([&] { return closed == before + 1; }));
   };

   testing::internal::CaptureStderr();
   for (int i = 0; i < 5; ++i) {
      attempt(nobody);
   }
   for (int i = 0; i < 4; ++i) {
      attempt(refused);
   }
   attempt(nobody);
   now += 60000;
   attempt(nobody);
   attempt(refused);
   const std::string err = testing::internal::GetCapturedStderr();

   EXPECT_FALSE(connectedOnce);
   const std::string away = "connecting to 127.0.0.1:" + std::to_string(nobody.port) + " failed: Connection refused";
   const std::string refusal = "the broker refused the login: Not authorized";
   const std::vector<std::string> expected = {
      away,
      away,
      away,
      refusal + " (2 lines held back before it: " + away + ")",
      refusal,
      refusal,
      away + " (1 similar lines held back)",
      refusal + " (1 similar lines held back)",
   };
   EXPECT_EQ(MqttLines(err), expected) << err;
}

// A link destroyed while its look-up hangs returns at once; its thread
// ends by itself when the resolver gives up and hands nothing to the link
// that is gone.
TEST_F(MqttLinkTest, DestroyedDuringTheLookupLetsItsThreadGo)
{
   auto gone = std::make_unique<core::MqttLink>();
   gone->SetLookup(lookup.Make());
   bool signalled = false;
   QObject::connect(gone.get(), &core::MqttLink::Closed, [&] { signalled = true; });
   ASSERT_TRUE(gone->Connect(login));
   ASSERT_TRUE(apptest::WaitUntil([&] { return lookup.Entered(); }));
   gone.reset();
   lookup.Release();
   ASSERT_TRUE(apptest::WaitUntil([&] { return lookup.Holders() == 1; }));
   QCoreApplication::processEvents();
   EXPECT_FALSE(signalled);
}

} // namespace
