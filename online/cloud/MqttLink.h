#pragma once

#include "foundation/log/ReasonLimiter.h"
#include "foundation/log/RepeatLimiter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace core {

// One MQTT connection over libmosquitto. The look-up of the broker's name,
// the connect and the library's loop run on a thread of the link's own, one
// per connection, so that a name server that never answers or a broker that
// never accepts stalls nothing on the GUI thread; every signal comes queued
// to the thread that owns the link. A connection is made new for each
// Connect; the link never reconnects by itself.
class MqttLink : public QObject
{
   Q_OBJECT
public:
   struct Login
   {
      std::string host;
      int port = 1883;
      bool tls = false;
      std::string caFile;   // TLS: a pinned CA file; empty: the system bundle
      std::string clientId; // empty: the library makes one
      std::string user;
   };
   enum class State
   {
      Idle,
      Connecting,
      Connected,
   };
   // Looks the broker's name up on the link's thread before the connect:
   // empty when it is known, else why not.
   using Lookup = std::function<std::string(const std::string& host)>;

   // The largest packet taken from the broker, unless set otherwise.
   static constexpr std::uint32_t DefaultMaxPacketBytes = 2 * 1024 * 1024;

   explicit MqttLink(QObject* parent = nullptr);
   // Stops the connection's thread and joins it; a thread still inside a
   // look-up, which cannot be cut short, is let go and ends by itself when
   // the resolver gives up (it owns everything it still uses).
   ~MqttLink() override;
   MqttLink(const MqttLink&) = delete;
   MqttLink& operator=(const MqttLink&) = delete;

   // Starts connecting; false (state Idle, a warning) when that failed at
   // once. The look-up and the connect follow on the link's thread; their
   // failure comes as Closed.
   bool Connect(const Login& login);
   // Sends the disconnect and closes; Closed follows once the connection's
   // thread has ended. Nothing is published or handed on from then on.
   void Disconnect();
   State GetState() const noexcept { return m_state; }
   // For the next Connect: the largest packet the broker may send (it drops
   // larger messages for this client).
   void SetMaxPacketBytes(std::uint32_t bytes) noexcept { m_maxPacketBytes = bytes; }
   // For the next Connect: the look-up step (the resolver's by default).
   void SetLookup(Lookup lookup) { m_lookup = std::move(lookup); }
   // The clock (ms, monotonic) by which repeated lines are counted: the
   // system's by default.
   using LogClock = std::function<std::uint32_t()>;
   void SetLogClock(LogClock clock) { m_logClock = std::move(clock); }
   // Now, by the link's clock.
   std::uint32_t LogNow() const;
   // Counts the line in the limiter by the link's clock: whether it is
   // written, and how many were held back before it.
   bool AllowLine(common::log::RepeatLimiter& limiter, std::uint64_t& held) const;

   // QoS 0, never retained. False when not connected.
   bool Publish(const QString& topic, const QByteArray& payload);
   bool Subscribe(const QString& filter);
   bool Unsubscribe(const QString& filter);

Q_SIGNALS:
   void StateChanged(core::MqttLink::State state);
   void Closed();
   void Received(const QString& topic, const QByteArray& payload);

private:
   struct Session;
   static void Run(std::shared_ptr<Session> s);
   static std::string EndWarning(const Session& s, int rc);

   // Queued from the connection's thread.
   void OnConnected();
   void OnMessage(const QString& topic, const QByteArray& payload);
   void OnEnded(const std::string& warning);
   bool IsUsable() const noexcept;
   void SetState(State state);

   std::shared_ptr<Session> m_session;
   std::thread m_thread;
   State m_state = State::Idle;
   std::uint32_t m_maxPacketBytes = DefaultMaxPacketBytes;
   Lookup m_lookup;
   LogClock m_logClock;
   // Why connections ended: a broker that is away fails every retry the
   // same way, while a new reason (the broker now refuses the login) is
   // told at once.
   common::log::ReasonLimiter m_endLog;
};

// The system resolver's look-up of a host name: empty when it is known,
// else the resolver's reason.
std::string LookUpHost(const std::string& host);

} // namespace core
