#include "online/cloud/MqttLink.h"

#include "foundation/log/Log.h"

#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <mutex>

namespace core {

namespace {

void InitLibrary()
{
   static std::once_flag once;
   std::call_once(once, [] { mosquitto_lib_init(); });
}

constexpr int KeepAliveSeconds = 60;
constexpr int MiscPeriodMs = 1000;

// The library takes login properties only with its blocking connect, which
// keeps them for every later connect of the client. It stores them before
// it checks the port: with an impossible port it stores them and returns,
// and the asynchronous connect then sends them.
int SetMaximumPacketSize(mosquitto* mosq, const std::string& host, std::uint32_t bytes)
{
   mosquitto_property* properties = nullptr;
   int rc = mosquitto_property_add_int32(&properties, MQTT_PROP_MAXIMUM_PACKET_SIZE, bytes);
   if (rc == MOSQ_ERR_SUCCESS) {
      rc = mosquitto_connect_bind_v5(mosq, host.c_str(), -1, KeepAliveSeconds, nullptr, properties);
      // The impossible port is refused as it must be; anything else failed.
      rc = rc == MOSQ_ERR_INVAL ? MOSQ_ERR_SUCCESS : (rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_UNKNOWN : rc);
   }
   mosquitto_property_free_all(&properties);
   return rc;
}

} // namespace

MqttLink::MqttLink(QObject* parent) : QObject(parent)
{
   InitLibrary();
   m_misc.setInterval(MiscPeriodMs);
   connect(&m_misc, &QTimer::timeout, this, &MqttLink::Misc);
}

MqttLink::~MqttLink()
{
   m_read.reset();
   m_write.reset();
   if (m_mosq != nullptr) {
      mosquitto_destroy(m_mosq);
   }
}

bool MqttLink::Connect(const Login& login)
{
   if (m_state != State::Idle) {
      return false;
   }
   m_closing = false;
   m_mosq = mosquitto_new(login.clientId.empty() ? nullptr : login.clientId.c_str(), true, this);
   if (m_mosq == nullptr) {
      TARVO_WARN(services, "MQTT: no client made");
      return false;
   }
   // MQTT 5: the login tells the broker the largest packet this link takes,
   // and the broker drops what is larger instead of sending it.
   mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
   mosquitto_connect_callback_set(m_mosq, &MqttLink::OnConnect);
   mosquitto_disconnect_callback_set(m_mosq, &MqttLink::OnDisconnect);
   mosquitto_message_callback_set(m_mosq, &MqttLink::OnMessage);
   // The token is the user name (an empty token too); there is never a
   // password.
   int rc = mosquitto_username_pw_set(m_mosq, login.user.c_str(), nullptr);
   if (rc == MOSQ_ERR_SUCCESS && login.tls) {
      // The broker proves who it is: its chain against the CA and its name
      // against the host (the library checks the name unless told not to).
      rc = mosquitto_tls_set(m_mosq, login.caFile.empty() ? nullptr : login.caFile.c_str(),
                             login.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
      if (rc == MOSQ_ERR_SUCCESS) {
         rc = mosquitto_tls_opts_set(m_mosq, 1, nullptr, nullptr);
      }
   }
   if (rc == MOSQ_ERR_SUCCESS) {
      rc = SetMaximumPacketSize(m_mosq, login.host, m_maxPacketBytes);
   }
   if (rc == MOSQ_ERR_SUCCESS) {
      rc = mosquitto_connect_async(m_mosq, login.host.c_str(), login.port, KeepAliveSeconds);
   }
   if (rc != MOSQ_ERR_SUCCESS) {
      TARVO_WARN(services, "MQTT: connecting to {}:{} failed: {}", login.host, login.port, mosquitto_strerror(rc));
      mosquitto_destroy(m_mosq);
      m_mosq = nullptr;
      return false;
   }
   SetState(State::Connecting);
   Watch();
   WantWrite();
   return true;
}

void MqttLink::Watch()
{
   const int fd = mosquitto_socket(m_mosq);
   if (fd < 0) {
      Close();
      return;
   }
   m_read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
   connect(m_read.get(), &QSocketNotifier::activated, this, &MqttLink::Readable);
   m_write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
   m_write->setEnabled(false);
   connect(m_write.get(), &QSocketNotifier::activated, this, &MqttLink::Writable);
   m_misc.start();
}

void MqttLink::Disconnect()
{
   if (m_mosq == nullptr) {
      return;
   }
   mosquitto_disconnect(m_mosq);
   m_closing = true;
   // Inside the library's own call (a handler of a message): close when it
   // has returned.
   if (!m_inLoop) {
      Close();
   }
}

bool MqttLink::Publish(const QString& topic, const QByteArray& payload)
{
   if (m_state != State::Connected) {
      return false;
   }
   const int rc = mosquitto_publish(m_mosq, nullptr, topic.toUtf8().constData(), static_cast<int>(payload.size()),
                                    payload.constData(), 0, false);
   if (rc != MOSQ_ERR_SUCCESS) {
      TARVO_WARN(services, "MQTT: publish on {} failed: {}", topic.toStdString(), mosquitto_strerror(rc));
      return false;
   }
   WantWrite();
   return true;
}

bool MqttLink::Subscribe(const QString& filter)
{
   if (m_state != State::Connected) {
      return false;
   }
   const bool ok = mosquitto_subscribe(m_mosq, nullptr, filter.toUtf8().constData(), 0) == MOSQ_ERR_SUCCESS;
   WantWrite();
   return ok;
}

bool MqttLink::Unsubscribe(const QString& filter)
{
   if (m_state != State::Connected) {
      return false;
   }
   const bool ok = mosquitto_unsubscribe(m_mosq, nullptr, filter.toUtf8().constData()) == MOSQ_ERR_SUCCESS;
   WantWrite();
   return ok;
}

void MqttLink::Readable()
{
   if (m_mosq != nullptr) {
      m_inLoop = true;
      const int rc = mosquitto_loop_read(m_mosq, 1);
      m_inLoop = false;
      Check(rc);
   }
   WantWrite();
}

void MqttLink::Writable()
{
   if (m_mosq != nullptr) {
      m_inLoop = true;
      const int rc = mosquitto_loop_write(m_mosq, 1);
      m_inLoop = false;
      Check(rc);
   }
   WantWrite();
}

void MqttLink::Misc()
{
   if (m_mosq != nullptr) {
      m_inLoop = true;
      const int rc = mosquitto_loop_misc(m_mosq);
      m_inLoop = false;
      Check(rc);
   }
   WantWrite();
}

void MqttLink::WantWrite()
{
   if (m_mosq != nullptr && m_write) {
      m_write->setEnabled(mosquitto_want_write(m_mosq));
   }
}

void MqttLink::Check(int rc)
{
   if (m_closing || rc != MOSQ_ERR_SUCCESS) {
      if (!m_closing) {
         TARVO_WARN(services, "MQTT: connection lost: {}", mosquitto_strerror(rc));
      }
      Close();
   }
}

void MqttLink::Close()
{
   if (m_mosq == nullptr) {
      return;
   }
   m_misc.stop();
   // Notifiers may be the sender of the slot that got here: let them go
   // after it returns.
   if (m_read) {
      m_read->setEnabled(false);
      m_read.release()->deleteLater();
   }
   if (m_write) {
      m_write->setEnabled(false);
      m_write.release()->deleteLater();
   }
   mosquitto_destroy(m_mosq);
   m_mosq = nullptr;
   m_closing = false;
   SetState(State::Idle);
   Q_EMIT Closed();
}

void MqttLink::SetState(State state)
{
   if (state != m_state) {
      m_state = state;
      Q_EMIT StateChanged(state);
   }
}

void MqttLink::OnConnect(mosquitto* /*m*/, void* self, int rc)
{
   auto* link = static_cast<MqttLink*>(self);
   if (rc != 0) {
      TARVO_WARN(services, "MQTT: the broker refused the login: {}", mosquitto_reason_string(rc));
      link->m_closing = true;
      return;
   }
   link->SetState(State::Connected);
}

void MqttLink::OnDisconnect(mosquitto* /*m*/, void* self, int /*rc*/)
{
   static_cast<MqttLink*>(self)->m_closing = true;
}

void MqttLink::OnMessage(mosquitto* /*m*/, void* self, const mosquitto_message* message)
{
   auto* link = static_cast<MqttLink*>(self);
   // A broker that ignored the limit: not copied, not handed on.
   if (static_cast<std::uint32_t>(message->payloadlen) > link->m_maxPacketBytes) {
      TARVO_WARN(services, "MQTT: message of {} bytes on {} dropped: more than {}", message->payloadlen,
                 message->topic, link->m_maxPacketBytes);
      return;
   }
   const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
   Q_EMIT link->Received(QString::fromUtf8(message->topic), payload);
}

} // namespace core
