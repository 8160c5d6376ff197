// What each option icon does.

#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "panel/PanelHost.h"
#include "panel/panels/options/OptionServices.h"
#include "panel/panels/options/PanelOptions.h"
#include "state/message/Message.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/Services.h"

#include <array>

namespace panel::option {

namespace {

constexpr unsigned int DisplayMs = 6000;
constexpr const char* InFlight = "Aircraft must not fly.\nEngine must not run.";
constexpr const char* NoRilo = "RILO is not detected.";

} // namespace

// The dialog's return code is passed on, but the icon actions ignore it. Actions that need to know
// what the dialog changed call the registry's Open instead, which returns a typed result.
int PanelOptions::RunDialog(dialog::Id id)
{
   return dialog::Registry::Get().Run(id, Parent());
}

// Without a model the text is dropped silently, so an action that refuses still refuses but shows
// nothing.
void PanelOptions::PostInfo(std::string&& text, unsigned int suppressMs)
{
   if (m_host.model != nullptr) {
      m_host.model->PostInfoMsg(std::move(text), DisplayMs, suppressMs, vazu::message::Behavior::Popup);
   }
}

// True means the action must stop, and the pilot has already been told why. InFlight also covers a
// running engine on the ground, hence the two-line message.
bool PanelOptions::RefusedInFlight()
{
   if (!m_services.InFlight()) {
      return false;
   }
   PostInfo(InFlight);
   return true;
}

void PanelOptions::HandleLogbook()
{
   RunDialog(dialog::Id::Logbook);
}

void PanelOptions::HandleBrightness()
{
   m_services.SetBrightness();
}

void PanelOptions::HandleRoutes()
{
   // The dialog opens even without a window, so routes can still be organized; only handing the
   // result to the window is skipped. A request to edit on the chart wins over the chosen route,
   // which is then ignored.
   auto choice = dialog::Registry::Get().Open<dialog::Id::RouteOrganizer>({}, Parent());
   if (m_host.window == nullptr) {
      return;
   }
   if (choice.editOnChart) {
      m_host.window->ActivateRouteEditPanel(*choice.editOnChart);
   } else if (choice.route.GetMode() == vazu::navigation::Route::Mode::MultiPoint) {
      // Only a route of two or more waypoints is flown.
      m_host.window->SetRoute(std::move(choice.route));
   }
}

void PanelOptions::HandleUserSettings()
{
   RunDialog(dialog::Id::Settings);
}
void PanelOptions::HandleCrew()
{
   RunDialog(dialog::Id::Crew);
}
void PanelOptions::HandleChecklist()
{
   RunDialog(dialog::Id::Checklist);
}
void PanelOptions::HandleAudio()
{
   RunDialog(dialog::Id::Audio);
}
void PanelOptions::HandleTraffic()
{
   RunDialog(dialog::Id::ADSB);
}
void PanelOptions::HandleUserWaypoints()
{
   RunDialog(dialog::Id::UserWaypointList);
}
void PanelOptions::HandleWireless()
{
   RunDialog(dialog::Id::Wireless);
}
void PanelOptions::HandleInfo()
{
   RunDialog(dialog::Id::SystemInfo);
}
void PanelOptions::HandleServiceSettings()
{
   RunDialog(dialog::Id::SettingsService);
}
void PanelOptions::HandleLayout()
{
   RunDialog(dialog::Id::SettingsLayout);
}
void PanelOptions::HandleParameters()
{
   RunDialog(dialog::Id::Parameters);
}
void PanelOptions::HandleCANDevices()
{
   RunDialog(dialog::Id::UnitsSpecial);
}
void PanelOptions::HandleAutopilot()
{
   RunDialog(dialog::Id::Autopilot);
}
void PanelOptions::HandleCASCorrect()
{
   RunDialog(dialog::Id::CalibratedAirspeed);
}

void PanelOptions::HandleMaps()
{
   // The flight check comes after the dialog, so files may be changed in the air. In that case
   // they stay changed and only the restart is left out.
   if (!dialog::Registry::Get().Open<dialog::Id::Maps>({}, Parent()).filesChanged) {
      return;
   }
   // The new files are used after a restart, which waits for the ground.
   if (RefusedInFlight()) {
      return;
   }
   m_services.Restart(QStringLiteral("Files were changed."));
}

void PanelOptions::HandleSoftwareUpdate()
{
   if (RefusedInFlight()) {
      return;
   }
   if (!core::AskYesNo(QStringLiteral("Update requires restart.\nDo you want to continue?"), Parent(), true)) {
      return;
   }
   // The skip request has to be cleared before the reboot, because the boot loader acts on it at
   // the next start. If clearing fails, the unit keeps running and nothing is rebooted.
   if (!m_services.ClearSkipUpdate()) {
      PostInfo("Update could not be prepared.");
      return;
   }
   m_services.Sleep(3000);
   m_services.Reboot();
}

void PanelOptions::HandleSync()
{
   if (!m_services.HasRemoteDisplay()) {
      PostInfo("No synchronizable devices were detected.");
      return;
   }
   if (!core::AskYesNo(QStringLiteral("This will overwrite system on other devices.\nAre you sure?"), Parent(),
                       false)) {
      return;
   }
   // Only a failed push is reported; success ends without a message.
   if (!m_services.PushSettings()) {
      PostInfo("Settings were not sent to the other display.");
   }
}

void PanelOptions::HandleAHRSLevel()
{
   // The module is looked for before the flight check, so a missing module is reported as such
   // even in the air.
   if (!m_services.HasPemo()) {
      PostInfo("PEMO (AD-AHRS-GNSS) module is not detected.");
      return;
   }
   if (RefusedInFlight()) {
      return;
   }
   RunDialog(dialog::Id::MountCorrection);
}

void PanelOptions::HandleRilo()
{
   const auto unit = m_services.GetEngineUnit();
   if (!unit) {
      PostInfo(NoRilo, 1000);
      return;
   }
   // The high nibble is the major version and the low nibble the minor: 0x1F is 1.15 and refused,
   // 0x20 is 2.0 and passes.
   if (unit->hardware < 0x20) {
      PostInfo("RILO versions below 2.0 are not supported.", 1000);
      return;
   }
   RunDialog(dialog::Id::Rilo);
}

// Handles a computed fuel level first, then the measured tanks. A changed parameter ends the
// action on every path, whether by failed save, refusal in flight or restart, so the tank dialogs
// are reached only when nothing was changed there. With no measuring channel, nothing further
// opens and nothing is stored.
void PanelOptions::HandleTank()
{
   AbstractServices& s = m_services;
   const auto unit = s.GetEngineUnit();
   if (!unit) {
      PostInfo(NoRilo);
      return;
   }
   const dialog::Registry& dialogs = dialog::Registry::Get();
   if (unit->softwareTank && dialogs.Open<dialog::Id::ParamEdit>({}, Parent()).changed) {
      // Saving comes before the flight check, so a parameter changed in the air is kept although
      // the restart is refused.
      if (!s.SaveParameters()) {
         PostInfo("Parameters were not saved.");
         return;
      }
      // The new parameter takes effect after a restart, which waits for the ground.
      if (RefusedInFlight()) {
         return;
      }
      s.Restart(QStringLiteral("Parameter was changed"));
      return;
   }
   bool changed = false;
   if (unit->tanks == 1) {
      changed = dialogs.Open<dialog::Id::Tank>({0}, Parent()).changed;
   } else if (unit->tanks >= 2) {
      const std::array<menu::ListItem, 2> rows = {
         menu::ListItem{QStringLiteral("Tank 1"), 0, widget::Services::Icon(icon::Number(icon::Id::Empty))},
         menu::ListItem{QStringLiteral("Tank 2"), 1, widget::Services::Icon(icon::Number(icon::Id::Empty))}};
      // The list comes back after each tank dialog, so both tanks can be set in one visit; any
      // result code other than 1 leaves the loop. The row's data, 0 or 1, is the tank index given
      // to the dialog.
      for (;;) {
         const menu::Dialogs::ListResult r = menu::Dialogs::Get().ListSelect(QStringLiteral("Select tank"), rows,
                                                                             QString(), Parent());
         if (r.code != 1) {
            break;
         }
         if (dialogs.Open<dialog::Id::Tank>({r.data.toInt()}, Parent()).changed) {
            changed = true;
         }
      }
   }
   // One store covers all edits: changing both tanks burns the flash once, and an unchanged visit
   // does not burn it at all.
   if (changed && !s.StoreTanks()) {
      PostInfo("Tanks were not stored in RILO.");
   }
}

void PanelOptions::HandleCompassCalibration()
{
   // Both units are required, and the one message serves whichever is absent.
   if (m_services.HasTeso() && m_services.HasPemo()) {
      RunDialog(dialog::Id::TesoARCalibration);
   } else {
      PostInfo("Either TESO (Compass) or\nPEMO (AD-AHRS-GNSS)\nis not detected.");
   }
}

void PanelOptions::HandleFiko()
{
   if (m_services.FikoCount() == 0) {
      PostInfo("FIKO is not detected.", 1000);
      return;
   }
   RunDialog(dialog::Id::FikoConfig);
}

// The box's dialog looks for the box itself, tells the pilot when it is
// missing or too old, and opens only for a usable box.
void PanelOptions::HandleUlvo()
{
   RunDialog(dialog::Id::UlvoConfig);
}

// The offset dialog always has its "Other" group (the hour counters and the
// CO offsets live without any sensor unit), so it always opens.
void PanelOptions::HandleOffset()
{
   RunDialog(dialog::Id::Offset);
}

} // namespace panel::option
