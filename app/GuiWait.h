#pragma once

#include "foundation/parallel/Wait.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

namespace tarvo {

// The GUI thread's one wait. Every blocking call there (the bus transfers,
// the unit waits, the stick's kernel steps, the installer's and the progress
// window's steps) polls it; the CAN handler hands it on (GetWaitingCallback)
// and the stick gets it from there.
//
// A poll processes pending events without user input
// (QEventLoop::ExcludeUserInputEvents): timers fire, the bus is served and
// the instruments draw, but the pilot's keys and touches stay queued in the
// window system and are delivered when the wait ends, in their order. Keys
// that do not come through the window system are held too: the key events
// that the board's key readers and the stick grip post are taken while a
// poll runs and posted again, in order, once no poll runs, and so are the
// grip's actions that come without a key (AfterWait). The one exception is
// the grip's autopilot disconnect, which acts at once. The key handler's
// long-press tick does not run while IsHoldingInput().
//
// Nesting: a wait started from the events a poll processes (a timer slot
// that pulls from the bus) polls nothing: it only waits for its transfer, so
// a wait nests once and never deeper. A modal dialog's own event loop
// opened inside a poll takes input as it always does.
//
// Polls from any other thread than the application's run nothing.
class GuiWait final : public QObject, public common::Wait
{
public:
   // The application's one wait, made on first use.
   static GuiWait& Get();

   void Poll() override;

   // True while a poll processes events on the GUI thread and input is held
   // (not in a modal dialog's loop opened inside it).
   bool IsHoldingInput() const noexcept { return m_depth > 0 && !m_nestedLoop; }
   // Key events and actions taken during polls and not yet given back.
   std::size_t GetHeldCount() const noexcept { return m_held.size(); }

   // Runs a pilot's action that comes without a key event (the stick grip's
   // autopilot menu and level buttons): now, or once the wait is over, in
   // its place among the held keys.
   void AfterWait(std::function<void()> action);

   // Hands over every input event the window system has made until now (on
   // X after a round trip to the server), for a decision that depends on
   // what the pilot did before it: whether a touch was released before its
   // long-press time, whether a press came before its window was drawn.
   // Not while input is held: then it runs nothing and answers false, and
   // the caller decides again once the wait is over (AfterWait).
   bool TakePendingInput();

protected:
   bool event(QEvent* event) override;
   bool eventFilter(QObject* watched, QEvent* event) override;

private:
   GuiWait();

   // A key event for its target, or an action.
   struct Held
   {
      QPointer<QObject> target;
      std::unique_ptr<QKeyEvent> event;
      std::function<void()> action;
   };

   void Hold(Held held);

   void Release();

   int m_depth = 0;
   // A nested event loop runs inside the poll (it blocked for events, which
   // the poll itself never does): its input is not held.
   bool m_nestedLoop = false;
   std::vector<Held> m_held;
   QTimer m_release;
};

} // namespace tarvo
