#pragma once

#include "navigation/core/NavigationCore.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;

namespace core {

// Starts a HEAD (headOnly) or GET request and hands the reply to the
// caller. TLS: any protocol, and the peer is verified against the CA
// certificates of tls (the system's by default): a certificate that does not
// verify ends the transfer with an error and a message naming the URL; it is
// never taken on trust.
QNetworkReply* Download(QNetworkAccessManager& network, const QUrl& url, bool headOnly,
                        const QSslConfiguration& tls = QSslConfiguration::defaultConfiguration());

// Whether a default route exists, read from the route table at most every
// 6000 ms; the first look comes 10 s after construction.
class NetworkCheck
{
public:
   static constexpr std::uint32_t PeriodMs = 6000;
   static constexpr std::uint32_t FirstDelayMs = 4000;

   NetworkCheck(std::filesystem::path routeTable, std::uint32_t constructedMs);

   // nowMs: the monotonic clock. onAvailable runs when a route is found.
   bool IsAvailable(std::uint32_t nowMs, const std::function<void()>& onAvailable = {});

   // Whether the table holds a default route (destination exactly 00000000).
   static bool HasDefaultRoute(const std::filesystem::path& routeTable, bool* opened = nullptr);

private:
   std::filesystem::path m_routeTable;
   std::uint32_t m_lastCheckMs;
   bool m_available = false;
   bool m_readable = true; // whether the last look could open the table
};

// A checklist received from the cloud link, installed as folder/Checklist.ckl
// only once it is known to load: written to a temporary file beside it,
// flushed, read back and parsed, then renamed over the old one. Any failure
// leaves the old file as it was; the reason is in the message.
struct ChecklistInstall
{
   bool installed = false;
   std::string message;
};
ChecklistInstall InstallChecklist(const std::filesystem::path& folder, const QByteArray& json);

// The route put in front of the list (an equal one is moved there): the
// route to activate, or none when the route is not a valid multi-point route.
std::optional<vazu::navigation::Route> AddRouteToFront(vazu::navigation::Routes& routes, vazu::navigation::Route route);

} // namespace core
