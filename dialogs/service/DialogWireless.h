#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "services/network/DhcpClient.h"
#include "services/network/MobileProviderParser.h"
#include "services/network/RowTexts.h"
#include "services/network/StatusPoller.h"
#include "services/network/Supplicant.h"
#include "services/network/ToolRunner.h"

#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

namespace dialog {

class Registry;

// The "Network" dialog: the Wi-Fi, mobile and (on boards with eth0)
// Ethernet links with their status rows, refreshed every 2171 ms without
// blocking the screen, and their set-up: joining, connecting and removing
// Wi-Fi networks, the SIM PIN or PUK, the APN from the provider database
// and the Ethernet role. Writes nothing to the settings database; the
// board's tools and two settings files do the work.
class DialogWireless : public DialogMenuBase
{
public:
   static constexpr int RefreshMs = 2171;
   // Tells the installer why something was not done.
   using Notify = std::function<void(const QString&)>;

   // limits: how long each tool is waited for (the board's by default).
   explicit DialogWireless(QWidget* parent = nullptr, Notify notify = {}, network::Limits limits = {});
   ~DialogWireless() override;

   // Registers the dialog under its id; notify as above (may be empty).
   static void Install(Registry& registry, Notify notify);

   // Refreshes the status rows; a refresh still running is not doubled.
   void OnRefresh();

   // Runs the Wi-Fi supplicant's client on wlan0 ("wpa_cli -i wlan0 <command>
   // <arguments>") or the modem's QMI client ("qmicli <command> -p
   // --device=... <arguments>"), waiting at most the tool limit; returns what
   // it printed, empty when it failed.
   QString WpaCommand(const QString& command, const QStringList& arguments = {}) const;
   QString QmiCommand(const QString& command, const QStringList& arguments = {}) const;
   // Reads the provider database again; false (with a warning) without one.
   bool ParseApnList();
   // Writes the modem's APN file; false, with the installer told why, when
   // it was not written.
   bool WriteApnConfigFile(const QString& apn, const QString& user, const QString& password);

   // The row callbacks.
   void AddWifi();
   void SelectWifi();
   void ConnectTo(int id);
   void EnterPin();
   void SelectAPN();
   void ConfigureAPN(const mobile::ApnConfiguration& apn);
   void ConfigureEthernet();

   menu::MenuItemBase* GetWifiRow() const noexcept { return m_wifiRow; }
   menu::MenuItemBase* GetMobileRow() const noexcept { return m_mobileRow; }
   // Null without Ethernet.
   menu::MenuItemBase* GetEthernetRow() const noexcept { return m_ethernetRow; }
   // The Ethernet link text ("Link UP" or "Link DOWN") and address text (the
   // IPv4 address with its prefix, or "No IP") as the last refresh found
   // them; empty without Ethernet. The tools run while the screen goes on
   // (StatusPoller), so the status is read from its row.
   QStringList GetEthernetStatus() const;
   const network::StatusPoller& GetPoller() const noexcept { return *m_poller; }

private:
   void Show(network::StatusPoller::Group group, const network::RowTexts& texts);
   void Tell(const QString& text);
   // The supplicant's changes, each command run as WpaCommand runs it, with
   // the DHCP client.
   network::Supplicant MakeSupplicant();

   menu::MenuItemBase* m_wifiRow = nullptr;
   menu::MenuItemBase* m_mobileRow = nullptr;
   menu::MenuItemBase* m_ethernetRow = nullptr;
   network::DhcpClient m_dhcp;
   mobile::MobileProviderParser m_providers;
   Notify m_notify;
   network::Limits m_limits;
   network::ToolRunner m_scan;
   std::unique_ptr<network::StatusPoller> m_poller;
   QTimer* m_timer = nullptr;
};

} // namespace dialog
