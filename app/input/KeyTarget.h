#pragma once

#include <cstdint>

namespace core {

class AbstractInput;

// What the key handlers act on in the main window. The program implements
// it once the window exists.
class AbstractKeyWindow
{
public:
   virtual ~AbstractKeyWindow() = default;

   // The active panel's own key handling (index = key - F1); false without
   // an active panel.
   virtual bool PanelButtons(int index, bool longPress) = 0;
   virtual bool Ok() = 0;
   virtual bool Cancel() = 0;
   virtual bool Knob(bool forward) = 0;
   // The power-off countdown of so many seconds; 0 cancels a running one.
   virtual void Shutdown(int seconds) = 0;
   virtual void MovePanel(int step) = 0;
   virtual void ActivatePanel(int role) = 0;
   virtual void ToggleAutopilotMenu() = 0;
   virtual void ShowLogbook() = 0;
   virtual void SelectNearestAirfield(int index) = 0;
   virtual void SelectWaypoint() = 0;
   virtual void SelectUserWaypoint() = 0;
   virtual bool IsSomeDialogActive() = 0;
   virtual void SetMarker() = 0;
   virtual void ShowAlarms() = 0;
   virtual void ActivateChecklist() = 0;
   virtual void SaveScreenshot() = 0;
   virtual void NotifyActivePanel(unsigned int code) = 0;
   // The focused knob-and-key input; null: the widget with the keyboard
   // focus when it is one.
   virtual AbstractInput* FocusedInput() = 0;
};

// What the key handlers ask of the product model. The application
// implements it.
class AbstractKeyCommands
{
public:
   virtual ~AbstractKeyCommands() = default;

   virtual void DisconnectAutopilot() = 0;
   // Navigation action 1 with the autopilot on.
   virtual void SetBugLevel() = 0;
   // The stored command byte of a button id (user-command option block).
   virtual std::uint8_t UserCommand(int buttonId) = 0;
   // The start panel role of the layout option block.
   virtual int StartRole() = 0;
};

// Both, as the handlers hold them; either may be null (no window yet, a
// test), and then nothing acts and every question is answered false.
struct KeyTarget
{
   AbstractKeyWindow* window = nullptr;
   AbstractKeyCommands* commands = nullptr;

   AbstractKeyWindow& Window() const noexcept;
   AbstractKeyCommands& Commands() const noexcept;
};

} // namespace core
