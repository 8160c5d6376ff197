#pragma once

#include <cstdint>
#include <string>

namespace can {
class AbstractCanPort;
class UnitInfoBaseContainer;
} // namespace can

namespace tarvo {

class CANHandler;

// What the CAN side lost on its way since the start: frames dropped or
// refused (full queues and stores, frames nobody takes) and frames that
// failed (sends the port could not make, receive errors).
struct CanLosses
{
   std::uint64_t dropped = 0;
   std::uint64_t failed = 0;
};

// Any of the arguments but the handler may be null.
CanLosses CollectCanLosses(const CANHandler& handler, const can::AbstractCanPort* port,
                           const can::UnitInfoBaseContainer* units);

// " | dropped n, failed m" for the status line, or nothing while no frame
// was lost, so a healthy bus keeps the line as it was.
std::string FormatCanLosses(const CanLosses& losses);

} // namespace tarvo
