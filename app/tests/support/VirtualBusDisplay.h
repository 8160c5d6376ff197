#pragma once

// A display's CAN side on a virtual bus folder, as another process of the
// machine sees it: its unit, handler and port, running from construction
// to destruction.

#include "app/TarvoCanHandler.h"
#include "app/TarvoUnitCAN.h"
#include "can/port/VirtualCan.h"

#include <cstdint>
#include <string>

namespace apptest {

class VirtualBusDisplay
{
public:
   explicit VirtualBusDisplay(const std::string& folder, std::uint8_t node = 200)
      : port([this](const can::Message& m) { handler.Process(m); }, folder)
   {
      unit.SetNodeId(node);
      unit.SetPort(&port);
      port.StartLoopProcess();
      handler.StartUpdateLoop();
   }
   ~VirtualBusDisplay()
   {
      handler.StopUpdateLoop();
      port.StopLoopProcess();
      unit.SetPort(nullptr);
   }
   VirtualBusDisplay(const VirtualBusDisplay&) = delete;
   VirtualBusDisplay& operator=(const VirtualBusDisplay&) = delete;

   can::DirectNOD nod;
   TarvoUnitCAN unit;
   tarvo::CANHandler handler{&unit, nod, 4242};
   can::VirtualCan port;
};

} // namespace apptest
