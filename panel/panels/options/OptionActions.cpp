// What each option icon does.

#include "app/TarvoModel.h"
#include "app/base/Icons.h"
#include "panel/PanelHost.h"
#include "panel/panels/options/OptionServices.h"
#include "panel/panels/options/PanelOptions.h"
#include "state/message/Message.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/Services.h"

#include <array>

namespace panel::option {

namespace {

constexpr unsigned int DisplayMs = 6000;
constexpr const char* InFlight = "Aircraft must not fly.\nEngine must not run.";
constexpr const char* NoRilo = "RILO is not detected.";

bool Ask(const std::function<bool()>& query)
{
   return query && query();
}

} // namespace

int PanelOptions::RunDialog(std::string_view name)
{
   const auto& run = Services::Get().runDialog;
   return run ? run(name, Parent()) : 0;
}

void PanelOptions::PostInfo(std::string&& text, unsigned int suppressMs)
{
   if (m_host.model != nullptr) {
      m_host.model->PostInfoMsg(std::move(text), DisplayMs, suppressMs, vazu::message::Behavior::Popup);
   }
}

bool PanelOptions::AskYesNo(const QString& text, bool focusYes)
{
   if (const auto& ask = Services::Get().askYesNo) {
      return ask(text, focusYes, Parent());
   }
   return PanelDialogs::AskYesNo(text, Parent());
}

bool PanelOptions::RefusedInFlight()
{
   const auto& inFlight = Services::Get().inFlight;
   const bool refused = inFlight
                         ? inFlight()
                         : m_host.model != nullptr && (m_host.model->IsFlying() || m_host.model->IsEngineRunning());
   if (!refused) {
      return false;
   }
   PostInfo(InFlight);
   return true;
}

void PanelOptions::HandleLogbook()
{
   if (const auto& show = Services::Get().showLogbook) {
      show();
   }
}

void PanelOptions::HandleBrightness()
{
   if (const auto& set = Services::Get().setBrightness) {
      set();
   }
}

void PanelOptions::HandleRoutes()
{
   const auto& select = Services::Get().selectRoute;
   if (!select) {
      return;
   }
   const Services::ChosenRoute route = select(Parent());
   // Only a route of two or more waypoints is activated.
   if (route.waypoints >= 2 && route.activate) {
      route.activate();
   }
}

void PanelOptions::HandleUserSettings()
{
   RunDialog("dialog::DialogSettings");
}
void PanelOptions::HandleCrew()
{
   RunDialog("dialog::DialogCrew");
}
void PanelOptions::HandleChecklist()
{
   RunDialog("dialog::DialogChecklist");
}
void PanelOptions::HandleAudio()
{
   RunDialog("dialog::DialogAudio");
}
void PanelOptions::HandleTraffic()
{
   RunDialog("dialog::DialogADSB");
}
void PanelOptions::HandleUserWaypoints()
{
   RunDialog("dialog::DialogUserWaypointList");
}
void PanelOptions::HandleWireless()
{
   RunDialog("dialog::DialogWireless");
}
void PanelOptions::HandleInfo()
{
   RunDialog("dialog::DialogSystemInfo");
}
void PanelOptions::HandleServiceSettings()
{
   RunDialog("dialog::DialogSettingsService");
}
void PanelOptions::HandleLayout()
{
   RunDialog("dialog::DialogSettingsLayout");
}
void PanelOptions::HandleParameters()
{
   RunDialog("dialog::DialogParameters");
}
void PanelOptions::HandleCANDevices()
{
   RunDialog("dialog::DialogUnitsSpecial");
}
void PanelOptions::HandleAutopilot()
{
   RunDialog("dialog::autopilot::Autopilot");
}
void PanelOptions::HandleCASCorrect()
{
   RunDialog("dialog::DialogCalibratedAirspeed");
}

void PanelOptions::HandleMaps()
{
   const auto& maps = Services::Get().maps;
   if (!maps || !maps(Parent())) {
      return;
   }
   // The new files are used after a restart, which waits for the ground.
   if (RefusedInFlight()) {
      return;
   }
   if (const auto& restart = Services::Get().restart) {
      restart(QStringLiteral("Files were changed."));
   }
}

void PanelOptions::HandleSoftwareUpdate()
{
   if (RefusedInFlight()) {
      return;
   }
   if (!AskYesNo(QStringLiteral("Update requires restart.\nDo you want to continue?"), true)) {
      return;
   }
   const Services& s = Services::Get();
   if (s.clearSkipUpdate && !s.clearSkipUpdate()) {
      PostInfo("Update could not be prepared.");
      return;
   }
   if (s.sleep) {
      s.sleep(3000);
   }
   if (s.reboot) {
      s.reboot();
   }
}

void PanelOptions::HandleSync()
{
   const Services& s = Services::Get();
   if (!Ask(s.hasRemoteDisplay)) {
      PostInfo("No synchronizable devices were detected.");
      return;
   }
   if (!AskYesNo(QStringLiteral("This will overwrite system on other devices.\nAre you sure?"), false)) {
      return;
   }
   if (!s.pushSettings || !s.pushSettings()) {
      PostInfo("Settings were not sent to the other display.");
   }
}

void PanelOptions::HandleAHRSLevel()
{
   if (!Ask(Services::Get().hasPemo)) {
      PostInfo("PEMO (AD-AHRS-GNSS) module is not detected.");
      return;
   }
   if (RefusedInFlight()) {
      return;
   }
   RunDialog("dialog::DialogMountCorrection");
}

void PanelOptions::HandleRilo()
{
   const auto& engine = Services::Get().engineUnit;
   const auto unit = engine ? engine() : std::nullopt;
   if (!unit) {
      PostInfo(NoRilo, 1000);
      return;
   }
   if (unit->hardware < 0x20) {
      PostInfo("RILO versions below 2.0 are not supported.", 1000);
      return;
   }
   RunDialog("dialog::DialogRilo");
}

void PanelOptions::HandleTank()
{
   const Services& s = Services::Get();
   const auto unit = s.engineUnit ? s.engineUnit() : std::nullopt;
   if (!unit) {
      PostInfo(NoRilo);
      return;
   }
   if (unit->softwareTank && s.editSoftwareTank && s.editSoftwareTank(Parent())) {
      if (!s.saveParameters || !s.saveParameters()) {
         PostInfo("Parameters were not saved.");
         return;
      }
      // The new parameter takes effect after a restart, which waits for the ground.
      if (RefusedInFlight()) {
         return;
      }
      if (s.restart) {
         s.restart(QStringLiteral("Parameter was changed"));
      }
      return;
   }
   bool changed = false;
   if (unit->tanks == 1) {
      changed = s.editTank && s.editTank(0, Parent());
   } else if (unit->tanks >= 2) {
      const auto& select = menu::Dialogs::Get().listSelect;
      const std::array<menu::ListItem, 2> rows = {
         menu::ListItem{QStringLiteral("Tank 1"), 0, widget::Services::Icon(icon::Number(icon::Id::Empty))},
         menu::ListItem{QStringLiteral("Tank 2"), 1, widget::Services::Icon(icon::Number(icon::Id::Empty))}};
      while (select) {
         const menu::Dialogs::ListResult r = select(QStringLiteral("Select tank"), rows, QString(), Parent());
         if (r.code != 1) {
            break;
         }
         if (s.editTank && s.editTank(r.data.toInt(), Parent())) {
            changed = true;
         }
      }
   }
   if (changed && (!s.storeTanks || !s.storeTanks())) {
      PostInfo("Tanks were not stored in RILO.");
   }
}

void PanelOptions::HandleCompassCalibration()
{
   const Services& s = Services::Get();
   if (Ask(s.hasTeso) && Ask(s.hasPemo)) {
      RunDialog("dialog::DialogTesoARCalibration");
   } else {
      PostInfo("Either TESO (Compass) or\nPEMO (AD-AHRS-GNSS)\nis not detected.");
   }
}

void PanelOptions::HandleFiko()
{
   const auto& count = Services::Get().fikoCount;
   if (!count || count() == 0) {
      PostInfo("FIKO is not detected.", 1000);
      return;
   }
   RunDialog("dialog::DialogFikoConfig");
}

void PanelOptions::HandleUlvo()
{
   if (const auto& ulvo = Services::Get().ulvo) {
      ulvo(Parent());
   }
}

void PanelOptions::HandleOffset()
{
   const auto& offset = Services::Get().offset;
   if (!offset || !offset(Parent())) {
      PostInfo("No sensors were detected.");
   }
}

} // namespace panel::option
