// The application menu's rows and the quick editors of the main window.

#include "panel/MainPanel.h"

#include "app/TarvoModel.h"
#include "foundation/log/Log.h"
#include "panel/MenuItems.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/SlideMenu.h"
#include "ui/menu/TreeMenu.h"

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
      // The fuel row comes once the engine unit's configuration is read and
      // it computes the fuel level in software; the checklist row with the
      // checklist dialogs.
      tree->AddRow(MakeOptionsMenuItem(this).release());
   }
}

void MainPanel::ShowMenu()
{
   TARVO_LOG(panel, "OnShowMenu");
   m_applicationMenu->Show();
}

void MainPanel::ToggleAutopilotMenu()
{
   if (m_autopilotMenu->isVisible()) {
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
   // Only for an engine unit whose configuration was read and that computes
   // the fuel level in software; the unit list does not read it yet.
}

void MainPanel::DeactivateRoute()
{
   tarvo::Model& model = *m_env.model;
   model.SetFollowExternalDirectTo(false);
   model.SetNavigationRoute(vazu::navigation::Route(), vazu::navigation::Action::Local, vazu::ActivateAP::No);
}

} // namespace panel
