#include "app/input/KeyHandler.h"

#include "app/AbstractInput.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace core {

AbstractKeyHandler::AbstractKeyHandler(KeyTarget target) : m_target(std::move(target)) {}

AbstractKeyHandler::~AbstractKeyHandler() = default;

AbstractInput* AbstractKeyHandler::FindFocusedInput() const
{
   if (m_target.focusedInput) {
      return m_target.focusedInput();
   }
   return dynamic_cast<AbstractInput*>(QApplication::focusWidget());
}

bool AbstractKeyHandler::HandleKeyEvent(int key, bool pressed, bool fromFiko)
{
   if (pressed) {
      switch (key) {
      case Qt::Key_Escape:
      case Qt::Key_Return:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_Left:
      case Qt::Key_Up:
      case Qt::Key_Right:
      case Qt::Key_Down: return true;
      default: return key >= Qt::Key_F1 && key <= Qt::Key_F8;
      }
   }
   if (key == Qt::Key_F11) {
      m_longPress = true;
      return true;
   }
   const bool longPress = m_longPress;
   m_longPress = false;
   if (HandleButtons(key, longPress) || HandleShutdown(key, longPress)) {
      return true;
   }
   m_input = FindFocusedInput();
   return HandleButtonOK(key, longPress) || HandleButtonCancel(key, longPress) || HandleKnob(key, fromFiko);
}

bool AbstractKeyHandler::HandleUserCommand(vazu::ButtonId id)
{
   const std::uint8_t command = m_target.userCommand ? m_target.userCommand(static_cast<int>(id)) : 0;
   const auto run = [](const std::function<void()>& fn) {
      if (fn) {
         fn();
      }
   };
   using vazu::Command;
   switch (static_cast<Command>(command)) {
   case Command::AutopilotMenu: run(m_target.toggleAutopilotMenu); break;
   case Command::AutopilotDisable: run(m_target.disconnectAutopilot); break;
   case Command::Logbook: run(m_target.showLogbook); break;
   case Command::Settings:
      if (m_target.activatePanel) {
         m_target.activatePanel(OptionsRole);
      }
      break;
   case Command::NearestAirfields:
      if (m_target.selectNearestAirfield) {
         m_target.selectNearestAirfield(-1);
      }
      break;
   case Command::Waypoints:
      if (!(m_target.isSomeDialogActive && m_target.isSomeDialogActive())) {
         run(m_target.selectWaypoint);
      }
      break;
   case Command::UserWaypoints: run(m_target.selectUserWaypoint); break;
   case Command::SetMarker: run(m_target.setMarker); break;
   case Command::Alarms: run(m_target.showAlarms); break;
   case Command::HomeScreen:
      if (m_target.activatePanel && m_target.startRole) {
         m_target.activatePanel(m_target.startRole());
      }
      break;
   case Command::Checklist: run(m_target.activateChecklist); break;
   case Command::Nothing: break;
   case Command::AutopilotLevel: run(m_target.setBugLevel); break;
   case Command::Screenshot: run(m_target.saveScreenshot); break;
   case Command::VideoResize:
      if (m_target.notifyActivePanel) {
         m_target.notifyActivePanel(VideoResizeCode);
      }
      break;
   case Command::NextPage:
      if (m_target.movePanel) {
         m_target.movePanel(1);
      }
      break;
   default: return false; // 0 and unknown values: not handled
   }
   return true;
}

bool KeyHandlerV3::SwitchPanel(int step)
{
   if (step == 0) {
      return false;
   }
   if (m_target.movePanel) {
      m_target.movePanel(step);
   }
   return true;
}

bool KeyHandlerV3::HandleButtons(int key, bool longPress)
{
   if (m_target.panelButtons && m_target.panelButtons(key - Qt::Key_F1, longPress)) {
      return true;
   }
   switch (key) {
   case Qt::Key_F1:
      if (longPress) {
         HandleUserCommand(vazu::ButtonId::PagerLong);
      } else {
         SwitchPanel(1);
      }
      return true;
   case Qt::Key_F2: HandleUserCommand(longPress ? vazu::ButtonId::UserLong : vazu::ButtonId::User); return true;
   case Qt::Key_F3:
      TARVO_LOG(app, "Button External pressed {}", longPress ? 1 : 0);
      HandleUserCommand(longPress ? vazu::ButtonId::ExternalLong : vazu::ButtonId::External);
      return true;
   default: return false;
   }
}

bool KeyHandlerV3::HandleShutdown(int, bool)
{
   return false;
}

bool KeyHandlerV3::HandleButtonOK(int key, bool longPress)
{
   if (key != Qt::Key_Return) {
      return false;
   }
   TARVO_DEBUG(app, "OK pressed {}", static_cast<const void*>(m_input));
   if (longPress) {
      if (m_target.activatePanel) {
         m_target.activatePanel(OptionsRole);
      }
      return true;
   }
   if (m_input != nullptr && m_input->HandleOk()) {
      return true;
   }
   return m_target.ok && m_target.ok();
}

bool KeyHandlerV3::HandleButtonCancel(int key, bool longPress)
{
   if (key != Qt::Key_Escape || longPress) {
      return false;
   }
   if (m_input == nullptr || !m_input->HandleCancel()) {
      if (m_target.cancel) {
         m_target.cancel();
      }
   }
   return true;
}

bool KeyHandlerV3::HandleKnob(int key, bool fromFiko)
{
   if (key != Qt::Key_Up && key != Qt::Key_Down) {
      return false;
   }
   bool forward = key == Qt::Key_Down;
   if (m_input == nullptr) {
      return m_target.knob && m_target.knob(forward);
   }
   if (fromFiko && m_input->IsFikoReversed()) {
      forward = !forward;
   }
   return m_input->HandleKnob(forward);
}

bool KeyHandlerV3A20::IsTracked(int key) noexcept
{
   return key == Qt::Key_Escape || key == Qt::Key_Return || (key >= Qt::Key_F1 && key <= Qt::Key_F5);
}

std::int32_t KeyHandlerV3A20::Now() noexcept
{
   return static_cast<std::int32_t>(common::GetTime());
}

bool KeyHandlerV3A20::Remove(std::vector<KeyEvent>& list, int key)
{
   const auto removed = std::erase_if(list, [key](const KeyEvent& e) { return e.key == key; });
   return removed > 0;
}

bool KeyHandlerV3A20::HandleKeyEvent(int key, bool pressed, bool fromFiko)
{
   if (IsTracked(key)) {
      if (pressed) {
         m_pressed.push_back({key, Now()});
         return true;
      }
      if (Remove(m_longFired, key)) {
         return true; // the long press has acted already
      }
      Remove(m_pressed, key);
      return AbstractKeyHandler::HandleKeyEvent(key, false, fromFiko);
   }
   if (pressed && (key == Qt::Key_Up || key == Qt::Key_Down)) {
      return true;
   }
   return AbstractKeyHandler::HandleKeyEvent(key, pressed, fromFiko);
}

bool KeyHandlerV3A20::HandleShutdown(int key, bool longPress)
{
   if (key != Qt::Key_Escape || !longPress) {
      return false;
   }
   if (m_target.shutdown) {
      m_target.shutdown(5);
   }
   return true;
}

void KeyHandlerV3A20::Update()
{
   if (m_pressed.empty()) {
      return;
   }
   const std::int32_t now = Now();
   const auto held = std::find_if(m_pressed.begin(), m_pressed.end(), [now](const KeyEvent& e) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(e.time))
           > LongPressMs;
   });
   if (held == m_pressed.end()) {
      return;
   }
   const KeyEvent event = *held;
   TARVO_LOG(app, "Longpress {:x}", event.key);
   m_longFired.push_back(event);
   AbstractKeyHandler::HandleKeyEvent(Qt::Key_F11, false, false);
   AbstractKeyHandler::HandleKeyEvent(event.key, false, false);
   Remove(m_pressed, event.key);
}

} // namespace core
