#include "app/ApplicationServices.h"

#include "foundation/log/Log.h"
#include "state/checklist/SerializeJSON.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QSslSocket>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace core {

QNetworkReply* Download(QNetworkAccessManager& network, const QUrl& url, bool headOnly, const QSslConfiguration& tls)
{
   const std::string shown = url.toDisplayString().toStdString();
   TARVO_LOG(app, "Downloading {}: {}", headOnly ? "head only" : "content", shown);
   QNetworkRequest request(url);
   QSslConfiguration configuration = tls;
   configuration.setProtocol(QSsl::AnyProtocol);
   // Weather and charts are flown with: a server that cannot prove who it
   // is gets no hearing.
   configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
   request.setSslConfiguration(configuration);
   // The body as sent, never inflated on the way: a compressed body that
   // expands to gigabytes would pass any cap on what arrives. (A header set
   // here also keeps Qt from asking for gzip and inflating it itself.)
   request.setRawHeader("Accept-Encoding", "identity");
   QNetworkReply* reply = headOnly ? network.head(request) : network.get(request);
   QObject::connect(reply, &QNetworkReply::sslErrors, reply, [shown](const QList<QSslError>& errors) {
      for (const QSslError& e : errors) {
         TARVO_WARN(app, "Download {} refused: TLS certificate check failed: {}", shown, e.errorString().toStdString());
      }
   });
   return reply;
}

NetworkCheck::NetworkCheck(std::filesystem::path routeTable, std::uint32_t constructedMs)
   : m_routeTable(std::move(routeTable)), m_lastCheckMs(constructedMs + FirstDelayMs)
{
}

bool NetworkCheck::IsAvailable(std::uint32_t nowMs, const std::function<void()>& onAvailable)
{
   if (static_cast<std::int32_t>(nowMs - m_lastCheckMs) < static_cast<std::int32_t>(PeriodMs)) {
      return m_available;
   }
   m_lastCheckMs = nowMs;
   bool opened = false;
   m_available = HasDefaultRoute(m_routeTable, &opened);
   // Said once, then only when it changes: the check runs ten times a minute.
   if (opened != m_readable) {
      if (!opened) {
         TARVO_WARN(app, "Error opening {}", m_routeTable.string());
      } else {
         TARVO_LOG(app, "Reading {} again", m_routeTable.string());
      }
      m_readable = opened;
   }
   if (m_available && onAvailable) {
      onAvailable();
   }
   return m_available;
}

bool NetworkCheck::HasDefaultRoute(const std::filesystem::path& routeTable, bool* opened)
{
   std::ifstream in(routeTable);
   if (opened != nullptr) {
      *opened = static_cast<bool>(in);
   }
   if (!in) {
      return false;
   }
   std::string line;
   std::getline(in, line); // the column header
   while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string interface, destination, gateway;
      if (words >> interface >> destination >> gateway && destination == "00000000") {
         return true;
      }
   }
   return false;
}

ChecklistInstall InstallChecklist(const std::filesystem::path& folder, const QByteArray& json)
{
   const std::filesystem::path target = folder / "Checklist.ckl";
   const std::filesystem::path temporary = folder / "Checklist.ckl.tmp";
   const auto fail = [&temporary](std::string why) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return ChecklistInstall{false, std::move(why)};
   };
   {
      QFile file(QString::fromStdString(temporary.string()));
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
         return fail("cannot write " + temporary.string() + ": " + file.errorString().toStdString());
      }
      const bool written = file.write(json) == json.size() && file.flush() && ::fsync(file.handle()) == 0;
      file.close();
      if (!written || file.error() != QFileDevice::NoError) {
         return fail("cannot write " + temporary.string() + ": " + file.errorString().toStdString());
      }
   }
   // What is on the disk must load before it replaces the old checklist.
   if (!vazu::checklist::SerializeJSON::Load(temporary).first) {
      return fail("the received checklist does not load");
   }
   std::error_code error;
   std::filesystem::rename(temporary, target, error);
   if (error) {
      return fail("cannot replace " + target.string() + ": " + error.message());
   }
   return {true, {}};
}

std::optional<vazu::navigation::Route> AddRouteToFront(vazu::navigation::Routes& routes, vazu::navigation::Route route)
{
   if (const vazu::navigation::Route* first = routes.AddToFront(std::move(route))) {
      return *first;
   }
   return std::nullopt;
}

} // namespace core
