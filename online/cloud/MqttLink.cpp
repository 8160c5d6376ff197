#include "online/cloud/MqttLink.h"

#include "foundation/log/Log.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

namespace core {

namespace {

void InitLibrary()
{
   static std::once_flag once;
   std::call_once(once, [] { mosquitto_lib_init(); });
}

constexpr int KeepAliveSeconds = 60;
// How long one pass of the library's loop waits for the socket: a publish
// from the GUI thread wakes it at once, a stop is seen within this time.
constexpr int LoopMs = 100;
// Passes of the loop a disconnect has to go out before the thread ends.
constexpr int DisconnectPasses = 10;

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

std::string LookUpHost(const std::string& host)
{
   addrinfo hints{};
   hints.ai_family = AF_UNSPEC;
   hints.ai_socktype = SOCK_STREAM;
   addrinfo* found = nullptr;
   const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
   if (rc != 0) {
      return ::gai_strerror(rc);
   }
   ::freeaddrinfo(found);
   return {};
}

// What the link and its connection's thread share. The thread holds it as
// long as it runs, so a thread let go by a destroyed link still has all it
// uses; the client goes with the last holder.
struct MqttLink::Session
{
   mosquitto* mosq = nullptr;
   Login login;
   std::uint32_t maxPacketBytes = DefaultMaxPacketBytes;
   Lookup lookup;

   std::atomic<bool> stop{false};    // asked by the link
   std::atomic<bool> closing{false}; // the broker refused or went
   std::atomic<bool> connected{false};
   std::atomic<bool> looping{false}; // past the look-up and the connect
   // Written and read on the connection's thread: the broker's refusal of
   // the login, and why the library closed the connection.
   std::string refusal;
   std::string reason;

   // Guards link: a leaf, held only to post and, on the link's thread, for
   // a moment before a posted call runs. Shared with the posted calls.
   std::shared_ptr<std::mutex> postMutex = std::make_shared<std::mutex>();
   MqttLink* link = nullptr; // null once the link is gone

   ~Session()
   {
      if (mosq != nullptr) {
         mosquitto_destroy(mosq);
      }
   }

   // Queues the call to the link's thread, unless the link is gone (its
   // destruction drops what was queued before).
   // Qt's queue hands the call over safely, but by a lock of its own that
   // ThreadSanitizer does not see; when the link's thread was busy rather
   // than waiting (a test that spins the event loop, a loaded machine) it
   // took what the connection's thread wrote before posting (a message's
   // text, a warning) for a race. The call takes the lock the post was made
   // under, which orders the two where the checker sees it.
   template <class Call>
   void Post(Call call)
   {
      std::lock_guard lock(*postMutex);
      if (link != nullptr) {
         QMetaObject::invokeMethod(
            link,
            [link = link, handOff = postMutex, call = std::move(call)] {
               { std::lock_guard taken(*handOff); }
               call(*link);
            },
            Qt::QueuedConnection);
      }
   }

   static void OnConnect(mosquitto* /*m*/, void* self, int rc)
   {
      auto* session = static_cast<Session*>(self);
      if (rc != 0) {
         session->refusal = std::string("the broker refused the login: ") + mosquitto_reason_string(rc);
         session->closing = true;
         return;
      }
      session->connected = true;
      session->Post([](MqttLink& link) { link.OnConnected(); });
   }

   static void OnDisconnect(mosquitto* /*m*/, void* self, int rc)
   {
      auto* session = static_cast<Session*>(self);
      // Read at once: for a failed socket the library's text is errno's.
      // A broker's own DISCONNECT brings an MQTT 5 reason code, an error
      // from 0x80 up; the library's errors lie far below.
      if (rc != MOSQ_ERR_SUCCESS && session->reason.empty()) {
         session->reason = rc >= 0x80 ? mosquitto_reason_string(rc) : mosquitto_strerror(rc);
      }
      session->closing = true;
   }

   static void OnMessage(mosquitto* /*m*/, void* self, const mosquitto_message* message)
   {
      auto* session = static_cast<Session*>(self);
      // A broker that ignored the limit: not copied, not handed on.
      if (static_cast<std::uint32_t>(message->payloadlen) > session->maxPacketBytes) {
         const std::string warning = "message of " + std::to_string(message->payloadlen) + " bytes on " + message->topic
                                   + " dropped: more than " + std::to_string(session->maxPacketBytes);
         session->Post([warning](MqttLink&) { TARVO_WARN(services, "MQTT: {}", warning); });
         return;
      }
      QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
      QString topic = QString::fromUtf8(message->topic);
      session->Post(
         [topic = std::move(topic), payload = std::move(payload)](MqttLink& link) { link.OnMessage(topic, payload); });
   }
};

MqttLink::MqttLink(QObject* parent) : QObject(parent), m_lookup(&LookUpHost)
{
   InitLibrary();
}

MqttLink::~MqttLink()
{
   if (m_session) {
      m_session->stop = true;
      {
         std::lock_guard lock(*m_session->postMutex);
         m_session->link = nullptr;
      }
      if (m_thread.joinable()) {
         // In the loop a stop is seen within one pass; a look-up ends only
         // when the resolver gives up.
         if (m_session->looping) {
            m_thread.join();
         } else {
            m_thread.detach();
         }
      }
   }
}

bool MqttLink::Connect(const Login& login)
{
   if (m_state != State::Idle) {
      return false;
   }
   auto session = std::make_shared<Session>();
   session->login = login;
   session->maxPacketBytes = m_maxPacketBytes;
   session->lookup = m_lookup;
   session->link = this;
   session->mosq = mosquitto_new(login.clientId.empty() ? nullptr : login.clientId.c_str(), true, session.get());
   if (session->mosq == nullptr) {
      TARVO_WARN(services, "MQTT: no client made");
      return false;
   }
   mosquitto* const mosq = session->mosq;
   // Published from the GUI thread while the loop runs on the link's.
   mosquitto_threaded_set(mosq, true);
   // MQTT 5: the login tells the broker the largest packet this link takes,
   // and the broker drops what is larger instead of sending it.
   mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
   mosquitto_connect_callback_set(mosq, &Session::OnConnect);
   mosquitto_disconnect_callback_set(mosq, &Session::OnDisconnect);
   mosquitto_message_callback_set(mosq, &Session::OnMessage);
   // The token is the user name (an empty token too); there is never a
   // password.
   int rc = mosquitto_username_pw_set(mosq, login.user.c_str(), nullptr);
   if (rc == MOSQ_ERR_SUCCESS && login.tls) {
      // The broker proves who it is: its chain against the CA and its name
      // against the host (the library checks the name unless told not to).
      rc = mosquitto_tls_set(mosq, login.caFile.empty() ? nullptr : login.caFile.c_str(),
                             login.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
      if (rc == MOSQ_ERR_SUCCESS) {
         rc = mosquitto_tls_opts_set(mosq, 1, nullptr, nullptr);
      }
   }
   if (rc != MOSQ_ERR_SUCCESS) {
      TARVO_WARN(services, "MQTT: connecting to {}:{} failed: {}", login.host, login.port, mosquitto_strerror(rc));
      return false;
   }
   m_session = std::move(session);
   m_thread = std::thread(&MqttLink::Run, m_session);
   SetState(State::Connecting);
   return true;
}

// Why a connection's loop ended, unless the link asked for it: a refused
// login, a connect that failed (nobody listening, the network down) or a
// connection that was up and went.
std::string MqttLink::EndWarning(const Session& s, int rc)
{
   if (!s.refusal.empty()) {
      return s.refusal;
   }
   if (s.stop) {
      return {};
   }
   std::string why = s.reason;
   if (why.empty()) {
      why = rc != MOSQ_ERR_SUCCESS ? mosquitto_strerror(rc) : "closed by the broker";
   }
   const std::string broker = s.login.host + ':' + std::to_string(s.login.port);
   return s.connected ? "connection to " + broker + " lost: " + why : "connecting to " + broker + " failed: " + why;
}

// The thread's own share: the session outlives a link that let it go.
void MqttLink::Run(const std::shared_ptr<Session> s)
{
   const Login& login = s->login;
   std::string warning;
   const std::string unknown = s->lookup ? s->lookup(login.host) : std::string();
   if (!unknown.empty()) {
      warning = "broker " + login.host + " not found: " + unknown;
   } else if (!s->stop) {
      int rc = SetMaximumPacketSize(s->mosq, login.host, s->maxPacketBytes);
      if (rc == MOSQ_ERR_SUCCESS) {
         rc = mosquitto_connect_async(s->mosq, login.host.c_str(), login.port, KeepAliveSeconds);
      }
      if (rc != MOSQ_ERR_SUCCESS) {
         warning = "connecting to " + login.host + ':' + std::to_string(login.port)
                 + " failed: " + mosquitto_strerror(rc);
      } else {
         s->looping = true;
         int stopPasses = 0;
         while (true) {
            if (s->stop) {
               // Connected: the disconnect goes out first; else nothing to
               // say goodbye to.
               if (!s->connected || stopPasses > DisconnectPasses) {
                  break;
               }
               if (stopPasses++ == 0) {
                  mosquitto_disconnect(s->mosq);
               }
            }
            rc = mosquitto_loop(s->mosq, LoopMs, 1);
            if (s->closing || rc != MOSQ_ERR_SUCCESS) {
               warning = EndWarning(*s, rc);
               break;
            }
         }
      }
   }
   s->Post([warning](MqttLink& link) { link.OnEnded(warning); });
}

void MqttLink::Disconnect()
{
   if (m_session) {
      m_session->stop = true;
   }
}

bool MqttLink::IsUsable() const noexcept
{
   return m_state == State::Connected && m_session && !m_session->stop;
}

bool MqttLink::Publish(const QString& topic, const QByteArray& payload)
{
   if (!IsUsable()) {
      return false;
   }
   const int rc = mosquitto_publish(m_session->mosq, nullptr, topic.toUtf8().constData(),
                                    static_cast<int>(payload.size()), payload.constData(), 0, false);
   if (rc != MOSQ_ERR_SUCCESS) {
      TARVO_WARN(services, "MQTT: publish on {} failed: {}", topic.toStdString(), mosquitto_strerror(rc));
      return false;
   }
   return true;
}

bool MqttLink::Subscribe(const QString& filter)
{
   return IsUsable()
       && mosquitto_subscribe(m_session->mosq, nullptr, filter.toUtf8().constData(), 0) == MOSQ_ERR_SUCCESS;
}

bool MqttLink::Unsubscribe(const QString& filter)
{
   return IsUsable()
       && mosquitto_unsubscribe(m_session->mosq, nullptr, filter.toUtf8().constData()) == MOSQ_ERR_SUCCESS;
}

void MqttLink::OnConnected()
{
   if (m_session && !m_session->stop) {
      SetState(State::Connected);
   }
}

void MqttLink::OnMessage(const QString& topic, const QByteArray& payload)
{
   if (m_session && !m_session->stop) {
      Q_EMIT Received(topic, payload);
   }
}

std::uint32_t MqttLink::LogNow() const
{
   return m_logClock ? m_logClock() : common::log::SteadyMs();
}

bool MqttLink::AllowLine(common::log::RepeatLimiter& limiter, std::uint64_t& held) const
{
   return limiter.AllowAt(LogNow(), held);
}

void MqttLink::OnEnded(const std::string& warning)
{
   // A network without a name server or without the broker fails every
   // retry of the network check the same way.
   if (!warning.empty()) {
      if (const std::string line = m_endLog.LineAt(LogNow(), warning); !line.empty()) {
         TARVO_WARN(services, "MQTT: {}", line);
      }
   }
   // The thread posted this as its last step.
   if (m_thread.joinable()) {
      m_thread.join();
   }
   m_session.reset();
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

} // namespace core
