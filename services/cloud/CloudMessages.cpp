/*
 * Turns JSON text into typed results: provisioning answers, RPC requests and answers, routes and
 * credentials. Broker payloads pass through ParseBounded, which logs a refusal itself, while
 * ParseRoute and ParseCredentials hand the reason back as text beside an empty optional. No state
 * is kept between calls. A field that is absent or of the wrong type takes a default unless a
 * check refuses it.
 */
#include "services/cloud/CloudMessages.h"

#include "foundation/log/Log.h"
#include "foundation/log/RepeatLimiter.h"
#include "foundation/text/Json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <numbers>
#include <vector>

namespace core {

namespace {

// A broker message: anyone who may publish on its topic can send it, as
// often as the link takes, so its refusal is a limited line.
QJsonDocument ParseBounded(const QByteArray& bytes, qsizetype limit)
{
   // Compared before parsing, so an oversized message costs no parse; one of exactly the limit
   // passes. The null document returned here fails the callers' isObject checks and reads as an
   // empty object.
   if (bytes.size() > limit) {
      TARVO_WARN_LIMITED(services, "Cloud message of {} bytes refused: over {}", bytes.size(), limit);
      return {};
   }
   common::JsonRead read = common::ReadJson(bytes);
   if (!read.error.empty()) {
      TARVO_WARN_LIMITED(services, "Cloud message refused: {}", read.error);
   }
   return std::move(read.document);
}

} // namespace

ProvisionResult ParseProvision(const QByteArray& payload)
{
   ProvisionResult result;
   const QJsonDocument doc = ParseBounded(payload, MaxCloudPayloadBytes);
   // Without a status the result goes back as constructed, with `object` not set here.
   if (!doc.isObject() || !doc.object().contains("status")) {
      return result;
   }
   const QJsonObject o = doc.object();
   result.object = true;
   // A status that is no string counts as a failure: {"status": 1} gives "FAILURE".
   result.status = o.value("status").toString(QStringLiteral("FAILURE"));
   result.success = result.status == QLatin1String("SUCCESS");
   // No token, an empty one or one that is no string is none: stored, it
   // would log in as nobody ever after, and the display never provision
   // again.
   const QJsonValue token = o.value("credentialsValue");
   // Success and token are separate: a SUCCESS answer with another credentials type still has
   // success set, but no token.
   if (result.success && o.value("credentialsType").toString() == QLatin1String("ACCESS_TOKEN") && token.isString()
       && !token.toString().isEmpty()) {
      result.token = token.toString();
   }
   return result;
}

std::optional<RpcRequest> ParseRpcRequest(const QString& topic, const QByteArray& payload)
{
   const QJsonDocument doc = ParseBounded(payload, MaxCloudPayloadBytes);
   if (!doc.isObject()) {
      return std::nullopt;
   }
   const QJsonObject o = doc.object();
   // The first field is the last part of the topic: "a/b/42" gives "42". Without a slash
   // lastIndexOf returns -1 and the whole topic is taken. A missing method becomes an empty
   // string, and params that are no object an empty one.
   return RpcRequest{topic.mid(topic.lastIndexOf('/') + 1), o.value("method").toString(),
                     o.value("params").toObject()};
}

RpcAnswer ParseRpcAnswer(const QByteArray& payload)
{
   // A refused payload ends up as an empty object, so the caller gets an answer with an empty
   // method, day 0 and the message "--", not an error.
   const QJsonObject o = ParseBounded(payload, MaxCloudPayloadBytes).object();
   RpcAnswer answer;
   answer.method = o.value("method").toString();
   answer.julianDay = o.value("julianDay").toInt(0);
   const QJsonValue seconds = o.value("secondsSinceMidnight");
   // Anything but a number leaves the field at its initial value; a number with a fraction, such
   // as 12.5, gives -1.
   if (seconds.isDouble()) {
      answer.secondsSinceMidnight = seconds.toInt(-1);
   }
   answer.message = o.value("message").toString(QStringLiteral("--"));
   return answer;
}

// Checks run from cheap to costly: text size, JSON syntax, number of waypoints, then each
// waypoint. One bad waypoint refuses the whole route, so no shortened route comes out.
RouteOffer ParseRoute(const QByteArray& json)
{
   using vazu::navigation::Route;
   if (json.size() > MaxRouteJsonBytes) {
      return {std::nullopt, "Route refused: its JSON text of " + std::to_string(json.size()) + " bytes is over "
                               + std::to_string(MaxRouteJsonBytes)};
   }
   const common::JsonRead read = common::ReadJson(json);
   if (!read.error.empty()) {
      return {std::nullopt, "Invalid route JSON format: " + read.error};
   }
   const QJsonDocument& doc = read.document;
   if (!doc.isObject()) {
      return {std::nullopt, "Invalid route JSON format"};
   }
   const QJsonObject o = doc.object();
   const QJsonArray array = o.value("waypoints").toArray();
   if (static_cast<std::size_t>(array.size()) > Route::MaxWaypoints) {
      return {std::nullopt, "Route refused: " + std::to_string(array.size()) + " waypoints, a route holds at most "
                               + std::to_string(Route::MaxWaypoints)};
   }
   std::vector<vazu::navigation::Waypoint> waypoints;
   for (const QJsonValue& value : array) {
      const QJsonObject w = value.toObject();
      // Read as doubles and checked before they are narrowed to float. The limits are in radians:
      // a latitude of 0.84 passes, while the same place written as 48 degrees is over pi / 2 and
      // refuses the route.
      const double lon = w.value("lon").toDouble(0);
      const double lat = w.value("lat").toDouble(0);
      const double alt = w.value("alt").toDouble(0);
      // Radians on the earth, or no route at all.
      if (!std::isfinite(lon) || !std::isfinite(lat) || !std::isfinite(alt) || std::fabs(lon) > std::numbers::pi
          || std::fabs(lat) > std::numbers::pi / 2 || std::fabs(alt) > 1e6) {
         return {std::nullopt, "Route refused: waypoint " + w.value("name").toString().toStdString()
                                  + " lies outside the earth's coordinates"};
      }
      waypoints.emplace_back(w.value("name").toString().toStdString(),
                             map::Coordinate3D(static_cast<float>(lon), static_cast<float>(lat), static_cast<float>(alt)));
   }
   // Also catches a missing "waypoints" or one that is no array, as both read as an empty array.
   if (waypoints.size() < 2) {
      return {std::nullopt, "Route must have at least 2 waypoints"};
   }
   return {Route(o.value("name").toString(QStringLiteral("N/A")).toStdString(), std::move(waypoints)), {}};
}

// The caller supplies the text; the path serves the messages alone.
CredentialsRead ParseCredentials(const QByteArray& text, const std::string& path)
{
   const common::JsonRead read = common::ReadJson(text);
   if (!read.error.empty()) {
      return {std::nullopt, "Error: Failed to parse JSON in " + path + " : " + read.error};
   }
   const QJsonDocument& doc = read.document;
   if (!doc.isObject()) {
      return {std::nullopt, "Error: JSON document is not a root object in " + path};
   }
   const QJsonObject o = doc.object();
   // Tested by type because toString() turns a number into an empty string, which would hide the
   // mistake.
   if (!o.value("id").isString()) {
      return {std::nullopt, "Warning: 'id' parameter not found or is not a string."};
   }
   if (!o.value("token").isString()) {
      return {std::nullopt, "Warning: 'token' parameter not found or is not a string."};
   }
   // Left by a provisioning answer without a token: no credentials, so that
   // the display provisions again.
   if (o.value("token").toString().isEmpty()) {
      return {std::nullopt, "Warning: 'token' parameter is empty in " + path + "."};
   }
   // The id comes first and the token second; both are strings, so the compiler would not notice a
   // swap.
   return {std::make_pair(o.value("id").toString(), o.value("token").toString()), {}};
}

} // namespace core
