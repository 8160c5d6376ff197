#include "app/input/KeyHandler.h"

#include "app/GuiWait.h"
#include "app/base/AbstractInput.h"
#include "app/input/InputStamp.h"
#include "app/input/KeyFocus.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace core {

AbstractKeyHandler::AbstractKeyHandler(KeyTarget target)
   : m_target(std::move(target)), m_judge([](std::uint32_t, std::function<void()> judgement) { judgement(); })
{
}

AbstractKeyHandler::~AbstractKeyHandler() = default;

void AbstractKeyHandler::Tick()
{
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   if (wait.IsWaiting()) {
      UpdateHeld();
   }
   if (wait.JudgesKeys()) {
      Update();
   }
}

AbstractInput* AbstractKeyHandler::FindFocusedInput() const
{
   if (AbstractInput* input = m_target.Window().FocusedInput()) {
      return input;
   }
   // The topmost open dialog's, wherever the focus went.
   return KeyFocus::InputOf(KeyFocus::Receiver(nullptr));
}

bool AbstractKeyHandler::HandleKeyEventAt(int key, bool pressed, bool fromFiko, std::uint32_t madeAt,
                                          bool repeatedUnmarked)
{
   m_madeAt = madeAt;
   m_repeatedUnmarked = repeatedUnmarked;
   const bool used = HandleKeyEvent(key, pressed, fromFiko);
   m_madeAt.reset();
   m_repeatedUnmarked = false;
   return used;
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
   m_dialogOpen = KeyFocus::TopDialog() != nullptr;
   return HandleButtonOK(key, longPress) || HandleButtonCancel(key, longPress) || HandleKnob(key, fromFiko);
}

bool AbstractKeyHandler::HandleUserCommand(vazu::ButtonId id)
{
   AbstractKeyWindow& window = m_target.Window();
   const std::uint8_t command = m_target.Commands().UserCommand(static_cast<int>(id));
   using vazu::Command;
   switch (static_cast<Command>(command)) {
   case Command::AutopilotMenu: window.ToggleAutopilotMenu(); break;
   case Command::AutopilotDisable: m_target.Commands().DisconnectAutopilot(); break;
   case Command::Logbook: window.ShowLogbook(); break;
   case Command::Settings: window.ActivatePanel(OptionsRole); break;
   case Command::NearestAirfields: window.SelectNearestAirfield(-1); break;
   case Command::Waypoints:
      if (!window.IsSomeDialogActive()) {
         window.SelectWaypoint();
      }
      break;
   case Command::UserWaypoints: window.SelectUserWaypoint(); break;
   case Command::SetMarker: window.SetMarker(); break;
   case Command::Alarms: window.ShowAlarms(); break;
   case Command::HomeScreen: window.ActivatePanel(m_target.Commands().StartRole()); break;
   case Command::Checklist: window.ActivateChecklist(); break;
   case Command::Nothing: break;
   case Command::AutopilotLevel: m_target.Commands().SetBugLevel(); break;
   case Command::Screenshot: window.SaveScreenshot(); break;
   case Command::VideoResize: window.NotifyActivePanel(VideoResizeCode); break;
   case Command::NextPage: window.MovePanel(1); break;
   default: return false; // 0 and unknown values: not handled
   }
   return true;
}

bool KeyHandlerV3::SwitchPanel(int step)
{
   if (step == 0) {
      return false;
   }
   m_target.Window().MovePanel(step);
   return true;
}

bool KeyHandlerV3::HandleButtons(int key, bool longPress)
{
   if (m_target.Window().PanelButtons(key - Qt::Key_F1, longPress)) {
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
      // The wait's notice and the power-off countdown have the keys alone:
      // a firm press on their one choice is theirs, and no page opens
      // behind them.
      if (m_input != nullptr && m_input->TakesLongOk()) {
         return m_input->HandleOk();
      }
      m_target.Window().ActivatePanel(OptionsRole);
      return true;
   }
   if (m_input != nullptr && m_input->HandleOk()) {
      return true;
   }
   return m_dialogOpen || m_target.Window().Ok();
}

bool KeyHandlerV3::HandleButtonCancel(int key, bool longPress)
{
   if (key != Qt::Key_Escape || longPress) {
      return false;
   }
   if ((m_input == nullptr || !m_input->HandleCancel()) && !m_dialogOpen) {
      m_target.Window().Cancel();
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
      // No input has the focus, an open dialog's included: the step is the
      // main window's, as OK and Cancel are not (those would act behind the
      // dialog the pilot is looking at).
      return m_target.Window().Knob(forward);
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

std::int32_t KeyHandlerV3A20::MadeAt() const noexcept
{
   return m_madeAt ? static_cast<std::int32_t>(*m_madeAt) : Now();
}

bool KeyHandlerV3A20::Remove(std::vector<KeyEvent>& list, int key)
{
   const auto removed = std::erase_if(list, [key](const KeyEvent& e) { return e.key == key; });
   return removed > 0;
}

void KeyHandlerV3A20::Withdraw(int key)
{
   Remove(m_pressed, key);
   Remove(m_longFired, key);
   if (m_releasing && m_releasing->key == key) {
      m_releasing.reset();
   }
}

bool KeyHandlerV3A20::HoldOn(int key)
{
   if (!m_releasing || m_releasing->key != key) {
      return false;
   }
   m_releasing.reset(); // its press stays, with its time
   return true;
}

void KeyHandlerV3A20::ActOnRelease()
{
   if (!m_releasing) {
      return;
   }
   const int key = m_releasing->key;
   m_releasing.reset();
   Remove(m_pressed, key);
   AbstractKeyHandler::HandleKeyEvent(key, false, false);
}

bool KeyHandlerV3A20::HandleKeyEvent(int key, bool pressed, bool fromFiko)
{
   // Another event after a release that may have been a repeat's: it was
   // the key's release, and acts first.
   ActOnRelease();
   // The stick grip times its keys itself (the long marker comes before a
   // long one).
   if (IsTracked(key) && !fromFiko) {
      const std::int32_t at = MadeAt();
      if (pressed) {
         Remove(m_pressed, key); // a press whose release never came
         m_pressed.push_back({key, at, false});
         return true;
      }
      if (Remove(m_longFired, key)) {
         return true; // the long press has acted already
      }
      const auto press = std::find_if(m_pressed.begin(), m_pressed.end(), [key](const KeyEvent& e) { return e.key == key; });
      const bool held = press != m_pressed.end()
                     && static_cast<std::int32_t>(static_cast<std::uint32_t>(at) - static_cast<std::uint32_t>(press->time))
                           >= LongPressMs;
      if (!held && m_repeatedUnmarked && press != m_pressed.end()
          && input_stamp::HeldPastRepeatDelay(static_cast<std::uint32_t>(press->time), static_cast<std::uint32_t>(at))) {
         // Held long enough for X to repeat it: a press with this stamp may
         // follow, and then the key is still held.
         m_releasing = KeyEvent{key, at, false};
         return true;
      }
      Remove(m_pressed, key);
      if (held) {
         TARVO_LOG(app, "Longpress {:x}", key);
         AbstractKeyHandler::HandleKeyEvent(Qt::Key_F11, false, false);
      }
      return AbstractKeyHandler::HandleKeyEvent(key, false, fromFiko);
   }
   if (pressed && (key == Qt::Key_Up || key == Qt::Key_Down)) {
      return true;
   }
   return AbstractKeyHandler::HandleKeyEvent(key, pressed, fromFiko);
}

bool KeyHandlerV3A20::HandleShutdown(int key, bool longPress)
{
   if (key != PowerKey || !longPress) {
      return false;
   }
   m_target.Window().Shutdown(5);
   return true;
}

void KeyHandlerV3A20::UpdateHeld()
{
   // A step holds the keys until its end, which may be minutes away (a
   // partition copy): the power key held through it opens the countdown
   // over it now, and a named wait is left for it.
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   const std::int32_t now = Now();
   wait.GiveBackLongPress(PowerKey, static_cast<std::uint32_t>(now), LongPressMs);
   // Its press, given back now or come before the wait, still down as far
   // as anything made since tells.
   const auto press = std::find_if(m_pressed.begin(), m_pressed.end(), [](const KeyEvent& e) { return e.key == PowerKey; });
   if (press != m_pressed.end()
       && static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(press->time)) >= LongPressMs
       && !wait.HoldsKey(PowerKey)) {
      JudgeLong(PowerKey, press->time);
   }
}

void KeyHandlerV3A20::Update()
{
   // A release that may have been a repeat's with no press after it by now:
   // the key's release.
   ActOnRelease();
   const std::int32_t now = Now();
   std::vector<KeyEvent> due;
   for (KeyEvent& e : m_pressed) {
      const auto age = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(e.time));
      if (!e.asked && age >= LongPressMs) {
         e.asked = true;
         due.push_back(e);
      }
   }
   // Long by now, unless a release made before its long-press time is
   // still on its way: judged after every key made until then.
   for (const KeyEvent& e : due) {
      const std::weak_ptr<int> life = m_life;
      m_judge(static_cast<std::uint32_t>(e.time + LongPressMs), [this, life, key = e.key, time = e.time] {
         if (!life.expired()) {
            JudgeLong(key, time);
         }
      });
   }
}

void KeyHandlerV3A20::JudgeLong(int key, std::int32_t pressedAt)
{
   const auto held = std::find_if(m_pressed.begin(), m_pressed.end(),
                                  [&](const KeyEvent& e) { return e.key == key && e.time == pressedAt; });
   if (held == m_pressed.end()) {
      return; // released in time
   }
   const KeyEvent event = *held;
   TARVO_LOG(app, "Longpress {:x}", event.key);
   m_longFired.push_back(event);
   Remove(m_pressed, event.key);
   AbstractKeyHandler::HandleKeyEvent(Qt::Key_F11, false, false);
   AbstractKeyHandler::HandleKeyEvent(event.key, false, false);
}

} // namespace core
