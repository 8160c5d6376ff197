#include "services/network/Supplicant.h"

#include "foundation/log/Log.h"
#include "services/network/DhcpClient.h"
#include "services/network/ToolRunner.h"

namespace network {

namespace {

int HexDigit(char c)
{
   if (c >= '0' && c <= '9') {
      return c - '0';
   }
   if (c >= 'a' && c <= 'f') {
      return c - 'a' + 10;
   }
   if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
   }
   return -1;
}

} // namespace

QStringList Supplicant::Arguments(const QString& command, const QStringList& arguments)
{
   QStringList list{QStringLiteral("-i"), QString::fromLatin1(Interface), command};
   list += arguments;
   return list;
}

Supplicant::Run Supplicant::Blocking(int limitMs)
{
   return [limitMs](const QString& command, const QStringList& arguments) {
      return CallTool({QString::fromLatin1(Program), Arguments(command, arguments), limitMs});
   };
}

Supplicant::Feed Supplicant::Interactive(int limitMs)
{
   return [limitMs](const QByteArray& commands) {
      return CallTool({QString::fromLatin1(Program), {QStringLiteral("-i"), QString::fromLatin1(Interface)}, limitMs},
                      commands + "quit\n");
   };
}

QString Supplicant::GetWifiStatus(const QStringList& lines, const QString& key)
{
   const QString prefix = key + QLatin1Char('=');
   for (const QString& line : lines) {
      if (line.startsWith(prefix)) {
         const QString value = line.mid(prefix.size());
         return value == QLatin1String("COMPLETED") ? QStringLiteral("CONNECTED") : value;
      }
   }
   return {};
}

RowTexts Supplicant::DescribeStatus(const QString& statusOutput)
{
   const QStringList lines = statusOutput.split(QLatin1Char('\n'));
   RowTexts row;
   row.description = GetWifiStatus(lines, QStringLiteral("wpa_state"));
   row.top = GetWifiStatus(lines, QStringLiteral("ssid")) + QLatin1Char('/')
           + GetWifiStatus(lines, QStringLiteral("key_mgmt"));
   row.bottom = GetWifiStatus(lines, QStringLiteral("ip_address"));
   return row;
}

std::vector<QString> Supplicant::ParseScanNames(const QString& output)
{
   QStringList lines = output.split(QLatin1Char('\n'));
   lines.removeFirst(); // the header
   std::vector<QString> names;
   for (const QString& line : lines) {
      const QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() >= 5) {
         names.push_back(fields[4]);
      }
   }
   return names;
}

std::vector<Supplicant::Known> Supplicant::ParseNetworkList(const QString& output)
{
   QStringList lines = output.split(QLatin1Char('\n'));
   lines.removeFirst();
   std::vector<Known> known;
   for (const QString& line : lines) {
      const QStringList fields = line.split(QLatin1Char('\t'));
      if (fields.size() < 3) {
         continue;
      }
      if (const std::optional<int> id = ParseNetworkId(fields[0])) {
         known.push_back({*id, fields[1]});
      }
   }
   return known;
}

bool Supplicant::IsAccepted(const ToolResult& answer)
{
   if (!answer.finished) {
      return false;
   }
   bool ok = false;
   for (QString line : answer.output.split(QLatin1Char('\n'))) {
      line = line.trimmed();
      while (line.startsWith(QLatin1Char('>'))) {
         line = line.mid(1).trimmed();
      }
      if (line.startsWith(QLatin1String("FAIL"))) {
         return false;
      }
      ok = ok || line == QLatin1String("OK");
   }
   return ok;
}

std::optional<int> Supplicant::ParseNetworkId(const QString& output)
{
   const QString text = output.trimmed();
   if (text.isEmpty() || text.size() > 9) {
      return std::nullopt;
   }
   for (const QChar c : text) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
         return std::nullopt;
      }
   }
   return text.toInt();
}

QString Supplicant::SsidToHex(const QString& shown)
{
   const QByteArray in = shown.toUtf8();
   QByteArray raw;
   for (int i = 0; i < in.size(); ++i) {
      const char c = in[i];
      if (c != '\\' || i + 1 >= in.size()) {
         raw += c;
         continue;
      }
      const char e = in[++i];
      switch (e) {
      case 'n': raw += '\n'; break;
      case 'r': raw += '\r'; break;
      case 't': raw += '\t'; break;
      case 'e': raw += '\033'; break;
      case 'x': {
         // Exactly two hex digits, as the supplicant writes them ("\x+1"
         // and "\x 1" are no byte).
         const int high = i + 2 < in.size() ? HexDigit(in[i + 1]) : -1;
         const int low = high >= 0 ? HexDigit(in[i + 2]) : -1;
         if (low >= 0) {
            raw += static_cast<char>(high * 16 + low);
            i += 2;
         } else {
            raw += "\\x";
         }
         break;
      }
      default: raw += e; break; // \\ and \"
      }
   }
   return QString::fromLatin1(raw.toHex());
}

QString Supplicant::CheckPassword(const QString& password)
{
   if (password.isEmpty()) {
      return {};
   }
   if (password.size() < 8 || password.size() > 63) {
      return QStringLiteral("The password must have 8 to 63 characters.");
   }
   for (const QChar c : password) {
      if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('"')) {
         return QStringLiteral("The password may hold only printable characters and no quote.");
      }
   }
   return {};
}

Supplicant::Supplicant(Run run, DhcpClient* dhcp, Feed feed)
   : m_run(std::move(run))
   , m_dhcp(dhcp)
   , m_feed(std::move(feed))
{
}

ToolResult Supplicant::WpaCommand(const QString& command, const QStringList& arguments)
{
   return m_run ? m_run(command, arguments) : ToolResult{};
}

void Supplicant::ReleaseDHCP()
{
   if (m_dhcp != nullptr) {
      m_dhcp->ReleaseDHCP();
   }
}

void Supplicant::RenewDHCP()
{
   if (m_dhcp != nullptr) {
      m_dhcp->RenewDHCP();
   }
}

QString Supplicant::AddNetwork(const QString& shownSsid, const QString& password)
{
   if (QString why = CheckPassword(password); !why.isEmpty()) {
      return why;
   }
   // The password's length only: the password itself never reaches a log.
   TARVO_DEBUG(services, "Wi-Fi: adding network {} with a password of {} characters", qUtf8Printable(shownSsid),
               password.size());
   ReleaseDHCP();
   const ToolResult added = WpaCommand(QStringLiteral("add_network"));
   const std::optional<int> id = added.finished ? ParseNetworkId(added.output) : std::nullopt;
   if (!id) {
      TARVO_WARN(services, "Wi-Fi: add_network gave no network id{}: {}", added.finished ? "" : " in time",
                 qUtf8Printable(added.output.trimmed().left(80)));
      RenewDHCP(); // nothing changed: the lease goes back
      return QStringLiteral("The supplicant did not add the network.");
   }
   const QString number = QString::number(*id);
   // A network the supplicant did not take whole is removed again before
   // anything is saved: no network without its name or password is kept.
   auto dropHalfMade = [&](const char* step, QString why) {
      if (IsAccepted(WpaCommand(QStringLiteral("remove_network"), {number}))) {
         TARVO_WARN(services, "Wi-Fi: the supplicant refused the {} of network {}; it is removed", step, *id);
      } else {
         TARVO_WARN(services, "Wi-Fi: the supplicant refused the {} of network {}, and its removal", step, *id);
         why += QStringLiteral(" It could not be removed again; it is not saved.");
      }
      RenewDHCP(); // nothing changed: the lease goes back
      return why;
   };
   if (!IsAccepted(WpaCommand(QStringLiteral("set_network"), {number, QStringLiteral("ssid"), SsidToHex(shownSsid)}))) {
      return dropHalfMade("name", QStringLiteral("The supplicant did not take the network name."));
   }
   if (!password.isEmpty()) {
      // On standard input: CheckPassword let no line break or quote through,
      // so the line is this one command. Its output echoes the password:
      // it is examined, never logged.
      if (!m_feed
          || !IsAccepted(m_feed("set_network " + number.toLatin1() + " psk \"" + password.toLatin1() + "\"\n"))) {
         return dropHalfMade("password", QStringLiteral("The supplicant did not take the password."));
      }
   } else if (!IsAccepted(WpaCommand(QStringLiteral("set_network"),
                                     {number, QStringLiteral("key_mgmt"), QStringLiteral("NONE")}))) {
      return dropHalfMade("open key management", QStringLiteral("The supplicant did not take the open network."));
   }
   if (!IsAccepted(WpaCommand(QStringLiteral("select_network"), {number}))) {
      return dropHalfMade("selection", QStringLiteral("The supplicant did not select the network."));
   }
   const bool saved = IsAccepted(WpaCommand(QStringLiteral("save_config")));
   RenewDHCP();
   if (!saved) {
      TARVO_WARN(services, "Wi-Fi: the supplicant did not save its configuration");
      return QStringLiteral("The network is in use but was not saved.");
   }
   return {};
}

QString Supplicant::Connect(int id)
{
   ReleaseDHCP();
   QString why;
   if (!IsAccepted(WpaCommand(QStringLiteral("select_network"), {QString::number(id)}))) {
      // Nothing changed, so nothing is saved.
      TARVO_WARN(services, "Wi-Fi: the supplicant did not select network {}", id);
      why = QStringLiteral("The supplicant did not select the network.");
   } else if (!IsAccepted(WpaCommand(QStringLiteral("save_config")))) {
      TARVO_WARN(services, "Wi-Fi: the supplicant did not save its configuration");
      why = QStringLiteral("The network is in use but was not saved.");
   }
   RenewDHCP();
   return why;
}

QString Supplicant::Remove(int id)
{
   ReleaseDHCP();
   if (!IsAccepted(WpaCommand(QStringLiteral("remove_network"), {QString::number(id)}))) {
      TARVO_WARN(services, "Wi-Fi: the supplicant did not remove network {}", id);
      RenewDHCP(); // nothing changed: the lease goes back
      return QStringLiteral("The supplicant did not remove the network.");
   }
   if (!IsAccepted(WpaCommand(QStringLiteral("save_config")))) {
      TARVO_WARN(services, "Wi-Fi: network {} is removed, but the supplicant did not save its configuration", id);
      return QStringLiteral("The network is removed but was not saved: it returns at the next start.");
   }
   TARVO_LOG(services, "Wi-Fi: network {} removed", id);
   return {};
}

} // namespace network
