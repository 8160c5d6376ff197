#pragma once

#include "services/network/RowTexts.h"
#include "services/network/ToolRunner.h"

#include <QString>

#include <functional>

namespace network {

// One refresh of the three status rows (Wi-Fi, mobile, Ethernet) with the
// tools run asynchronously: each row is handed over when its answers have
// come, and the event loop runs meanwhile. A refresh asked for while one
// is still running is skipped, so timer ticks that come during a nested
// dialog's loop never pile up or overlap.
class StatusPoller
{
public:
   enum class Group
   {
      Wifi,
      Mobile,
      Ethernet,
   };
   using Deliver = std::function<void(Group, const RowTexts&)>;

   // withEthernet: the Ethernet row exists (the board had eth0 when the
   // dialog was built).
   StatusPoller(bool withEthernet, Deliver deliver, Limits limits = {});

   // Starts a refresh; false when one is still running.
   bool Refresh();
   bool IsRunning() const noexcept { return m_pending > 0; }
   const ToolRunner& GetRunner() const noexcept { return m_runner; }

   // Whether the board has the interface (its folder under /sys/class/net).
   static bool HasInterface(const char* name);

private:
   void StartWifi();
   void StartMobile();
   void StartEthernet();
   void Done(Group group, const RowTexts& row);

   bool m_withEthernet;
   Limits m_limits;
   Deliver m_deliver;
   ToolRunner m_runner;
   int m_pending = 0;
   // The Ethernet pair's first answer, kept until the second comes.
   QString m_ipOutput;
   QString m_mdioOutput;
   int m_ethernetAnswers = 0;
};

} // namespace network
