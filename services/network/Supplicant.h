#pragma once

#include "services/network/RowTexts.h"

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
// connect.
class Supplicant
{
public:
   static constexpr const char* Program = "wpa_cli";
   static constexpr const char* Interface = "wlan0";
   static constexpr int LimitMs = 400;

   // Runs one command with its arguments and returns what it printed.
   using Run = std::function<QString(const QString& command, const QStringList& arguments)>;

   // Runs the client without a command, these command lines on its
   // standard input, and returns what it printed.
   using Feed = std::function<QString(const QByteArray& commands)>;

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
   // The SSID as the supplicant shows it (with its escapes \\, \", \e, \n,
   // \r, \t and \xNN) as the hexadecimal form set_network takes.
   static QString SsidToHex(const QString& shown);
   // Empty when the password may be given: none (an open network) or a
   // WPA passphrase of 8 to 63 printable ASCII characters without a quote;
   // otherwise why not.
   static QString CheckPassword(const QString& password);

   Supplicant(Run run, DhcpClient* dhcp, Feed feed = Interactive());

   // Joins a network from the scan: empty on success, else why not. The
   // password is checked before anything is sent; a network whose name or
   // password the supplicant refused is removed again, nothing is saved.
   QString AddNetwork(const QString& shownSsid, const QString& password);
   void Connect(int id);
   // The lease stays released: a removed network leaves no link to renew.
   void Remove(int id);

private:
   QString WpaCommand(const QString& command, const QStringList& arguments = {});
   void ReleaseDHCP();
   void RenewDHCP();

   Run m_run;
   DhcpClient* m_dhcp;
   Feed m_feed;
};

} // namespace network
