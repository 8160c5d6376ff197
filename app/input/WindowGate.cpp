#include "app/input/WindowGate.h"

#include "app/input/InputStamp.h"
#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace core {

namespace {

bool Before(std::uint32_t a, std::uint32_t b) noexcept
{
   return static_cast<std::int32_t>(a - b) < 0;
}

// Input made in the millisecond a window showed or changed was made before
// it: nobody aims at what has not been shown yet, and a double tap's first
// press (all of a tap the hand makes at once) and the change it makes often
// share a stamp.
bool MadeBefore(std::uint32_t madeAt, std::uint32_t shownAt) noexcept
{
   return !Before(shownAt, madeAt);
}

bool IsPress(QEvent::Type type) noexcept
{
   return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::TouchBegin
       || type == QEvent::Wheel;
}

// The rest of a press: the finger or the button still down, or lifted.
bool Follows(const QEvent& event)
{
   switch (event.type()) {
   case QEvent::TouchUpdate:
   case QEvent::TouchEnd:
   case QEvent::TouchCancel:
   case QEvent::MouseButtonRelease: return true;
   case QEvent::MouseMove: return static_cast<const QMouseEvent&>(event).buttons() != Qt::NoButton;
   default: return false;
   }
}

// A press with nothing else down: whatever was down before has been lifted,
// also where its release reached none of the display's windows.
bool StartsAnew(const QEvent& event)
{
   if (event.type() == QEvent::TouchBegin) {
      return true;
   }
   if (event.type() != QEvent::MouseButtonPress) {
      return false;
   }
   const auto& mouse = static_cast<const QMouseEvent&>(event);
   return mouse.buttons() == mouse.button();
}

// The last event of a touch: the finger lifted, no button left down.
bool Ends(const QEvent& event)
{
   if (event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel) {
      return true;
   }
   return event.type() == QEvent::MouseButtonRelease
       && static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton;
}

// The on-screen keyboard (and a window an open dialog blocks) takes no
// keys: its showing does not stand between the pilot and what he worked.
bool TakesKeys(const QWindow* window)
{
   return !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Where a press landed in its window.
QPointF PositionOf(const QEvent& event)
{
   switch (event.type()) {
   case QEvent::MouseButtonPress:
   case QEvent::MouseButtonDblClick: return static_cast<const QMouseEvent&>(event).windowPos();
   case QEvent::TouchBegin: {
      const auto& touch = static_cast<const QTouchEvent&>(event);
      return touch.touchPoints().isEmpty() ? QPointF() : touch.touchPoints().first().pos();
   }
   case QEvent::Wheel: return static_cast<const QWheelEvent&>(event).position();
   default: return {};
   }
}

} // namespace

void WindowGate::Note(QObject* watched, const QEvent& event, std::optional<std::uint32_t> coveredSince)
{
   if (!watched->isWindowType()) {
      return;
   }
   auto* window = static_cast<QWindow*>(watched);
   if (event.type() == QEvent::WindowBlocked) {
      LoseReleases(window);
      return;
   }
   std::erase_if(m_shown, [window](const Shown& s) { return s.window == nullptr || s.window == window; });
   const std::uint32_t now = common::GetTime();
   if (event.type() == QEvent::Show) {
      std::erase_if(m_everShown, [](const QPointer<QWindow>& w) { return w == nullptr; });
      const bool again = std::find(m_everShown.begin(), m_everShown.end(), window) != m_everShown.end();
      if (!again) {
         m_everShown.emplace_back(window);
      }
      Shows(window, now, QRect(), true);
      m_shown.back().byTap = !again && !m_keySincePress;
      return;
   }
   if (event.type() != QEvent::Hide) {
      return;
   }
   LoseReleases(window);
   if (TakesKeys(window) && window->type() != Qt::ToolTip) {
      if (!m_keysDown.empty()) {
         TARVO_LOG(app, "{} \"{}\" hid with keys down", window->objectName().toStdString(),
                   window->title().toStdString());
      }
      // What it covered of each window under it is new there; the rest of
      // that window stays what the pilot saw.
      const QRect covered = window->geometry();
      for (QWindow* under : QGuiApplication::topLevelWindows()) {
         if (under != window && under->isVisible() && under->type() != Qt::ToolTip) {
            const QRect whole(QPoint(), under->size());
            const QRect area = QRect(under->mapFromGlobal(covered.topLeft()), covered.size()) & whole;
            if (!area.isEmpty()) {
               Changes(under, now, area == whole ? QRect() : area, coveredSince);
            }
         }
      }
   }
}

bool WindowGate::NoteChanged(QWindow* window, const QRect& area)
{
   if (window == nullptr) {
      return false;
   }
   Changes(window, common::GetTime(), area);
   // A finger or button down where it changed: the touch ends here, and its
   // moves and release do nothing on what showed under it.
   const bool under = m_lastPressWindow == window && (area.isEmpty() || area.contains(m_lastPressPos.toPoint()));
   const auto touched = std::find(m_touchWindows.begin(), m_touchWindows.end(), window);
   if (!under || (touched == m_touchWindows.end() && m_mouseWindow != window)) {
      return false;
   }
   TARVO_LOG(app, "A touch down when what it was on changed is ended");
   if (touched != m_touchWindows.end()) {
      m_touchWindows.erase(touched);
   }
   m_mouseWindow = nullptr;
   m_dropping = true;
   m_droppingTouch = false; // with the button Qt made of it
   return true;
}

void WindowGate::Changes(QWindow* window, std::uint32_t at, const QRect& area, std::optional<std::uint32_t> since)
{
   if (area.isEmpty() && !since) {
      // All it shows is new; when it showed stays known (a second tap there
      // does nothing wherever it lands).
      std::erase_if(m_shown,
                    [window](const Shown& s) { return s.window == nullptr || (s.window == window && !s.opened); });
   } else if (std::count_if(m_shown.begin(), m_shown.end(), [window](const Shown& s) { return s.window == window; })
              >= MaxAreas) {
      // The oldest part that changed (or change new to part of the input)
      // goes; a later change covers most.
      const auto oldest = std::find_if(m_shown.begin(), m_shown.end(), [window](const Shown& s) {
         return s.window == window && (!s.area.isEmpty() || s.since);
      });
      if (oldest != m_shown.end()) {
         m_shown.erase(oldest);
      }
   }
   Shows(window, at, area, false, since);
}

void WindowGate::Shows(QWindow* window, std::uint32_t at, const QRect& area, bool opened,
                       std::optional<std::uint32_t> since)
{
   m_shown.push_back({window, at, area, opened, false, since});
   if (TakesKeys(window)) {
      Withdraw(window, at, area, opened);
   }
}

void WindowGate::Withdraw(const QWindow* window, std::uint32_t at, const QRect& area, bool opened)
{
   std::erase_if(m_keysDown, [&](const Down& down) {
      if (!MadeBefore(down.madeAt, at)) {
         return false;
      }
      // Which window and what of it, so that a key lost on a busy display
      // can be traced to what showed.
      TARVO_LOG(app, "Key {:x} down when a window showed is withdrawn ({} \"{}\" {}{})", down.key,
                window != nullptr ? window->objectName().toStdString() : std::string(),
                window != nullptr ? window->title().toStdString() : std::string(), opened ? "opened" : "changed",
                area.isEmpty() ? std::string()
                               : fmt::format(" at {},{} {}x{}", area.x(), area.y(), area.width(), area.height()));
      if (std::none_of(m_droppedKeys.begin(), m_droppedKeys.end(),
                       [&down](const Down& d) { return d.key == down.key; })) {
         m_droppedKeys.push_back(down);
      }
      if (m_withdraw) {
         m_withdraw(down.key);
      }
      return true;
   });
}

void WindowGate::LoseReleases(const QWindow* window)
{
   for (std::vector<Down>* keys : {&m_keysDown, &m_droppedKeys}) {
      for (Down& down : *keys) {
         if (down.window == window) {
            down.mayBeLost = true;
         }
      }
   }
}

void WindowGate::LoseRelease(int key)
{
   const auto ofKey = [key](const Down& d) { return d.key == key; };
   const bool wasDown = std::erase_if(m_keysDown, ofKey) > 0;
   std::erase_if(m_droppedKeys, ofKey);
   if (wasDown) {
      TARVO_LOG(app, "Key {:x} is withdrawn: its release was lost with its window", key);
      if (m_withdraw) {
         m_withdraw(key);
      }
   }
}

bool WindowGate::MadeBeforeShowing(const QWindow* window, std::uint32_t madeAt) const
{
   return std::any_of(m_shown.begin(), m_shown.end(), [window, madeAt](const Shown& s) {
      return s.opened && s.window == window && MadeBefore(madeAt, s.at);
   });
}

bool WindowGate::NewTo(const Shown& shown, std::uint32_t madeAt)
{
   return MadeBefore(madeAt, shown.at) && (!shown.since || !MadeBefore(madeAt, *shown.since));
}

bool WindowGate::ShownAfter(const QWindow* window, std::uint32_t madeAt, const QPointF& pos) const
{
   return std::any_of(m_shown.begin(), m_shown.end(), [window, madeAt, &pos](const Shown& s) {
      return s.window == window && NewTo(s, madeAt) && (s.area.isEmpty() || s.area.contains(pos.toPoint()));
   });
}

bool WindowGate::OpenedByTap(const QWindow* window, std::uint32_t madeAt) const
{
   return std::any_of(m_shown.begin(), m_shown.end(), [window, madeAt](const Shown& s) {
      return s.opened && s.byTap && s.window == window && NewTo(s, madeAt);
   });
}

bool WindowGate::AnyShownAfter(std::uint32_t madeAt) const
{
   return std::any_of(m_shown.begin(), m_shown.end(), [madeAt](const Shown& s) {
      return s.window != nullptr && s.window->isVisible() && TakesKeys(s.window) && NewTo(s, madeAt);
   });
}

bool WindowGate::Drops(QObject* target, const QEvent& event, std::uint32_t madeAt)
{
   if (input_stamp::IsKey(event.type())) {
      return DropsKey(target, event, madeAt);
   }
   if (input_stamp::IsPointer(event.type()) && target->isWindowType()) {
      return DropsPointer(static_cast<QWindow*>(target), event, madeAt);
   }
   return false;
}

bool WindowGate::DropsKey(QObject* target, const QEvent& event, std::uint32_t madeAt)
{
   const auto& keyEvent = static_cast<const QKeyEvent&>(event);
   const int key = keyEvent.key();
   const auto ofKey = [key](const Down& d) { return d.key == key; };
   auto down = std::find_if(m_keysDown.begin(), m_keysDown.end(), ofKey);
   auto dropped = std::find_if(m_droppedKeys.begin(), m_droppedKeys.end(), ofKey);
   const bool toWindow = target->isWindowType();
   // The key's last release from the window system, which a press with its
   // stamp makes X's repeat of a key still held.
   const auto released = std::find_if(m_released.begin(), m_released.end(),
                                      [key](const Released& r) { return r.key == key; });
   if (event.type() == QEvent::KeyRelease) {
      if (toWindow) {
         const std::uint32_t pressedAt = down != m_keysDown.end()       ? down->madeAt
                                       : dropped != m_droppedKeys.end() ? dropped->madeAt
                                                                        : madeAt;
         const Released last{key, pressedAt, keyEvent.timestamp(), madeAt};
         if (released != m_released.end()) {
            *released = last;
         } else {
            m_released.push_back(last);
         }
      }
      if (dropped != m_droppedKeys.end()) {
         m_droppedKeys.erase(dropped);
         return true;
      }
      if (down == m_keysDown.end()) {
         TARVO_LOG(app, "The release of key {:x} whose press was not seen is dropped", key);
         return true;
      }
      m_keysDown.erase(down);
      m_keySincePress = true;
      return false;
   }
   if (released != m_released.end()) {
      const Released last = *released;
      m_released.erase(released);
      if (toWindow && last.stamp == keyEvent.timestamp()
          && input_stamp::HeldPastRepeatDelay(last.pressedAt, last.releasedAt)) {
         // The press of X's repeat, come after its release went on (the two
         // reached the display in two reads): the key is still held. Where
         // nothing came of the release yet (the key handler waits to act on
         // a release that may be a repeat's) the key is down as before;
         // otherwise what its release did is all it does until its real
         // release.
         TARVO_DEBUG(app, "Key {:x} repeated by its source after its release went on: held until its real release",
                     key);
         if (dropped == m_droppedKeys.end() && m_heldOn && m_heldOn(key)) {
            m_keysDown.push_back({key, last.pressedAt, static_cast<QWindow*>(target), true});
         } else if (dropped == m_droppedKeys.end()) {
            m_droppedKeys.push_back({key, last.pressedAt, static_cast<QWindow*>(target), true});
         }
         return true;
      }
   }
   if (down != m_keysDown.end() || dropped != m_droppedKeys.end()) {
      // Pressed again before its release: the source repeats a key held
      // (X's repeat without its release, Qt's unmarked), no new press.
      if (StillHeld(down != m_keysDown.end() ? *down : *dropped)) {
         return true;
      }
      TARVO_LOG(app, "Key {:x} pressed anew: its last press went to a window that hid or was blocked since, "
                     "and its release never came",
                key);
      if (down != m_keysDown.end()) {
         m_keysDown.erase(down);
      }
      dropped = std::find_if(m_droppedKeys.begin(), m_droppedKeys.end(), ofKey);
      if (dropped != m_droppedKeys.end()) {
         m_droppedKeys.erase(dropped);
      }
   }
   const Down pressed{key, madeAt, toWindow ? static_cast<QWindow*>(target) : nullptr, toWindow};
   if (!AnyShownAfter(madeAt)) {
      m_keysDown.push_back(pressed);
      m_keySincePress = true;
      return false;
   }
   TARVO_LOG(app, "A key made before a window showed is dropped");
   m_droppedKeys.push_back(pressed);
   return true;
}

bool WindowGate::DropsPointer(QWindow* window, const QEvent& event, std::uint32_t madeAt)
{
   const bool touch = event.type() == QEvent::TouchBegin || event.type() == QEvent::TouchUpdate
                   || event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel;
   std::erase_if(m_touchWindows, [](const QPointer<QWindow>& w) { return w == nullptr; });
   const auto touchedIn = std::find(m_touchWindows.begin(), m_touchWindows.end(), window);
   // Another finger's touch that passed goes on on its own window.
   const bool passedTouch = touch && touchedIn != m_touchWindows.end();
   // A dropped finger's touch has no button Qt made of it (it was taken):
   // the button Qt makes of another finger's touch that passed is that
   // finger's, and goes on where its press went.
   const bool otherFingersButton = m_droppingTouch && !touch;
   if (m_dropping && !passedTouch && !otherFingersButton) {
      // The rest of a dropped press goes with it, to whichever window it
      // goes (a pop-up that took the pointer before the finger lifted), and
      // ends with its release there.
      if (StartsAnew(event)) {
         m_dropping = false;
      } else if ((IsPress(event.type()) && event.type() != QEvent::Wheel) || Follows(event)) {
         if (Ends(event)) {
            m_dropping = false;
         }
         return true;
      }
   }
   if (!IsPress(event.type())) {
      // The rest of a press goes where the press went, or nowhere.
      if (!Follows(event)) {
         return false;
      }
      if (touch) {
         if (passedTouch && Ends(event)) {
            m_touchWindows.erase(touchedIn);
         }
         if (passedTouch || event.type() == QEvent::TouchCancel) {
            return false;
         }
      } else if (m_mouseWindow == window) {
         if (Ends(event)) {
            m_mouseWindow = nullptr;
         }
         return false;
      }
      TARVO_LOG(app, "A release or move whose press did not reach its window is dropped");
      return true;
   }
   const QPointF pos = PositionOf(event);
   const bool late = ShownAfter(window, madeAt, pos) || AnyShownAfter(madeAt);
   // The second tap of a double tap, within the double-click time of the
   // first (never on the on-screen keyboard: a key tapped right after the
   // field is typing). On a window that showed after the first press (the
   // question a tap opened under the finger) it is that, wherever it lands:
   // a finger never comes down twice on one pixel. On what changed since
   // where the first tap was (a page switched, what a closed window
   // uncovered) it is only near the first on the screen (the first tap's
   // window may be gone): a tap elsewhere is the pilot's next input.
   const QPoint global = window->mapToGlobal(pos.toPoint());
   // Near as a finger lands again: an eighth of the screen's smaller side,
   // whatever window the tap lands on (a small one under a list that
   // closed is no smaller target for the finger).
   const QRect screen = window->screen() != nullptr ? window->screen()->geometry() : window->geometry();
   const bool near = (global - m_lastPressGlobal).manhattanLength() <= std::min(screen.width(), screen.height()) / 8;
   const bool inTime = m_pressed && !Before(madeAt, m_lastPressAt)
                    && static_cast<int>(madeAt - m_lastPressAt)
                          <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
   const bool second = event.type() != QEvent::Wheel && TakesKeys(window) && inTime
                    && (OpenedByTap(window, m_lastPressAt) || (near && ShownAfter(window, m_lastPressAt, pos)));
   if (late || second) {
      TARVO_LOG(app, "A touch made at {} is dropped: {}", madeAt,
                late ? "made before its window showed" : "the second tap on what the first changed");
      if (event.type() != QEvent::Wheel && !Ends(event)) {
         m_dropping = true;
         m_droppingTouch = touch;
      }
      return true;
   }
   if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::TouchBegin) {
      m_pressed = true;
      m_lastPressWindow = window;
      m_lastPressAt = madeAt;
      m_lastPressPos = pos;
      m_lastPressGlobal = global;
      m_keySincePress = false;
   }
   if (touch) {
      if (!passedTouch) {
         m_touchWindows.emplace_back(window);
      }
   } else if (event.type() != QEvent::Wheel) {
      m_mouseWindow = window;
   }
   return false;
}

} // namespace core
