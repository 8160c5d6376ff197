#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "dialogs/settings/PilotServices.h"

#include <cstdint>
#include <string>

namespace menu {
class MenuItemBase;
} // namespace menu

namespace dialog {

// "User": the time zone (its own small dialog), the aircraft designation
// and, on displays with keys, what each user key does. Closing saves and
// sets the model's clock to the time zone at once.
class DialogSettingsUser : public DialogSettingsTable
{
public:
   DialogSettingsUser(settings::Pilot pilot, QWidget* parent = nullptr);
   // Closes here, while what the close uses still exists.
   ~DialogSettingsUser() override;

   static const settings::Declaration& Declaration();
   // "UTC + 1:00" for 3600 s, "UTC - 4:30" for -16200 s.
   static QString TimeZoneText(std::int32_t seconds);
   // The designation as stored: ASCII letters, digits, blanks and "-", and
   // letters and digits beyond ASCII (as UTF-8); everything else dropped.
   static std::string FilterDesignation(const QString& text);

   void HandleTimeZone();

private:
   void UpdateTimeZone();

   settings::Pilot m_pilot;
   menu::MenuItemBase* m_timeZone = nullptr;
};

} // namespace dialog
