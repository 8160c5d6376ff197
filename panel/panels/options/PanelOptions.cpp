/*
 * Builds the options page from a grid, a status bar and two icon lists, and shows one list at a
 * time. Choosing an icon runs a bound member function, which opens a dialog, calls a service or
 * swaps the list. Both lists are filled once in the constructor and not altered afterwards, so the
 * grid's pointer stays valid and an icon may switch lists while its own action is still running.
 */
#include "panel/panels/options/PanelOptions.h"

#include "app/TarvoModel.h"
#include "app/base/ViewChange.h"
#include "panel/Commons.h"
#include "panel/items/Catalogue.h"
#include "panel/panels/options/OptionServices.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/Services.h"

#include <cmath>

namespace panel::option {

// The sources are built from m_host, not from the moved-from parameter, so m_host must stay
// declared before m_sources.
PanelOptions::PanelOptions(QSize screen, PanelHost host, AbstractServices& services)
   : AbstractPanel(Role::Options, screen),
     m_host(std::move(host)),
     m_services(services),
     m_sources(m_host.model != nullptr ? std::make_unique<ModelSources>(m_host) : nullptr)
{
   const QRect r = GetLocalRect();
   // The side and bottom margins both come from the width, the top one from the height. A local
   // rectangle of 800 x 600 at the origin gives f = 40 and h = 72, so the grid runs from (40, 72)
   // to (759, 559).
   const auto f = static_cast<int>(std::lround(0.05 * r.width()));
   const auto h = static_cast<int>(std::lround(0.12 * r.height()));
   auto grid = std::make_unique<PanelIcons>(
      QRect(QPoint(r.left() + f, r.top() + h), QPoint(r.right() - f, r.bottom() - f)));
   // The plain pointer is taken before release() empties the unique_ptr; later calls reach the
   // grid through it.
   m_grid = grid.get();
   AddItem(grid.release());
   // The landscape status bar over what the model reports, as high as on
   // every other panel; its frame without a model.
   const item::Inputs inputs = m_sources != nullptr ? m_sources->MakeInputs() : item::Inputs{};
   AddItem(item::MakeStatusBar(inputs, r.width()).release());

   const bool slave = m_services.IsSlave();
   CreateUserIcons(slave);
   CreateServiceIcons(slave);
   ChangeToUserOptions();
}

void PanelOptions::CreateUserIcons(bool slave)
{
   auto add = [this](int icon, const char* title, void (PanelOptions::*action)()) {
      // The lambda holds this, so the icons are tied to this very panel object. The order of the
      // add calls is the order in the grid.
      m_userIcons.emplace_back(widget::Services::Icon(icon), title, [this, action] { (this->*action)(); });
   };
   if (!slave) {
      add(138, "Logbook", &PanelOptions::HandleLogbook);
   }
   add(86, "Routes", &PanelOptions::HandleRoutes);
   add(114, "Settings", &PanelOptions::HandleUserSettings);
   add(2, "Crew", &PanelOptions::HandleCrew);
   add(140, "Checklist", &PanelOptions::HandleChecklist);
   add(126, "Brightness", &PanelOptions::HandleBrightness);
   add(83, "Audio", &PanelOptions::HandleAudio);
   add(115, "ADSB/Flarm", &PanelOptions::HandleTraffic);
   add(91, "Waypoints", &PanelOptions::HandleUserWaypoints);
   add(107, "Maps/DB", &PanelOptions::HandleMaps);
   add(7, "Update", &PanelOptions::HandleSoftwareUpdate);
   add(6, "Network", &PanelOptions::HandleWireless);
   add(51, "Info", &PanelOptions::HandleInfo);
   add(8, "Service", &PanelOptions::ChangeToServiceOptions);
}

void PanelOptions::CreateServiceIcons(bool slave)
{
   auto add = [this](int icon, const char* title, void (PanelOptions::*action)()) {
      m_serviceIcons.emplace_back(widget::Services::Icon(icon), title, [this, action] { (this->*action)(); });
   };
   add(114, "Settings", &PanelOptions::HandleServiceSettings);
   add(11, "Layout", &PanelOptions::HandleLayout);
   add(10, "Parameters", &PanelOptions::HandleParameters);
   // A slave gets 6 service icons; otherwise there are 15, which exactly fill the 3 x 5 grid. One
   // more would fall outside it.
   if (!slave) {
      add(109, "Synchronize", &PanelOptions::HandleSync);
      add(12, "AHRS level", &PanelOptions::HandleAHRSLevel);
      add(13, "Eng. & Sens.", &PanelOptions::HandleRilo);
      add(105, "Tank", &PanelOptions::HandleTank);
      add(14, "Compass", &PanelOptions::HandleCompassCalibration);
      add(17, "Fiko", &PanelOptions::HandleFiko);
      add(18, "Ulvo", &PanelOptions::HandleUlvo);
      add(44, "Offset", &PanelOptions::HandleOffset);
      add(19, "CAS Correct", &PanelOptions::HandleCASCorrect);
   }
   add(16, "Autopilot", &PanelOptions::HandleAutopilot);
   add(15, "CAN Devices", &PanelOptions::HandleCANDevices);
   add(9, "User", &PanelOptions::ChangeToUserOptions);
}

void PanelOptions::SetActiveIconSet(std::string_view title, std::vector<Icon>& icons)
{
   m_title = std::string(title);
   m_grid->SetIcons(&icons);
   // The lists differ in length: "User" can sit at index 14, while the user list ends at 13 or
   // earlier, so an old index could point past the end.
   m_grid->SetCurrent(0);
   core::ViewChange::Notify(Parent());
}

void PanelOptions::ChangeToUserOptions()
{
   SetActiveIconSet("User Options", m_userIcons);
}

void PanelOptions::ChangeToServiceOptions()
{
   // A refused password leaves the shown list and the selection as they were. Going back to the
   // user icons asks for none.
   if (m_services.CheckServicePassword(Parent())) {
      SetActiveIconSet("Service Options", m_serviceIcons);
   }
}

bool PanelOptions::HandleOk()
{
   m_grid->HandleCurrent();
   return true;
}

bool PanelOptions::HandleCancel()
{
   if (m_host.window != nullptr) {
      m_host.window->ActivatePreviousPanel();
   }
   return true;
}

void PanelOptions::PrepareDraw(PainterGL* painter)
{
   AbstractItemGroup::PrepareDraw(painter);
   // Both lists are prepared, not just the shown one, because switching only swaps the grid's
   // pointer and does not prepare pictures again.
   for (Icon& icon : m_serviceIcons) {
      icon.Prepare(painter);
   }
   for (Icon& icon : m_userIcons) {
      icon.Prepare(painter);
   }
}

void PanelOptions::Draw(PainterGL* painter)
{
   AbstractPanel::Draw(painter);
   Commons::UseFont(painter, FontSize::Large, QColor(Qt::lightGray), 1.0f, QColor(Qt::black), -1.0f);
   painter->AddText(m_title, QPointF(m_grid->GetGeometry().topLeft()), -0.1f, 1.1f);
}

} // namespace panel::option
