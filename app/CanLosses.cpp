/*
 * Adds up the loss counters of the handler, its service handler, the port and the unit list into
 * two totals, and turns those into a piece of status line text.
 */
#include "app/CanLosses.h"

#include "app/TarvoCanHandler.h"
#include "can/port/AbstractCanPort.h"
#include "can/unit/UnitInfoBaseContainer.h"

#include <fmt/format.h>

namespace tarvo {

CanLosses CollectCanLosses(const CANHandler& handler, const can::AbstractCanPort* port,
                           const can::UnitInfoBaseContainer* units)
{
   CanLosses l;
   const auto& services = handler.GetServiceHandler();
   l.dropped = handler.GetValuesDropped() + handler.GetFramesRefused() + handler.GetQueuedDropped()
             + services.GetFramesUnhandled();
   l.failed = services.GetSendFailed();
   if (port != nullptr) {
      // One copy of the port's counters feeds both totals.
      const can::AbstractCanPort::Counters c = port->GetCounters();
      l.dropped += c.dropped;
      l.failed += c.sendFailed + c.receiveErrors;
   }
   if (units != nullptr) {
      l.dropped += units->GetFramesDropped();
   }
   return l;
}

std::string FormatCanLosses(const CanLosses& losses)
{
   if (losses.dropped == 0 && losses.failed == 0) {
      return {};
   }
   // One kind of loss is enough to show both: dropped 3 and failed 0 give " | dropped 3, failed
   // 0".
   return fmt::format(" | dropped {}, failed {}", losses.dropped, losses.failed);
}

} // namespace tarvo
