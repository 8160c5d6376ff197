#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

namespace dialog {

// "Maintenance": the next engine check within 150 h of the engine time,
// and the next service date.
class DialogSettingsMaintenance : public DialogSettingsTable
{
public:
   DialogSettingsMaintenance(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
   // The day a stored date opens at: 1 to the month's days of a common year.
   static int OpeningDay(int day, int month) noexcept;
};

} // namespace dialog
