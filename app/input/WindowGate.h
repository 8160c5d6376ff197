#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace core {

// Input lands on what the pilot saw when he made it. A key or a touch made
// before a window showed (a dialog, the message pop-up, an alarm) is not
// taken by that window and does not act under it either: it is dropped,
// its release and moves with it. The gate goes by the times the input was
// made, not by when it is delivered: a tap made after a window showed acts
// on it, also when it comes after a wait; input made in the millisecond a
// window showed was made before it. The second tap of a double tap belongs
// to the window the first one hit: it does nothing in a window that showed
// after the first tap's press, wherever it lands there; on what changed
// where the first tap was (a page switched, a window closed and gone that
// uncovered another) it does nothing near the first, and a tap far from it
// is the pilot's next input. A finger down when what it is on changes ends
// there. What changes under the finger inside a window (a page or icon set
// switched, a slide-in menu opened or closed, a window closed uncovering
// another) counts as a window shown then.
//
// A press and its release are one input: a release (and a move with the
// button or finger down) whose press was dropped, or did not reach that
// window, is dropped too, whichever window it goes to (a pop-up that took
// the pointer meanwhile). A key still down when a window that takes keys
// shows is withdrawn: the key handler forgets it, and its release does
// nothing. A key pressed again before its release is its source's repeat,
// not a new press, unless the window its press went to hid or was blocked
// by a modal dialog since: Qt delivers no key there, so its release may
// have been lost, and the press is the pilot's next.
//
// The input road (core::InputRoad) tells it of every window's show and
// hide, and asks it of every input event as it first reaches a window or
// the application.
class WindowGate
{
public:
   // A top-level window's Show, Hide and WindowBlocked. A window that hides
   // uncovers the windows under it: to what was made before, they are new.
   // A window that stood over a wait (its notice) and hides gives coveredSince,
   // when it showed: input made until then, held through the wait, saw what
   // lay under it, which is not new to that input.
   void Note(QObject* watched, const QEvent& event, std::optional<std::uint32_t> coveredSince = std::nullopt);
   // What the window shows changed under the finger, all of it or the area
   // given (window coordinates): new to what was made before. True when a
   // finger (or button) was down there: its touch ended, the window is to be
   // told (its moves and release are dropped).
   bool NoteChanged(QWindow* window, const QRect& area = QRect());
   // True when the event, made at madeAt (monotonic ms), is dropped; target
   // is the window (or, for keys posted to the application, the object) it
   // goes to.
   bool Drops(QObject* target, const QEvent& event, std::uint32_t madeAt);
   // Told of a key withdrawn (down when a window showed).
   void SetWithdraw(std::function<void(int key)> withdraw) { m_withdraw = std::move(withdraw); }
   // Told of a key's release that went on, now known as half of its
   // source's repeat (its press came after it with its stamp): true when
   // nothing came of that release yet, and the key is held on.
   void SetHeldOn(std::function<bool(int key)> heldOn) { m_heldOn = std::move(heldOn); }
   // The key's release is lost on its way (held for a window that has
   // gone): the key is forgotten and withdrawn, so no long press comes of it.
   void LoseRelease(int key);
   // True when input made at madeAt was made before the window last showed
   // (in its millisecond too); false for a window whose showing is unknown.
   bool MadeBeforeShowing(const QWindow* window, std::uint32_t madeAt) const;

private:
   struct Shown
   {
      QPointer<QWindow> window;
      std::uint32_t at = 0;
      QRect area;          // empty: the whole window
      bool opened = false; // the window showed then (not what it shows changed)
      // It may be what the last tap opened: it showed for the first time,
      // with no key made between that tap and its showing.
      bool byTap = false;
      // New only to input made after this (what a wait's notice uncovered).
      std::optional<std::uint32_t> since;
   };

   // The entry is new to input made at madeAt.
   static bool NewTo(const Shown& shown, std::uint32_t madeAt);

   // Shown after madeAt where pos (window coordinates) lies.
   bool ShownAfter(const QWindow* window, std::uint32_t madeAt, const QPointF& pos) const;
   // The window showed for the first time after madeAt, the last tap's
   // press, and no key came between.
   bool OpenedByTap(const QWindow* window, std::uint32_t madeAt) const;
   bool AnyShownAfter(std::uint32_t madeAt) const;
   bool DropsKey(QObject* target, const QEvent& event, std::uint32_t madeAt);
   bool DropsPointer(QWindow* window, const QEvent& event, std::uint32_t madeAt);

   struct Down
   {
      int key = 0;
      std::uint32_t madeAt = 0;
      // The window its press went to; none for a key posted to the
      // application, whose release always comes.
      QPointer<QWindow> window;
      bool toWindow = false;
      // That window hid or a modal dialog blocked it since: Qt delivers no
      // key there, so the release may never come.
      bool mayBeLost = false;
   };

   // A key's last release from the window system: a press of that key with
   // its stamp is X's repeat (a release and a press made in one
   // millisecond), also when it comes after the release went on.
   struct Released
   {
      int key = 0;
      std::uint32_t pressedAt = 0; // its press's
      unsigned long stamp = 0;     // the window system's
      std::uint32_t releasedAt = 0;
   };

   // The window hid or is blocked: the releases of keys pressed in it may
   // never come.
   void LoseReleases(const QWindow* window);
   // The key is down (or withdrawn) and its next press is its source's
   // repeat, not the pilot's.
   static bool StillHeld(const Down& down) { return !down.mayBeLost && (!down.toWindow || down.window != nullptr); }

   // Keys down made before the window (or its area) showed at `at`:
   // withdrawn.
   void Withdraw(const QWindow* window, std::uint32_t at, const QRect& area, bool opened);
   // The window counts as shown at `at`.
   void Shows(QWindow* window, std::uint32_t at, const QRect& area = QRect(), bool opened = false,
              std::optional<std::uint32_t> since = std::nullopt);
   // The area of the window (empty: all of it) changed at `at`.
   void Changes(QWindow* window, std::uint32_t at, const QRect& area,
                std::optional<std::uint32_t> since = std::nullopt);

   static constexpr long MaxAreas = 16; // changed parts kept per window
   std::vector<Shown> m_shown;
   // A press was dropped and its finger (or button) is still down: its
   // moves and release are dropped wherever they go.
   bool m_dropping = false;
   bool m_droppingTouch = false;    // that press is a finger's touch
   std::vector<Down> m_droppedKeys; // withdrawn or dropped: their releases are dropped
   std::vector<Down> m_keysDown;    // presses that passed, not yet released
   std::vector<Released> m_released;
   QPointer<QWindow> m_mouseWindow; // took the button's press now down
   // Took the touches now going on: each finger's window gets the rest of
   // its touch (two fingers on two windows).
   std::vector<QPointer<QWindow>> m_touchWindows;
   // Windows that have shown: one shown again (the message pop-up with its
   // next message) is nothing the last tap opened.
   std::vector<QPointer<QWindow>> m_everShown;
   bool m_keySincePress = false; // a key passed since the last press
   std::function<void(int key)> m_withdraw;
   std::function<bool(int key)> m_heldOn;
   // The last press that passed; its window may be gone since (a list its
   // tap closed), and what that uncovered is new to the second tap.
   bool m_pressed = false;
   QPointer<QWindow> m_lastPressWindow;
   std::uint32_t m_lastPressAt = 0;
   QPointF m_lastPressPos;
   QPoint m_lastPressGlobal; // on the screen
};

} // namespace core
