#pragma once

#include "services/network/RowTexts.h"
#include "services/network/ToolRunner.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace network {

class DhcpClient;

// What the Wi-Fi supplicant's command-line client prints, and the changes
// made through it. Every command goes as "wpa_cli -i wlan0 <command>
// <arguments>", except the one that carries the password: that goes on the
// client's standard input ("wpa_cli -i wlan0" reads its commands there),
// as a command line is readable by every user in /proc. The lease of the
// DHCP client is released before a change and renewed after a join or a
// connect. Every step of a change counts only on its own positive answer
// ("OK", or the id of a new network) from a client that ended by itself;
// anything else, "FAIL", no answer or a client ended at its limit, is a
// refusal.
class Supplicant
{
public:
   static constexpr const char* Program = "wpa_cli";
   static constexpr const char* Interface = "wlan0";
   static constexpr int LimitMs = 400;

   // Runs one command with its arguments: what it printed, and whether it
   // ended.
   using Run = std::function<ToolResult(const QString& command, const QStringList& arguments)>;

   // Runs the client without a command, these command lines on its
   // standard input: what it printed, and whether it ended.
   using Feed = std::function<ToolResult(const QByteArray& commands)>;

   // The client run as a child process, waited for at most limitMs.
   static Run Blocking(int limitMs = LimitMs);
   static Feed Interactive(int limitMs = LimitMs);
   // The whole argument list of a command.
   static QStringList Arguments(const QString& command, const QStringList& arguments = {});

   // The value of "key=value" among the status lines, "COMPLETED" given as
   // "CONNECTED"; empty when no line has the key ("bssid" is not "ssid").
   static QString GetWifiStatus(const QStringList& lines, const QString& key);
   // The status row from the output of "status".
   static RowTexts DescribeStatus(const QString& statusOutput);
   // The network names of "scan_result" (the fifth field), in its order.
   static std::vector<QString> ParseScanNames(const QString& output);
   struct Known
   {
      int id = 0;
      QString name;
   };
   // The networks of "list_network"; lines whose id is no number are left out.
   static std::vector<Known> ParseNetworkList(const QString& output);
   // The id "add_network" printed; nothing unless it is a decimal number.
   static std::optional<int> ParseNetworkId(const QString& output);
   // Whether the client ended and answered its command "OK". The interactive
   // client prints a banner, its prompt and each command line echoed too,
   // none of them the word alone; a "FAIL" anywhere is a refusal.
   static bool IsAccepted(const ToolResult& answer);
   // The SSID as the supplicant shows it (with its escapes \\, \", \e, \n,
   // \r, \t and \xNN) as the hexadecimal form set_network takes.
   static QString SsidToHex(const QString& shown);
   // Empty when the password may be given: none (an open network) or a
   // WPA passphrase of 8 to 63 printable ASCII characters without a quote;
   // otherwise why not.
   static QString CheckPassword(const QString& password);

   Supplicant(Run run, DhcpClient* dhcp, Feed feed = Interactive());

   // Joins a network from the scan: empty on success, else why not, once
   // for the pilot. The password is checked before anything is sent; a
   // network the supplicant did not take whole (its name, password or
   // selection refused) is removed again, and nothing is saved for it.
   QString AddNetwork(const QString& shownSsid, const QString& password);
   // Uses a known network and saves that: empty on success, else why not.
   // Nothing is saved when the selection was refused.
   QString Connect(int id);
   // Empty on success, else why not. After a removal the lease stays
   // released: a removed network leaves no link to renew; after a refused
   // one nothing changed, and the lease goes back.
   QString Remove(int id);

private:
   ToolResult WpaCommand(const QString& command, const QStringList& arguments = {});
   void ReleaseDHCP();
   void RenewDHCP();

   Run m_run;
   DhcpClient* m_dhcp;
   Feed m_feed;
};

} // namespace network
