#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

namespace dialog {

// "Screen": directions and two display thresholds. The heading mode is
// offered only while a compass heading comes in.
class DialogSettingsScreen : public DialogSettingsTable
{
public:
   DialogSettingsScreen(const settings::Pilot& pilot, QWidget* parent = nullptr);
   static const settings::Declaration& Declaration();
};

} // namespace dialog
