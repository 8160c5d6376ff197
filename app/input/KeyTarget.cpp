#include "app/input/KeyTarget.h"

namespace core {

namespace {

class NoWindow final : public AbstractKeyWindow
{
public:
   bool PanelButtons(int, bool) override { return false; }
   bool Ok() override { return false; }
   bool Cancel() override { return false; }
   bool Knob(bool) override { return false; }
   void Shutdown(int) override {}
   void MovePanel(int) override {}
   void ActivatePanel(int) override {}
   void ToggleAutopilotMenu() override {}
   void ShowLogbook() override {}
   void SelectNearestAirfield(int) override {}
   void SelectWaypoint() override {}
   void SelectUserWaypoint() override {}
   bool IsSomeDialogActive() override { return false; }
   void SetMarker() override {}
   void ShowAlarms() override {}
   void ActivateChecklist() override {}
   void SaveScreenshot() override {}
   void NotifyActivePanel(unsigned int) override {}
   AbstractInput* FocusedInput() override { return nullptr; }
};

class NoCommands final : public AbstractKeyCommands
{
public:
   void DisconnectAutopilot() override {}
   void SetBugLevel() override {}
   // 0 is Command::NotUsed, so a button has no command stored while the commands are missing.
   std::uint8_t UserCommand(int) override { return 0; }
   int StartRole() override { return 0; }
};

// One of each serves every KeyTarget, which works because they hold no state.
NoWindow g_noWindow;
NoCommands g_noCommands;

} // namespace

// The pointer is tested at each call, so a window set later is used from the next call on.
AbstractKeyWindow& KeyTarget::Window() const noexcept
{
   return window != nullptr ? *window : g_noWindow;
}

AbstractKeyCommands& KeyTarget::Commands() const noexcept
{
   return commands != nullptr ? *commands : g_noCommands;
}

} // namespace core
