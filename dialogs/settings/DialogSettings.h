#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/settings/PilotServices.h"

namespace dialog {

// "Settings": the pilot's settings areas, each opened as a dialog of its
// own. The menu stores nothing; each area saves when it closes.
class DialogSettings : public DialogMenuBase
{
public:
   DialogSettings(settings::Pilot pilot, QWidget* parent = nullptr);

   // "Logger": only with an air-data unit alive on the bus.
   void ProcessLogger();

private:
   void Run(Id id);

   settings::Pilot m_pilot;
};

} // namespace dialog
