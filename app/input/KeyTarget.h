#pragma once

#include <cstdint>
#include <functional>

namespace core {

class AbstractInput;

// What the key handlers act on above the application: the main window and
// the product model's commands. The program fills it once the main window
// exists; a hook left empty does nothing (and, where it answers, answers
// false or "no").
struct KeyTarget
{
   // The active panel's own key handling (index = key - F1); false without
   // an active panel.
   std::function<bool(int index, bool longPress)> panelButtons;
   std::function<bool()> ok;
   std::function<bool()> cancel;
   std::function<bool(bool forward)> knob;
   // The power-off countdown of so many seconds; 0 cancels a running one.
   std::function<void(int seconds)> shutdown;
   std::function<void(int step)> movePanel;
   std::function<void(int role)> activatePanel;
   std::function<void()> toggleAutopilotMenu;
   std::function<void()> showLogbook;
   std::function<void(int index)> selectNearestAirfield;
   std::function<void()> selectWaypoint;
   std::function<void()> selectUserWaypoint;
   std::function<bool()> isSomeDialogActive;
   std::function<void()> setMarker;
   std::function<void()> showAlarms;
   std::function<void()> activateChecklist;
   std::function<void()> saveScreenshot;
   std::function<void(unsigned int code)> notifyActivePanel;

   // The product model.
   std::function<void()> disconnectAutopilot;
   std::function<void()> setBugLevel; // navigation action 1, autopilot on
   // The stored command byte of a button id (user-command option block).
   std::function<std::uint8_t(int buttonId)> userCommand;
   // The start panel role of the layout option block.
   std::function<int()> startRole;

   // The focused knob-and-key input; empty: the widget with the keyboard
   // focus when it is one.
   std::function<AbstractInput*()> focusedInput;
};

} // namespace core
