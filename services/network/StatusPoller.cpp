#include "services/network/StatusPoller.h"

#include "foundation/system/RootedPath.h"
#include "services/network/Ethernet.h"
#include "services/network/Modem.h"
#include "services/network/Supplicant.h"

#include <QFileInfo>

namespace network {

StatusPoller::StatusPoller(bool withEthernet, Deliver deliver, Limits limits)
   : m_withEthernet(withEthernet), m_limits(limits), m_deliver(std::move(deliver))
{
}

bool StatusPoller::HasInterface(const char* name)
{
   return QFileInfo::exists(QString::fromStdString(common::RootedPath(std::string("/sys/class/net/") + name)));
}

bool StatusPoller::Refresh()
{
   if (m_pending > 0) {
      return false;
   }
   // Counted before any tool starts: a tool that cannot start answers at once.
   m_pending = m_withEthernet ? 3 : 2;
   StartWifi();
   StartMobile();
   if (m_withEthernet) {
      StartEthernet();
   }
   return true;
}

void StatusPoller::Done(Group group, const RowTexts& row)
{
   --m_pending;
   if (m_deliver) {
      m_deliver(group, row);
   }
}

void StatusPoller::StartWifi()
{
   if (!HasInterface("wlan0")) {
      Done(Group::Wifi, {QStringLiteral("Not detected"), {}, {}});
      return;
   }
   m_runner.Start(
      {QString::fromLatin1(Supplicant::Program), Supplicant::Arguments(QStringLiteral("status")), m_limits.toolMs},
      [this](const QString& out) { Done(Group::Wifi, Supplicant::DescribeStatus(out)); });
}

void StatusPoller::StartMobile()
{
   if (!HasInterface("wwan0")) {
      Done(Group::Mobile, {QStringLiteral("Modem not present"), {}, {}});
      return;
   }
   m_runner.Start(
      {QString::fromLatin1(Modem::Program), Modem::Arguments(QStringLiteral("--uim-get-card-status")), m_limits.toolMs},
      [this](const QString& out) {
         const Modem::Card card = Modem::DescribeCard(out);
         if (!card.ready) {
            Done(Group::Mobile, card.row);
            return;
         }
         m_runner.Start({QString::fromLatin1(Modem::Program), Modem::Arguments(QStringLiteral("--nas-get-signal-info")),
                         m_limits.toolMs},
                        [this, row = card.row](const QString& signal) mutable {
                           row.bottom = Modem::ParseSignal(signal);
                           Done(Group::Mobile, row);
                        });
      });
}

void StatusPoller::StartEthernet()
{
   m_ethernetAnswers = 0;
   m_ipOutput.clear();
   m_mdioOutput.clear();
   const auto answered = [this] {
      if (++m_ethernetAnswers == 2) {
         Done(Group::Ethernet, Ethernet::Describe(m_ipOutput, m_mdioOutput));
      }
   };
   m_runner.Start({QStringLiteral("ip"), Ethernet::IpArguments(), m_limits.ethernetMs},
                  [this, answered](const QString& out) {
                     m_ipOutput = out;
                     answered();
                  });
   m_runner.Start({QStringLiteral("mdio"), Ethernet::MdioArguments(), m_limits.ethernetMs},
                  [this, answered](const QString& out) {
                     m_mdioOutput = out;
                     answered();
                  });
}

} // namespace network
