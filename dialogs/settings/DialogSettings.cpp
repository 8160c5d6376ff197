/*
 * Fills a menu whose rows open further settings dialogs by id through the registry, with this menu
 * as their parent. The logger row takes a detour: it opens its dialog only if the unit container
 * reports a PEMO, and otherwise posts a pop-up when there is a model to post it.
 */
#include "dialogs/settings/DialogSettings.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"

namespace dialog {

// The parameter is moved into m_pilot, so the body must ask m_pilot: a moved-from hasChartPanel
// may be empty, and the map row would then be missing.
DialogSettings::DialogSettings(settings::Pilot pilot, QWidget* parent)
   : DialogMenuBase(Title<DialogSettings, Id::Settings>(), parent), m_pilot(std::move(pilot))
{
   AddItem([this] { Run(Id::SettingsUser); }, QStringLiteral("User"), icon::Id::User);
   AddItem([this] { Run(Id::Units); }, QStringLiteral("Units"), icon::Id::Units);
   AddItem([this] { Run(Id::SettingsRangeFuel); }, QStringLiteral("Range & fuel"), icon::Id::RangeFuel);
   AddItem([this] { Run(Id::SettingsScreen); }, QStringLiteral("Screen"), icon::Id::Screen);
   // Map details only where a map is shown (asked once).
   if (m_pilot.hasChartPanel && m_pilot.hasChartPanel()) {
      AddItem([this] { Run(Id::SettingsMap); }, QStringLiteral("Map details"), icon::Id::MapsDetails);
   }
   AddItem([this] { ProcessLogger(); }, QStringLiteral("Logger"), icon::Id::Logbook);
   AddItem([this] { Run(Id::SettingsMaintenance); }, QStringLiteral("Maintenance"), icon::Id::EngineCheck);
   AddItem([this] { Run(Id::SettingsEngineShutOff); }, QStringLiteral("Engine shut down"), icon::Id::EngineShutoff);
   AddItem([this] { Run(Id::SettingsGlide); }, QStringLiteral("Glide"), icon::Id::Glide2);
}

void DialogSettings::Run(Id id)
{
   Registry::Get().Run(id, this);
}

void DialogSettings::ProcessLogger()
{
   // Checked at each press, not when the menu is built, so a unit that appears while the menu is
   // open counts.
   if (m_pilot.units != nullptr && m_pilot.units->GetPemo() != nullptr) {
      Run(Id::SettingsLogger);
      return;
   }
   if (m_pilot.model != nullptr) {
      m_pilot.model->PostInfoMsg("The AHRS module (PEMO) is not detected.", 6000, 5000,
                                 vazu::message::Behavior::Popup);
   }
}

} // namespace dialog
