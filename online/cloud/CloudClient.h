#pragma once

#include "foundation/log/ReasonLimiter.h"
#include "foundation/log/RepeatLimiter.h"
#include "services/cloud/CloudSettings.h"
#include "online/cloud/MqttLink.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace core {

class AbstractCloudHost;

// The display's side of the link to the maker's device-management service:
// provisioning and the stored token, telemetry and attributes, the time
// request and the device claim, remote requests, and the logbook events
// and flight records. Everything runs on the GUI thread but its workers,
// which read the flight log and pack event batches and flight records, and
// the link's look-up, connect and loop, which run on the link's thread.
class CloudClient : public QObject
{
   Q_OBJECT
public:
   static constexpr int TelemetryPeriodMs = 10000;
   static constexpr int ProvisionCloseMs = 500;
   static constexpr std::uint32_t BatchSize = 1000;

   CloudClient(AbstractCloudHost& host, CloudSettings settings, bool debug, QObject* parent = nullptr);
   ~CloudClient() override;

   // Chooses provisioning or the stored token and starts connecting; the
   // client never reconnects by itself.
   void Connect();
   bool IsConnected() const noexcept;
   QString GetDeviceName() const;
   // The stored device name and token, when "mqtt.json" holds both.
   std::optional<std::pair<QString, QString>> ReadCredentials() const;
   // Written with mode 0600 through a temporary file; false on failure.
   bool WriteCredentials(const QString& token);
   // Publishes the device claim.
   void Claim(const QString& email);

   const CloudSettings& GetSettings() const noexcept { return m_settings; }
   // The clock (ms, monotonic) by which the lines of repeated retries are
   // counted, here and in the link: the system's by default.
   void SetLogClock(MqttLink::LogClock clock);

private:
   void WarnCredentials(const std::string& warning) const;
   void OnStateChange(MqttLink::State state);
   void OnClosed();
   void OnReceived(const QString& topic, const QByteArray& payload);
   void OnProvision(const QByteArray& payload);
   void OnAttribute(const QByteArray& payload);
   void OnTelemetry();
   void OnRpcResponse(const QString& topic, const QByteArray& payload);
   void OnRpcRequest(const QString& topic, const QByteArray& payload);
   QString GetRequestTopic();
   void PublishAttributes();
   void Reply(const QString& id, const QByteArray& payload);
   void Reply(const QString& id, const QJsonObject& object);

   QJsonObject SendCommand(const QJsonObject& params);
   QJsonObject GetCommandStatus();
   void SendRoute(const QJsonObject& params);
   void ShowMessage(const QString& text);
   void SyncEvents(const QString& replyTopic, std::uint32_t count, std::uint32_t lastEvent);
   // The worker runs one job at a time, in order: event syncs and flight
   // records wait (a few; more get a "Busy" reply on their topic), a route
   // replaces the one still waiting. Replies go out through PublishLater.
   enum class JobKind
   {
      Events,
      Flight,
      Route,
   };
   void Enqueue(JobKind kind, const QString& replyTopic, std::function<void()> job);
   void StartNextJob();
   void OnJobDone();
   void PublishLater(const QString& topic, const QByteArray& payload);
   void BuildEvents(const QString& replyTopic, std::uint32_t count, std::uint32_t lastEvent);

   AbstractCloudHost& m_host;
   CloudSettings m_settings;
   MqttLink* m_link;
   QTimer m_telemetry;
   bool m_debug;
   bool m_provisioning = true;
   bool m_plainLogged = false;
   int m_requestCounter = 1;
   QProcess m_process;
   // A flood of routes or checklists writes a few lines that count the rest.
   common::log::RepeatLimiter m_receivedLog;
   common::log::RepeatLimiter m_routeSizeLog;
   // While no broker answers, every retry of the network check reads the
   // credentials and ends closed the same way: a few lines, then a count;
   // a credentials file that changes is told at once. A broker address that
   // cannot be used is told the same way at every retry.
   mutable common::log::ReasonLimiter m_credentialsLog;
   common::log::RepeatLimiter m_closedLog;
   common::log::RepeatLimiter m_brokerLog;

   // The worker, its jobs and the pending events (CloudClient.cpp).
   struct EventWork;
   std::unique_ptr<EventWork> m_events;
};

struct CloudTelemetry;
// The telemetry object of the state.
QJsonObject MakeTelemetry(const CloudTelemetry& t);

// The path made absolute and canonical against the working directory; empty
// when it does not exist.
QString ResolvePath(const QString& path, const QString& cwd);

} // namespace core
