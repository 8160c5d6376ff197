#pragma once

#include "app/input/KeyTarget.h"

namespace panel {

class MainPanel;

// What the key handlers act on in the main window: its OK, Cancel and knob,
// the active panel's own keys, the power-off countdown and the commands
// the user keys can run. The window must outlive it (the application
// forgets it when the window goes).
class MainPanelKeys final : public core::AbstractKeyWindow
{
public:
   explicit MainPanelKeys(MainPanel& window) : m_window(window) {}

   bool PanelButtons(int index, bool longPress) override;
   bool Ok() override;
   bool Cancel() override;
   bool Knob(bool forward) override;
   void Shutdown(int seconds) override;
   void MovePanel(int step) override;
   void ActivatePanel(int role) override;
   void ToggleAutopilotMenu() override;
   void ShowLogbook() override;
   void SelectNearestAirfield(int index) override;
   void SelectWaypoint() override;
   void SelectUserWaypoint() override;
   bool IsSomeDialogActive() override;
   void SetMarker() override;
   void ShowAlarms() override;
   void ActivateChecklist() override;
   void SaveScreenshot() override;
   void NotifyActivePanel(unsigned int code) override;
   core::AbstractInput* FocusedInput() override { return nullptr; }

private:
   MainPanel& m_window;
};

} // namespace panel
