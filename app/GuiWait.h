#pragma once

#include "app/WaitNotice.h"
#include "foundation/parallel/Wait.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;

namespace tarvo {

// The GUI thread's one wait, and the queue of the pilot's input that it
// holds. Every blocking call there (the bus transfers, the unit waits, the
// stick's kernel steps, the installer's and the progress window's steps)
// polls it; the CAN handler hands it on (GetWait) and the stick
// gets it from there.
//
// A poll processes pending events without user input
// (QEventLoop::ExcludeUserInputEvents): timers fire, the bus is served and
// the instruments draw, while the window system keeps the pilot's keys and
// touches queued. The input road (core::InputRoad) hands every input event
// to Hold first: during a poll, and for as long as anything held has not
// been given back, it is taken into the queue with the time it was made.
// Once no poll runs the queue is given back one event at a time, in the
// order the events were made: first everything the window system has made
// until then is taken in as well (the one place that asks it for that,
// also after a poll that held nothing), then the earliest goes on its road.
// A judgement that depends on what the pilot did until a moment (At) takes
// its place in the same order.
//
// The hold is bounded as the pilot would expect: knob steps made one after
// the other fold into one net turn of at most MaxKnobSteps; presses of one
// key beyond MaxRepeats held are dropped with their releases (a source's
// repeat, a release and a press with one stamp, is gone as its press comes
// and never counts); pointer and touch moves keep only the latest of a run. A touch no widget takes is
// given back as a tap the way Qt makes one of it (a left button's press,
// moves and release).
//
// Nesting: a wait started from the events a poll processes (a timer slot
// that pulls from the bus) polls nothing: it only waits for its transfer, so
// a wait nests once and never deeper. The timers' own work that would wait
// asks IsPolling first and keeps its request until the wait is over, so the
// running wait's notice and the display's ticks go on. A modal dialog's own
// event loop opened inside a poll takes input as it always does.
//
// The end (LeaveAll): every named wait is left, and every step polling this
// wait sees IsEnding: a long step is asked to stop, a program is killed.
//
// A named wait (common::WaitFor) that lasts shows the pilot what it waits
// for, and he may leave it (WaitNotice): while its notice shows, a poll
// runs the pilot's input too, and what he makes then is the notice's.
//
// Polls from any other thread than the application's run nothing.
class GuiWait final : public QObject, public common::Wait
{
public:
   // The application's one wait, made on first use.
   static GuiWait& Get();

   // Throws common::WaitLeft once a named wait it runs in was left.
   void Poll() override;
   void Begin(std::string what) override;
   bool End() noexcept override;
   // A poll runs on the application's thread: a wait started now (from a
   // timer it fires, or a modal loop opened inside it) would poll nothing.
   bool IsPolling() const noexcept override;
   bool IsEnding() const noexcept override { return m_notice.IsEnding(); }
   // The display ends: every named wait is left, also those that start
   // until the display runs anew (Resume).
   void LeaveAll() { m_notice.LeaveAll(); }
   void Resume() noexcept { m_notice.Resume(); }
   // The named waits running now are left (as by Cancel on their notice).
   void LeaveRunning() { m_notice.LeaveRunning(); }
   const WaitNotice& GetNotice() const noexcept { return m_notice; }

   // True while a poll runs (not in a modal dialog's loop opened inside it)
   // or input taken is not yet given back: no judgement of the pilot's
   // input runs then but through At.
   bool IsHoldingInput() const noexcept { return !m_nestedLoop && (m_depth > 0 || !m_held.empty()); }
   // True while a poll runs, not in a modal loop inside it.
   bool IsWaiting() const noexcept { return m_depth > 0 && !m_nestedLoop; }
   // True when the keys down may be judged now (the key handler's tick): no
   // input is held, or a wait's notice has the pilot's keys.
   bool JudgesKeys() const noexcept { return !IsHoldingInput() || m_notice.IsShown(); }
   // Input events and actions taken and not yet given back (a folded knob
   // turn counts once).
   std::size_t GetHeldCount() const noexcept { return m_held.size(); }

   // What a second of brisk turning makes: a longer turn made during a
   // wait is cut there.
   static constexpr int MaxKnobSteps = 20;
   // Presses of one key held at most; more are the pilot's impatience.
   static constexpr int MaxRepeats = 3;

   // The input road's first step: true when the event (made at madeAt, on
   // the monotonic clock) is taken into the queue, to be sent to target
   // again in its turn.
   bool Hold(QObject* target, const QEvent& event, std::uint32_t madeAt);
   // The event being given back now to target, which the road lets pass
   // its hold (Qt hands a key on from its window to a widget as the same
   // event: that is no second giving back).
   bool IsGivingBack(const QObject* target, const QEvent* event) const noexcept
   {
      return event != nullptr && event == m_givingBack && target == m_givingBackTo;
   }

   // Runs a pilot's action that comes without an input event (the stick
   // grip's autopilot menu and level buttons): now, or while input is held
   // in its place among it, after everything made before madeAt.
   void AfterWait(std::function<void()> action, std::uint32_t madeAt);
   void AfterWait(std::function<void()> action);
   // Runs a judgement (is this press long?) once every input event made
   // before the moment `at` has been given back, and before any made after
   // it.
   void At(std::uint32_t at, std::function<void()> judgement);

   // A long press of the key among the input held through a wait (the
   // window system's, still in its queue during a poll, taken in first):
   // its press, down at least longMs by now, or with its release made that
   // long after it, is given back now, ahead of whatever else is held, with
   // that release. The power key so opens the countdown over a step, which
   // would hold it until its end. True when a press was given back.
   bool GiveBackLongPress(int key, std::uint32_t now, std::uint32_t longMs);
   // True when an event of the key is held.
   bool HoldsKey(int key) const;

   // Told of a key's release that was held and could not be given back (the
   // window it was for has gone): the key's press is to be forgotten, so no
   // long press comes of it.
   void SetReleaseLost(std::function<void(int key)> lost) { m_releaseLost = std::move(lost); }
   // The window hid or a modal window blocked it: a key's release owed for
   // a press that went there may never come, and is owed no more.
   void LoseReleases(const QObject* window);

protected:
   bool event(QEvent* event) override;

private:
   GuiWait();

   // An input event for its target, or an action. A knob step's press
   // stands for a turn of `steps` (its sign the direction, Down positive):
   // given back as that many presses and releases.
   struct Held
   {
      std::uint32_t madeAt = 0;
      QPointer<QObject> target;
      std::unique_ptr<QEvent> event;
      std::function<void()> action;
      int steps = 0;
   };

   // Into its place by the time it was made; input comes nearly in that
   // order, so the place is found from the back.
   void Insert(Held held);
   // True when the event is folded into what is held, or dropped by the
   // bounds (it is then taken all the same).
   bool Folds(QObject* target, const QEvent& event);
   void Schedule();
   void GiveBackNext();
   // Gives back the event held, now (its press counted out).
   void GiveBack(Held next);
   // True when the event goes on with input held (a release, a move or the
   // end of a touch whose press is in the queue).
   bool FollowsHeld(const QEvent& event) const;
   // The key's press held and not yet followed by its release; null when
   // there is none.
   const Held* OpenPress(int key) const;
   // A release is owed for the key's press now taken (folded or dropped):
   // the release that comes for it goes with it.
   void Owe(int key, const QObject* target);
   // A press of the key anew: the release owed for its last press was lost
   // on its way, and is owed no more.
   void Lapse(int key);
   // True when the release pays what is owed for its press (it is dropped).
   bool PaysOwed(int key);
   // True when the press is half of the source's repeat of a key still down
   // (a release and a press with one stamp, unmarked): its release is held,
   // or was dropped by the bounds, and the pair is nothing.
   bool DropsRepeat(const QObject* target, const QKeyEvent& press);
   void NoteDroppedRelease(const QKeyEvent& release, std::uint32_t madeAt);
   void Send(QObject* target, QEvent& event);
   // A touch given back that no widget took: the mouse event Qt makes of
   // it, given back the same way.
   void SynthesizeMouse(QObject* target, const QEvent& touch);
   // Takes in everything the window system has made until now.
   void TakeAllMade();
   // Processes events as a poll does, the depth counted and a modal loop
   // inside noticed.
   template <typename Run>
   void AsPoll(Run&& run);

   int m_depth = 0;
   // A nested event loop runs inside the poll (it blocked for events, which
   // the poll itself never does): its input is not held.
   bool m_nestedLoop = false;
   bool m_scheduled = false;
   // A poll ended: what the window system made meanwhile is taken in.
   bool m_takeIn = false;
   // Taken in for the held input now being given back: what comes later was
   // made after all of it, and the loop holds it in order as it comes.
   bool m_takenIn = false;
   const QEvent* m_givingBack = nullptr;
   const QObject* m_givingBackTo = nullptr;
   std::deque<Held> m_held;
   // Held presses per key.
   std::vector<std::pair<int, int>> m_pressesHeld;
   // A release to drop, owed for the last press of its key (folded into a
   // turn or dropped), with where that press went.
   struct Owed
   {
      int key = 0;
      const QObject* target = nullptr; // compared only: it may have gone
   };
   std::vector<Owed> m_releasesToDrop;
   std::function<void(int key)> m_releaseLost;
   // The last release of a key from the window system that the bounds
   // dropped: a press with its stamp is that release's repeat, when the key
   // was held long enough to repeat.
   struct DroppedRelease
   {
      int key = 0;
      unsigned long stamp = 0; // the window system's
      std::uint32_t madeAt = 0;
   };
   std::vector<DroppedRelease> m_droppedReleases;
   // When each key was last pressed (not a repeat): a release and a press
   // with one stamp are its repeat only after a hold its source repeats.
   std::vector<std::pair<int, std::uint32_t>> m_pressedAt;
   bool HeldToRepeat(int key, std::uint32_t releasedAt) const;
   // The touch point Qt's tap follows, as Qt picks it: the first of a
   // touch's begin.
   int m_tapPoint = -1;
   WaitNotice m_notice;
};

} // namespace tarvo
