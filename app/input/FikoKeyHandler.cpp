/*
 * Stick-grip messages become commands or Qt key events, with a short press acting on release and a
 * long one while the key is still down. PushMessage queues under the mutex, and ProcessMessages
 * drains the queue in order, setting m_arrivedAt before each message is processed. A suspended
 * handler hands the raw message to the focused receiver; otherwise the base class tracks the hold
 * in m_held and calls Action, which looks up the key map. Nothing run directly during the drain
 * may lock the mutex again, since it is held throughout and is not recursive.
 */
#include "app/input/FikoKeyHandler.h"

#include "app/GuiWait.h"
#include "app/input/InputStamp.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"
#include "options/FikoGui.h"
#include "options/OptionFiko.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <array>

namespace fiko {

using config::FikoCanData;
using config::Function;

void AbstractFikoKeyHandler::Process(unsigned int display, unsigned int grip, unsigned int data)
{
   const FikoCanData word{data};
   switch (word.GetState()) {
   case FikoCanData::Pressed:
      if (HandlePressed(grip, word.GetFunction())) {
         Action(display, grip, word, true);
      }
      m_pressedAt.reset();
      break;
   case FikoCanData::Released: {
      // The hold is looked up before HandleReleased erases it, because its start time is needed
      // for the stamp of the key press that Action may post.
      const auto held = std::find_if(m_held.begin(), m_held.end(), [&](const KeyEvent& e) {
         return e.key == grip && e.function == word.GetFunction();
      });
      if (held != m_held.end()) {
         m_pressedAt = static_cast<std::uint32_t>(held->time);
      }
      // False means no long action ran, so the short one is due now. A release with no recorded
      // hold also gives false and acts with its own arrival time.
      if (!HandleReleased(grip, word.GetFunction())) {
         Action(display, grip, word, false);
      }
      m_pressedAt.reset();
      break;
   }
   // Other states keep no hold and go straight to the key map as short.
   default: Action(display, grip, word, false); break;
   }
}

std::uint32_t AbstractFikoKeyHandler::ArrivedAt() const noexcept
{
   return m_arrivedAt ? *m_arrivedAt : common::GetTime();
}

bool AbstractFikoKeyHandler::HandlePressed(std::uint32_t grip, Function function)
{
   const auto now = static_cast<std::int32_t>(ArrivedAt());
   const auto held = std::find_if(m_held.begin(), m_held.end(),
                                  [&](const KeyEvent& e) { return e.key == grip && e.function == function; });
   // The first report only starts the hold. Grip and function together identify it, so two keys
   // held at once are timed apart.
   if (held == m_held.end()) {
      m_held.push_back({grip, function, now, false});
      return false;
   }
   // Unsigned subtraction keeps the age right when the millisecond counter wraps: a start of
   // 4294967290 and a now of 10 give 16. With a start of 1000, a report at 1500 is still short and
   // one at 1501 is long.
   const auto age = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(held->time));
   if (held->fired || age <= LongPressMs) {
      return false; // a repeated long action would undo what the first did
   }
   held->fired = true;
   // Action runs right after this returns true, so the press it posts carries the hold's start;
   // Process clears the value afterwards.
   m_pressedAt = static_cast<std::uint32_t>(held->time);
   return true;
}

bool AbstractFikoKeyHandler::HandleReleased(std::uint32_t grip, Function function)
{
   const auto held = std::find_if(m_held.begin(), m_held.end(),
                                  [&](const KeyEvent& e) { return e.key == grip && e.function == function; });
   if (held == m_held.end()) {
      return false;
   }
   // Copied first, as erasing the entry invalidates the iterator.
   const bool fired = held->fired;
   m_held.erase(held);
   return fired;
}

} // namespace fiko

namespace core {

using FikoAction = fiko::config::Action;

namespace {

struct KeyRow
{
   FikoAction action;
   int key;
   bool longPress;
};

// A long action shares its key with the short one; the flag alone tells them apart, by the extra
// F11 pair posted ahead of the key.
constexpr std::array<KeyRow, 8> KeyRows{{
   {FikoAction::Ok, Qt::Key_Return, false},
   {FikoAction::Cancel, Qt::Key_Escape, false},
   {FikoAction::Pager, Qt::Key_F1, false},
   {FikoAction::User, Qt::Key_F2, false},
   {FikoAction::LongOk, Qt::Key_Return, true},
   {FikoAction::LongCancel, Qt::Key_Escape, true},
   {FikoAction::LongPager, Qt::Key_F1, true},
   {FikoAction::LongUser, Qt::Key_F2, true},
}};

} // namespace

FikoKeyHandler::FikoKeyHandler(QObject* receiver) : m_receiver(receiver) {}

void FikoKeyHandler::SetKeyMap(const option::Fiko* fiko)
{
   if (fiko == nullptr) {
      m_lookup = {};
      return;
   }
   // The lookup keeps the raw pointer, so the options must outlive it or be replaced through
   // another SetKeyMap or SetLookup call first.
   m_lookup = [fiko](unsigned int display, unsigned int grip, fiko::config::Function function, bool longPress) {
      return fiko->GetAction(display, grip, function, longPress);
   };
}

void FikoKeyHandler::PushMessage(unsigned int grip, unsigned int data)
{
   PushMessage(grip, data, common::GetTime());
}

void FikoKeyHandler::PushMessage(unsigned int grip, unsigned int data, std::uint32_t arrivedAt)
{
   std::lock_guard lock(m_mutex);
   if (m_queue.size() >= MaxQueued) {
      return; // a grip that floods the bus cannot grow the queue without end
   }
   m_queue.push_back({grip, data, arrivedAt});
}

void FikoKeyHandler::ProcessMessages(unsigned int display)
{
   std::lock_guard lock(m_mutex);
   int n = 0;
   for (const auto& [grip, data, arrivedAt] : m_queue) {
      TARVO_LOG(app, "{}:Fiko {}, {}", ++n, grip, data);
      m_arrivedAt = arrivedAt;
      Process(display, grip, data);
   }
   // Without this, an Action called outside the drain would be stamped with the last message's
   // arrival instead of the current time.
   m_arrivedAt.reset();
   m_queue.clear();
}

void FikoKeyHandler::Suspend(fiko::Suspend suspend)
{
   std::lock_guard lock(m_mutex);
   m_suspend = suspend;
}

void FikoKeyHandler::SuspendRemote(fiko::Suspend suspend)
{
   std::lock_guard lock(m_mutex);
   m_remote = suspend == fiko::Suspend::Suspended;
   m_remoteAt = common::GetTime();
}

bool FikoKeyHandler::IsSuspendedLocked() const
{
   // The lapse is worked out on each query, with no timer to clear m_remote: a suspension that
   // came at 5000 still holds at 15000 and has ended at 15001.
   const bool remote = m_remote && common::MsSince(m_remoteAt, common::GetTime()) <= RemoteHoldMs;
   return m_suspend == fiko::Suspend::Suspended || remote;
}

fiko::Suspend FikoKeyHandler::GetSuspend() const
{
   std::lock_guard lock(m_mutex);
   return IsSuspendedLocked() ? fiko::Suspend::Suspended : fiko::Suspend::Active;
}

void FikoKeyHandler::Process(unsigned int display, unsigned int grip, unsigned int data)
{
   // Called with the mutex held (ProcessMessages).
   if (IsSuspendedLocked()) {
      // The dialog that learns the grip's buttons is the pilot's: after a wait.
      tarvo::GuiWait::Get().AfterWait(
         [grip, data] {
            // The focus widget is read when the callback runs, not when the message came; if it is
            // no receiver, the message is dropped.
            if (auto* dialog = dynamic_cast<fiko::AbstractFikoReceiver*>(QApplication::focusWidget())) {
               dialog->ProcessFiko(grip, data);
            }
         },
         ArrivedAt());
      return;
   }
   AbstractFikoKeyHandler::Process(display, grip, data);
}

void FikoKeyHandler::Action(unsigned int display, unsigned int grip, fiko::config::FikoCanData data, bool longPress)
{
   // With no map set, each function counts as NotUsed and falls through to the default case.
   const FikoAction action = m_lookup ? m_lookup(display, grip, data.GetFunction(), longPress) : FikoAction::NotUsed;
   switch (action) {
   // The autopilot's disconnect acts at once, also while the GUI thread
   // waits; the grip's other actions and keys wait for the end of a wait
   // as every key of the pilot does.
   case FikoAction::APDisable: m_target.Commands().DisconnectAutopilot(); break;
   case FikoAction::APLevel:
      // The target is copied into the callback, so a later SetTarget does not change what a
      // deferred action works on.
      tarvo::GuiWait::Get().AfterWait([target = m_target] { target.Commands().SetBugLevel(); }, ArrivedAt());
      break;
   case FikoAction::APMenu:
      tarvo::GuiWait::Get().AfterWait([target = m_target] { target.Window().ToggleAutopilotMenu(); }, ArrivedAt());
      break;
   case FikoAction::Ok:
   case FikoAction::Cancel:
   case FikoAction::User:
   case FikoAction::Pager:
   case FikoAction::LongOk:
   case FikoAction::LongCancel:
   case FikoAction::LongUser:
   case FikoAction::LongPager: HandleKeyPress(action); break;
   case FikoAction::Wheel: HandleWheel(data.GetWheelSteps()); break;
   default: break; // actions for the other units of the bus
   }
}

void FikoKeyHandler::Post(int type, int key, Qt::KeyboardModifiers modifiers) const
{
   QObject* receiver = m_receiver != nullptr ? m_receiver : QCoreApplication::instance();
   if (receiver != nullptr) {
      // A press is made with the key's first report, so the gate knows
      // what the pilot saw then.
      const std::uint32_t madeAt = type == QEvent::KeyPress && m_pressedAt ? *m_pressedAt : ArrivedAt();
      // For a short press reported at 1000 and released at 1200, the key press is stamped 1000 and
      // the key release 1200. The event queue takes ownership of a posted event, hence the release
      // of the smart pointer.
      QCoreApplication::postEvent(receiver, input_stamp::MakeKey(static_cast<QEvent::Type>(type), key, modifiers,
                                                                 madeAt, InputSource::Grip)
                                               .release());
   }
}

void FikoKeyHandler::HandleWheel(int steps)
{
   // Just the sign counts: -3 posts one Down pair as -1 does, and zero goes the way of Up.
   const int key = steps < 0 ? Qt::Key_Down : Qt::Key_Up;
   Post(QEvent::KeyPress, key, Qt::ShiftModifier);
   Post(QEvent::KeyRelease, key, Qt::ShiftModifier);
}

void FikoKeyHandler::HandleKeyPress(FikoAction action)
{
   const auto row = std::find_if(KeyRows.begin(), KeyRows.end(),
                                 [action](const KeyRow& r) { return r.action == action; });
   // Each action that Action sends here has a row, so this catches direct callers passing another
   // one.
   if (row == KeyRows.end()) {
      TARVO_LOG(app, "FikoKeyHandler: Invalid Fiko key action {}.", fiko::config::Gui::GetText(action));
      return;
   }
   // Posted events keep their order, so for LongOk the receiver gets F11 down and up before Return
   // down and up. F11 goes without Shift, unlike the key that follows.
   if (row->longPress) {
      Post(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
      Post(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
   }
   Post(QEvent::KeyPress, row->key, Qt::ShiftModifier);
   Post(QEvent::KeyRelease, row->key, Qt::ShiftModifier);
}

} // namespace core
