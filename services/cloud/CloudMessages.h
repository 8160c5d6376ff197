#pragma once

#include "navigation/core/Route.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

// What the device-management service sends over the cloud link, read into
// plain values: the provisioning result, the remote requests, the answers
// to the display's own requests, a route offered for installation, and the
// credentials file "mqtt.json". Nothing here acts; the cloud client does.
namespace core {

// The largest MQTT packet the link takes from the broker (asked of the
// broker at login) and the largest request payload read.
inline constexpr std::size_t MaxCloudPacketBytes = 2 * 1024 * 1024;
inline constexpr qsizetype MaxCloudPayloadBytes = 2 * 1024 * 1024 - 4096;
// A route's JSON text: a full route of names and coordinates is a few
// kilobytes.
inline constexpr qsizetype MaxRouteJsonBytes = 64 * 1024;

// A message on "/provision/response": the token when the service issued
// an access token.
struct ProvisionResult
{
   bool object = false;  // an object with "status"
   bool success = false; // "status" "SUCCESS"
   QString status;
   // Success with "credentialsType" "ACCESS_TOKEN" and a "credentialsValue"
   // that is a string and not empty.
   std::optional<QString> token;
};
ProvisionResult ParseProvision(const QByteArray& payload);

// A remote request: the request id (the topic's last level), the method and
// its parameters; nothing when the payload is no JSON object or too large.
struct RpcRequest
{
   QString id;
   QString method;
   QJsonObject params;
};
std::optional<RpcRequest> ParseRpcRequest(const QString& topic, const QByteArray& payload);

// An answer to one of the display's requests.
struct RpcAnswer
{
   QString method;
   int julianDay = 0;
   // Missing or not a number: none.
   std::optional<int> secondsSinceMidnight;
   QString message; // "claimDevice": "--" when missing
};
RpcAnswer ParseRpcAnswer(const QByteArray& payload);

// The route of a "sendRoute" JSON text, or why there is none. At most
// vazu::navigation::Route::MaxWaypoints points, each on the earth.
struct RouteOffer
{
   std::optional<vazu::navigation::Route> route;
   std::string refusal;
};
RouteOffer ParseRoute(const QByteArray& json);

// "mqtt.json": the device name the token was issued to and the token (not
// empty), or the warning that says why not (path names the file in it).
struct CredentialsRead
{
   std::optional<std::pair<QString, QString>> credentials;
   std::string warning;
};
CredentialsRead ParseCredentials(const QByteArray& text, const std::string& path);

} // namespace core
