#pragma once

#include "can/handler/ServiceHandler.h"
#include "can/service/ObsoleteSender.h"

#include <QString>

#include <functional>
#include <mutex>
#include <string>

class QWidget;
class TarvoUnitInfoContainer;

namespace can {
class UnitProgrammerTarvo;
}

namespace tarvo {
class Model;
}

namespace dialog::units {

// What the unit dialogs work with: the product model (its blocking
// transfers, notices and options), the display's unit list and the flight
// detection the options panel uses.
struct Host
{
   using Handler = can::ServiceHandler<std::mutex, can::service::ObsoleteSender>;

   tarvo::Model* model = nullptr;
   std::function<TarvoUnitInfoContainer*()> units;
   // Flying or an engine running; the model's detectors when not given.
   std::function<bool()> inFlight;
   // The application's restart with its message, and the main window's
   // panels made anew (the engine unit's set-up changes what they show).
   std::function<void(const QString&)> restart;
   std::function<void()> unpreparePanels;
   // The display's unit programmer (firmware files, forced updates); null
   // when there is none.
   std::function<can::UnitProgrammerTarvo*()> programmer;
   // Asks for the service password over the parent (nothing while none is
   // set); false when refused or cancelled. Unset: refused.
   std::function<bool(QWidget* parent)> checkServicePassword;

   TarvoUnitInfoContainer* Units() const { return units ? units() : nullptr; }
   // The display's service handler, null without a CAN link.
   Handler* GetHandler() const;
   bool InFlight() const;
   // A notice as a pop-up (displayMs long), not repeated within suppressMs.
   void Post(std::string text, unsigned int suppressMs = 5000, unsigned int displayMs = 6000) const;
};

} // namespace dialog::units
