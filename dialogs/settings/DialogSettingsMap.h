#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

#include <string>

namespace dialog {

// "Map details": aircraft symbol, terrain colours, tail, orientation and
// the chart panels' make-up. A new terrain ramp is applied at once; a
// changed make-up restarts the program.
class DialogSettingsMap : public DialogSettingsTable
{
public:
   DialogSettingsMap(const settings::Pilot& pilot, QWidget* parent = nullptr);
   // Closes here, while what the close uses still exists.
   ~DialogSettingsMap() override;
   static const settings::Declaration& Declaration();

private:
   settings::Pilot m_pilot;
   std::string m_terrain;
};

} // namespace dialog
