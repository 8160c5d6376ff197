#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/service/ServiceHost.h"

#include <string_view>

namespace dialog {

// "Settings" of the service icon set: the flap, propeller and serial-port
// dialogs, the display's recorder, video, CO sensor and battery settings
// (bound rows), the service password (shown masked), the service codes, the
// engine logbook, the cloud claim and the settings backup and restore.
// Closing stores every dirty option block of the model, whichever dialog
// changed it, and then restarts with "Settings has changed!"; so does a
// change of its own rows that a save of the model stored meanwhile.
class DialogSettingsService : public DialogSettingsTable
{
public:
   explicit DialogSettingsService(service::Host host, QWidget* parent = nullptr);
   ~DialogSettingsService() override;

   static const settings::Declaration& Declaration();

   void OnSpecial();
   void OnCloud();
   void Backup();
   void Restore();
   // What the progress window of a restore says while it runs.
   static constexpr std::string_view RestoreRunning = "Restoring the settings from the backup ...";
   // Stores the dirty blocks and restarts when one was stored or its own
   // rows changed; once.
   void OnSave();

private:
   // True, and the pilot told, while the aircraft flies or an engine runs.
   bool RefusedInFlight() const;
   // True when the display ends (logged): the backup or restore stops.
   bool Ended() const;

   service::Host m_service;
   bool m_saved = false;
   bool m_passwordChanged = false;
};

} // namespace dialog
