#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

namespace core {

// One MQTT connection over libmosquitto, driven on the thread that owns it
// (the GUI thread) through its socket: no thread of the library's own, so
// every signal comes where its handler must run. A connection is made new
// for each Connect; the link never reconnects by itself.
class MqttLink : public QObject
{
   Q_OBJECT
public:
   struct Login
   {
      std::string host;
      int port = 1883;
      bool tls = false;
      std::string caFile; // TLS: a pinned CA file; empty: the system bundle
      std::string clientId; // empty: the library makes one
      std::string user;
   };
   enum class State
   {
      Idle,
      Connecting,
      Connected,
   };

   // The largest packet taken from the broker, unless set otherwise.
   static constexpr std::uint32_t DefaultMaxPacketBytes = 2 * 1024 * 1024;

   explicit MqttLink(QObject* parent = nullptr);
   ~MqttLink() override;
   MqttLink(const MqttLink&) = delete;
   MqttLink& operator=(const MqttLink&) = delete;

   // Starts connecting; false (state Idle, a warning) when that failed at once.
   bool Connect(const Login& login);
   // Sends the disconnect and closes.
   void Disconnect();
   State GetState() const noexcept { return m_state; }
   // For the next Connect: the largest packet the broker may send (it drops
   // larger messages for this client).
   void SetMaxPacketBytes(std::uint32_t bytes) noexcept { m_maxPacketBytes = bytes; }

   // QoS 0, never retained. False when not connected.
   bool Publish(const QString& topic, const QByteArray& payload);
   bool Subscribe(const QString& filter);
   bool Unsubscribe(const QString& filter);

Q_SIGNALS:
   void StateChanged(core::MqttLink::State state);
   void Closed();
   void Received(const QString& topic, const QByteArray& payload);

private:
   static void OnConnect(mosquitto* m, void* self, int rc);
   static void OnDisconnect(mosquitto* m, void* self, int rc);
   static void OnMessage(mosquitto* m, void* self, const mosquitto_message* message);

   void Watch();
   void Readable();
   void Writable();
   void Misc();
   // After a library call: close when it failed or the peer went.
   void Check(int rc);
   void WantWrite();
   void Close();
   void SetState(State state);

   mosquitto* m_mosq = nullptr;
   std::unique_ptr<QSocketNotifier> m_read;
   std::unique_ptr<QSocketNotifier> m_write;
   QTimer m_misc;
   State m_state = State::Idle;
   bool m_closing = false;
   bool m_inLoop = false;
   std::uint32_t m_maxPacketBytes = DefaultMaxPacketBytes;
};

} // namespace core
