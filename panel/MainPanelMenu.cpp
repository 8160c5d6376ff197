// The application menu's rows and the quick editors of the main window.

#include "panel/MainPanel.h"

#include "app/TarvoModel.h"
#include "app/base/ViewChange.h"
#include "foundation/log/Log.h"
#include "panel/MenuItems.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/SlideMenu.h"
#include "ui/menu/TreeMenu.h"

#include <fmt/format.h>

namespace panel {

namespace {

constexpr int QuickEditorCancelMs = 5000;

} // namespace

void MainPanel::FillMenuItems(menu::TreeMenu* tree)
{
   tarvo::Model* model = m_env.model;
   AbstractPanel* active = GetActivePanel();
   const bool edit = active != nullptr && active->IsEditMode();
   if (!edit) {
      tree->AddRow(MakeBaroCorrectionMenuItem(model).release());
      if (auto radio = MakeRadioMenuItem(model)) {
         tree->AddRow(radio.release());
      }
      if (auto squawk = MakeSquawkMenuItem(model)) {
         tree->AddRow(squawk.release());
      }
      tree->AddRow(MakeNavigationMenuItem(model, this).release());
   }
   if (active != nullptr) {
      for (menu::MenuItemBase* row : active->GetMenuItems()) {
         if (row != nullptr) {
            tree->AddRow(row);
         }
      }
   }
   if (!edit) {
      // Only from what has been read: ShowMenu reads the rest once the menu
      // shows.
      if (GetReadSoftwareTankUnit() != nullptr) {
         tree->AddRow(MakeFuelLevelMenuItem(model).release());
      }
      tree->AddRow(MakeChecklistMenuItem(this).release());
      tree->AddRow(MakeOptionsMenuItem(this).release());
   }
}

void MainPanel::ShowMenu()
{
   TARVO_LOG(panel, "OnShowMenu");
   const bool opening = !m_applicationMenu->isVisible();
   m_applicationMenu->Show();
   if (opening) {
      ReadFuelRow();
   }
}

void MainPanel::ReadFuelRow()
{
   // The read waits on the engine unit (half a minute and more when the unit
   // stalls its transfers): the menu shows meanwhile, and the Fuel row joins
   // it when the read brings it. A read that failed or was left, here or
   // anywhere else, is not made again for a while (the unit list's pause),
   // so the next openings do not wait it out again.
   const AbstractPanel* active = GetActivePanel();
   if ((active != nullptr && active->IsEditMode()) || !m_applicationMenu->isVisible() || !IsTankReadPending()) {
      return;
   }
   const bool softwareTank = GetSoftwareTankUnit() != nullptr;
   if (IsTankReadPending()) {
      TARVO_LOG(panel, "Engine unit configuration not read; no Fuel row");
      return;
   }
   menu::TreeMenu* tree = m_applicationMenu->GetTree();
   if (!softwareTank || !m_applicationMenu->isVisible() || tree->topLevelItemCount() < 2) {
      return;
   }
   // Where the fill puts it: before the checklist and options rows.
   m_applicationMenu->InsertRow(MakeFuelLevelMenuItem(m_env.model).release(),
                                tree->topLevelItem(tree->topLevelItemCount() - 2));
}

void MainPanel::ToggleAutopilotMenu()
{
   // A tap's press takes the focus from the menu's list, and the list hides
   // with it: the tap still closes the menu it found open.
   if (m_autopilotMenu->isVisible() || (m_inTap && m_autopilotMenuOpenAtPress)) {
      m_env.model->DisconnectAutopilot();
      m_autopilotMenu->Hide();
   } else {
      m_autopilotMenu->Show();
   }
}

void MainPanel::SetQNH()
{
   MakeBaroCorrectionMenuItem(m_env.model)->Edit(QuickEditorCancelMs);
}

void MainPanel::SetQNH(float hPa)
{
   SendBaroCorrection(*m_env.model, hPa);
}

void MainPanel::OnSetBrightness()
{
   auto row = MakeBrightnessMenuItem(m_env.model);
   row->SetValue(m_env.model->GetBrightness());
   row->Edit(QuickEditorCancelMs);
}

void MainPanel::SetFuelLevel()
{
   if (GetSoftwareTankUnit() != nullptr) {
      MakeFuelLevelMenuItem(m_env.model)->Edit(QuickEditorCancelMs);
   }
}

void MainPanel::SetRoute(vazu::navigation::Route&& route)
{
   tarvo::Model& model = *m_env.model;
   if (route.GetMode() == vazu::navigation::Route::Mode::MultiPoint) {
      model.PostInfoMsg(fmt::format("Route {} was activated.", route.GetTitle()), 6000, 5000,
                        vazu::message::Behavior::Popup);
   }
   model.SetNavigationRoute(std::move(route), vazu::navigation::Action::Local, vazu::ActivateAP::No);
}

AbstractPanel* MainPanel::ActivateRouteEditPanel(const vazu::navigation::Route& route)
{
   AbstractPanel* panel = ActivatePanel(Role::RoutePlan);
   if (auto* editor = dynamic_cast<AbstractRouteEditor*>(panel)) {
      editor->SetRoute(route);
      // Another route on the page that showed already is a change under
      // the finger too.
      core::ViewChange::Notify(this);
      return panel;
   }
   return nullptr;
}

void MainPanel::SetRouteDirectTo(std::uint16_t index)
{
   m_env.model->SetNavigationRouteDirectTo(index, vazu::navigation::Action::Local, vazu::ActivateAP::No);
}

void MainPanel::SelectRoute()
{
   tarvo::Model* model = GetModel();
   if (model == nullptr) {
      return;
   }
   dialog::Registry& registry = dialog::Registry::Get();
   const vazu::navigation::Route flown = model->GetNavigation().GetCoreGuard().GetCore().route;
   if (flown.GetMode() == vazu::navigation::Route::Mode::MultiPoint) {
      using Action = dialog::Result<dialog::Id::RouteLeg>::Action;
      const auto choice = registry.Open<dialog::Id::RouteLeg>({}, this);
      switch (choice.action) {
      case Action::DirectTo: SetRouteDirectTo(choice.index); break;
      case Action::Edit: ActivateRouteEditPanel(flown); break;
      case Action::Deactivate: SetRoute(vazu::navigation::Route()); break;
      case Action::None: break;
      }
      return;
   }
   auto choice = registry.Open<dialog::Id::RouteOrganizer>({}, this);
   if (choice.editOnChart) {
      ActivateRouteEditPanel(*choice.editOnChart);
   } else if (choice.route.GetMode() == vazu::navigation::Route::Mode::MultiPoint) {
      SetRoute(std::move(choice.route));
   }
}

void MainPanel::DeactivateRoute()
{
   m_env.model->SetFollowExternalDirectTo(false);
   SetRoute(vazu::navigation::Route());
}

} // namespace panel
