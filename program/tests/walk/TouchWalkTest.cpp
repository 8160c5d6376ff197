// A pilot's touches as the X server stamps them, on the walk's own Xvfb
// without a window manager:
// - a tap made while the display's thread is busy stays a tap: the thread
//   is held from the press until its long-press timer is overdue, and the
//   tap still does what a tap does;
// - a finger held down is a long press, also when the thread is held past
//   the release;
// - a swipe made while the thread is held is as fast as the finger was;
// - a double tap on a row of a dialog list opens what one tap opens, and
//   the second tap does nothing in what opened, at each screen size;
// - a finger down when a dialog or a caution opens over it is no long
//   press: the touch ends where the window lost the pointer;
// - a finger whose touch a page switch ended, lifted on a caution that took
//   the pointer meanwhile, leaves the next tap acting.
// What a touch did is read from the display (the dialog it opened, the
// panel it moved to); how long it took, from the stamps the display got.

#include "program/tests/walk/PilotWalk.h"

#include "app/base/EventTime.h"
#include "dialogs/base/DialogMenuBase.h"
#include "panel/AbstractPanel.h"
#include "panel/PanelRole.h"
#include "ui/menu/TreeMenu.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleHints>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace walktest;

// The stamps of the main window's last press and release, and the titles of
// the dialogs shown, as the display gets them.
class TouchLog final : public QObject
{
public:
   static bool IsMainWindow(const QWindow* window)
   {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::any_of(windows.begin(), windows.end(), [window](const QWidget* w) {
         return w->windowHandle() == window && qobject_cast<const panel::MainPanel*>(w) != nullptr;
      });
   }

   bool eventFilter(QObject* watched, QEvent* e) override
   {
      // As the window system hands them to the main window's window (a
      // press or release held by a wait is seen here as it arrives).
      if (e->spontaneous() && watched->isWindowType() && e->type() == QEvent::MouseButtonPress) {
         taps.push_back(static_cast<QMouseEvent*>(e)->timestamp());
      }
      if (e->spontaneous() && watched->isWindowType() && IsMainWindow(static_cast<QWindow*>(watched))) {
         if (e->type() == QEvent::MouseButtonPress) {
            press = static_cast<QMouseEvent*>(e)->timestamp();
            ++presses;
         } else if (e->type() == QEvent::MouseButtonRelease) {
            release = static_cast<QMouseEvent*>(e)->timestamp();
            ++releases;
         }
      }
      if (e->type() == QEvent::Show) {
         if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            shown.push_back(dialog->windowTitle());
            if (onShow) {
               std::exchange(onShow, nullptr)();
            }
         }
      }
      return false;
   }

   std::atomic<unsigned long> press{0};
   std::atomic<unsigned long> release{0};
   std::atomic<int> presses{0};
   std::atomic<int> releases{0};
   std::vector<QString> shown;   // the display's thread only
   std::vector<unsigned long> taps; // every window's presses; the display's thread only
   std::function<void()> onShow; // once, at the next dialog shown
};

class TouchWalk : public PilotWalk
{
protected:
   void SetUp() override
   {
      PilotWalk::SetUp();
      if (IsSkipped()) {
         return;
      }
      // The test's own thread is the display's. The style (a row acts on
      // one tap) is the program's; the gate is on the walk's input road.
      style.Begin(&log);
   }
   // Each case ends with the display quiet: a dialog left open would hold
   // the display's thread in its loop.
   void TearDown() override { style.End(); }

   // The display's thread, held in a call of its own from when it is asked
   // until let go and its long-press timer is overdue: what the hand does
   // meanwhile waits in the X connection, as it does behind a slow frame or
   // a bus wait.
   class Hold
   {
   public:
      // Not yet asked: the display's thread asks for it through Starter().
      enum LaterTag
      {
         Later
      };
      explicit Hold(LaterTag) : m_state(std::make_shared<State>()) {}
      Hold() : m_state(std::make_shared<State>())
      {
         Queue(m_state);
         EXPECT_TRUE(Poll([this] { return m_state->held.load(); })) << "the display's thread was never held";
      }
      bool IsHeld() const { return m_state->held; }
      // Queues the hold, from any thread, also after this is gone.
      std::function<void()> Starter() const
      {
         return [state = m_state] { Queue(state); };
      }

   private:
      struct State;

   public:
      static void Queue(const std::shared_ptr<State>& held)
      {
         QMetaObject::invokeMethod(
            qApp,
            [state = held] {
               state->held = true;
               for (;;) {
                  const int left = Window().GetLongPressTimer().remainingTime();
                  if (left <= 0) { // overdue, or it has fired already
                     state->overdue = true;
                  }
                  if (state->let && left <= 0) {
                     break;
                  }
                  std::this_thread::yield();
               }
               state->done = true;
            },
            Qt::QueuedConnection);
      }
      ~Hold() { Let(); }
      Hold(const Hold&) = delete;
      Hold& operator=(const Hold&) = delete;

      // Waits until the display's own timer says a long press is due.
      bool WaitOverdue()
      {
         return Poll([this] { return m_state->overdue.load(); });
      }
      void Let()
      {
         m_state->let = true;
         EXPECT_TRUE(Poll([this] { return m_state->done.load(); }));
      }

   private:
      struct State
      {
         std::atomic<bool> held{false};
         std::atomic<bool> overdue{false};
         std::atomic<bool> let{false};
         std::atomic<bool> done{false};
      };
      std::shared_ptr<State> m_state;
   };

   // A finger down at a screen point, returned once the display has taken
   // the press in (its long-press timer runs).
   void PressAndWait(const QPoint& at)
   {
      const int before = log.presses;
      W().x->Press(at.x(), at.y());
      ASSERT_TRUE(Poll([this, before] { return log.presses > before; })) << "the press never reached the window";
   }

   // How long the last touch of the main window lasted by its stamps, once
   // its release has been handled.
   std::uint32_t TouchMs(int releasesBefore)
   {
      EXPECT_TRUE(Poll([this, releasesBefore] { return log.releases.load() > releasesBefore; }));
      return core::EventMs(log.press.load(), log.release.load());
   }

   // A point of a named item of the active panel in screen coordinates, at
   // the fraction (fx, fy) of its size; (-1, -1) when not shown.
   static QPoint ItemPoint(const QString& name, double fx, double fy)
   {
      return Gui([&] {
         panel::AbstractPanel* active = Window().GetActivePanel();
         panel::AbstractItem* item = active != nullptr ? active->FindItem(name) : nullptr;
         if (item == nullptr || !item->IsVisible()) {
            return QPoint(-1, -1);
         }
         const QPoint inItem(static_cast<int>(item->GetWidth() * fx), static_cast<int>(item->GetHeight() * fy));
         return Window().mapToGlobal(active->MapToScreen(item->GetGeometry().topLeft() + inItem, item));
      });
   }

   static bool BugEditorUp() { return EditorUp(); }
   static bool InformationUp() { return MenuDialog() != nullptr && Editor() == nullptr; }

   // The modern panel, with the altitude box's upper half: a tap there
   // shows the altitude information, a long press edits the altitude bug.
   QPoint OnModernAltitude()
   {
      Gui([] { Window().ActivatePanel(panel::Role::ModernAhrs); });
      QPoint at(-1, -1);
      EXPECT_TRUE(Poll([&at] {
         at = ItemPoint(QStringLiteral("modern altitude"), 0.5, 0.25);
         return at.x() >= 0;
      })) << "no altitude box on the modern panel";
      return at;
   }

   TouchLog log;
   TapStyle style;
};

// A tap made while the display's thread is held from the press until the
// long-press timer is overdue: the release was stamped in time, so the tap
// shows the altitude information and nothing edits the bug. The hand's
// release can come late on a loaded machine; each touch is judged by its
// stamps, and a tap must have been made at least once.
TEST_F(TouchWalk, ATapStaysATapWhileTheDisplayIsBusy)
{
   Pilot([this] {
      UseSize(ScreenSizes[0]);
      const QPoint at = OnModernAltitude();
      ASSERT_GE(at.x(), 0);
      bool tapped = false;
      for (int attempt = 0; attempt < 5 && !tapped; ++attempt) {
         Quiet();
         const int releases = log.releases;
         PressAndWait(at);
         {
            Hold hold;
            W().x->Release();
            ASSERT_TRUE(hold.WaitOverdue());
         }
         ASSERT_TRUE(WaitFor([] { return InformationUp() || BugEditorUp(); })) << "the touch did nothing";
         // The release was made before the thread was let go: a long press
         // judged without it (its editor then blocks the window) is wrong.
         ASSERT_GT(log.releases.load(), releases) << "a long press was judged while the release waited";
         const std::uint32_t ms = TouchMs(releases);
         if (ms < 450) {
            tapped = true;
            EXPECT_TRUE(Gui(InformationUp)) << "a tap of " << ms << " ms became a long press";
         } else {
            EXPECT_TRUE(Gui(BugEditorUp)) << "a touch of " << ms << " ms was no long press";
         }
      }
      EXPECT_TRUE(tapped) << "the hand never made a short tap";
      Quiet();
   });
}

// A finger held until the display says so is a long press: the bug editor,
// also when the thread is held past the release. There the release is
// judged by its stamps: lifted the moment the display's timer is due, a
// finger may be a millisecond short of the time by the server's clock, and
// then it is a tap; a long press must have been made at least once.
TEST_F(TouchWalk, AFingerHeldDownIsALongPress)
{
   Pilot([this] {
      UseSize(ScreenSizes[0]);
      const QPoint at = OnModernAltitude();
      ASSERT_GE(at.x(), 0);
      for (const bool heldPastRelease : {false, true}) {
         SCOPED_TRACE(heldPastRelease);
         Quiet();
         PressAndWait(at);
         if (heldPastRelease) {
            // The timer is overdue while the thread is held: the finger has
            // been down as long as a long press when it is lifted.
            bool longPressed = false;
            for (int attempt = 0; attempt < 5 && !longPressed; ++attempt) {
               if (attempt > 0) {
                  Quiet();
                  PressAndWait(at);
               }
               const int releases = log.releases;
               {
                  Hold hold;
                  ASSERT_TRUE(hold.WaitOverdue());
                  W().x->Release();
               }
               const std::uint32_t ms = TouchMs(releases);
               ASSERT_TRUE(WaitFor([] { return InformationUp() || BugEditorUp(); })) << "the touch did nothing";
               if (ms >= 450) {
                  longPressed = true;
                  EXPECT_TRUE(Gui(BugEditorUp)) << "a touch of " << ms << " ms was no long press";
               } else {
                  EXPECT_TRUE(Gui(InformationUp)) << "a tap of " << ms << " ms became a long press";
               }
            }
            EXPECT_TRUE(longPressed) << "the hand was never held past the long-press time";
         } else {
            // The editor opens while the finger is down (the release then
            // goes to the main window under it, which the editor blocks).
            ASSERT_TRUE(WaitFor(BugEditorUp)) << "no long press while the finger was down";
            W().x->Release();
         }
         ASSERT_TRUE(WaitFor(BugEditorUp));
         EXPECT_FALSE(Gui(InformationUp)) << "the long press also tapped";
      }
      Quiet();
   });
}

// A finger on the altitude box when a dialog opens over the main window, or
// a caution: the main window no longer gets the pointer, the touch ends
// there, and however long the finger stays no long press edits the bug.
TEST_F(TouchWalk, AFingerDownWhenADialogOrACautionOpensIsNoLongPress)
{
   Pilot([this] {
      UseSize(ScreenSizes[0]);
      const QPoint at = OnModernAltitude();
      ASSERT_GE(at.x(), 0);
      for (const bool caution : {false, true}) {
         SCOPED_TRACE(caution ? "caution" : "dialog");
         Quiet();
         PressAndWait(at);
         if (caution) {
            Post(106, Category::Caution);
            ASSERT_TRUE(WaitFor(PopupUp));
         } else {
            Gui([] { QTimer::singleShot(0, [] { dialog::Registry::Get().Run(dialog::Id::Settings, &Window()); }); });
            ASSERT_TRUE(WaitFor([] { return MenuDialog() != nullptr; }));
         }
         // The main window's long-press timer stops with the touch; before,
         // it ran on and its end was taken for a long press.
         EXPECT_TRUE(WaitFor([] { return !Window().GetLongPressTimer().isActive(); }));
         Gui([] {});
         EXPECT_FALSE(Gui(BugEditorUp)) << "a finger the window lost became a long press";
         W().x->Release();
         Gui([] {});
         EXPECT_FALSE(Gui(BugEditorUp));
      }
      Quiet();
   });
}

// A swipe across the screen while the display's thread is held from its
// press to past the long-press time: by the stamps the finger was fast, so
// the panel moves (and nothing takes it for a long press).
TEST_F(TouchWalk, ASwipeWhileTheDisplayIsBusyKeepsTheFingersSpeed)
{
   Pilot([this] {
      UseSize(ScreenSizes[0]);
      Gui([] {
         W().model->GetLayout().screenSwipe = 1;
         Window().ActivatePanel(panel::Role::Classic);
      });
      bool swiped = false;
      for (int attempt = 0; attempt < 5 && !swiped; ++attempt) {
         Quiet();
         const panel::Role before = Gui([] { return Window().GetPanels().GetCurrentRole(); });
         const QPoint from = Gui(
            [] { return Window().mapToGlobal(QPoint(Window().width() - 100, Window().height() / 2)); });
         const int releases = log.releases;
         PressAndWait(from);
         {
            Hold hold;
            W().x->Move(from.x() - 300, from.y());
            W().x->Move(from.x() - 600, from.y());
            W().x->Release();
            ASSERT_TRUE(hold.WaitOverdue());
         }
         const std::uint32_t ms = TouchMs(releases);
         if (ms <= 1000) { // at least 0.6 px/ms
            swiped = true;
            EXPECT_TRUE(WaitFor([before] { return Window().GetPanels().GetCurrentRole() != before; }))
               << "a swipe of 600 px in " << ms << " ms did not move the panel";
         }
      }
      EXPECT_TRUE(swiped) << "the hand never made a fast swipe";
      Quiet();
   });
}

// A finger on the altitude box when the page switches under it (its touch
// ends there, its release is to do nothing), and a caution before it lifts:
// the caution takes the pointer, and the X server hands it the release.
// Acknowledged, the next tap on the box shows its information: the dropped
// touch went with its release.
TEST_F(TouchWalk, AFingerLiftedOnACautionThatTookThePointerLeavesTheNextTapActing)
{
   Pilot([this] {
      UseSize(ScreenSizes[0]);
      const QPoint at = OnModernAltitude();
      ASSERT_GE(at.x(), 0);
      Quiet();
      PressAndWait(at);
      const auto pressed = std::chrono::steady_clock::now();
      Gui([] { Window().MovePanel(1); });
      ASSERT_TRUE(WaitFor([] { return !Window().GetLongPressTimer().isActive(); })) << "the touch went on";
      Post(107, Category::Caution);
      ASSERT_TRUE(WaitFor(PopupHasKeys));
      const int onMain = log.releases;
      const int released = W().presses->releases;
      W().x->Release();
      ASSERT_TRUE(Poll([released] { return W().presses->releases > released; })) << "the release never came";
      Gui([] {});
      EXPECT_EQ(log.releases.load(), onMain) << "the release went to the main window, not the caution";
      EXPECT_TRUE(Gui(PopupUp)) << "the release acknowledged the caution";
      Key(XK_Return);
      ASSERT_TRUE(WaitFor(PopupGone));
      const QPoint again = OnModernAltitude();
      ASSERT_GE(again.x(), 0);
      // Past the double-click time: no second tap of the first.
      const auto interval = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
      Poll([pressed, interval] { return std::chrono::steady_clock::now() - pressed > 2 * interval; });
      TapAndWait(again);
      EXPECT_TRUE(WaitFor(InformationUp)) << "the next tap was dropped";
      Quiet();
   });
}

// A double tap on "Units" in the settings opens the units, and the second
// tap does nothing in them, at each screen size. The second tap comes the
// moment the units are on the X screen, before the display has drawn them:
// the display's thread is held from when it shows them (the hold is queued
// from their show) until the tap has been made. A round whose taps the X
// server stamped farther apart than the double-click time (a loaded
// machine) was no double tap: its second tap rightly acts, and the round is
// made again.
TEST_F(TouchWalk, ADoubleTapOnASettingsRowOpensItOnce)
{
   const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
   Pilot([this, interval] {
      for (const QSize& size : ScreenSizes) {
         SCOPED_TRACE(size.width());
         UseSize(size);
         bool doubleTapped = false;
         for (int round = 0; round < 8 && !doubleTapped; ++round) {
            OpenSettings();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            QWidget* settings = Gui(TopModal);
            const QPoint at = RowPoint(QStringLiteral("Units"));
            ASSERT_GE(at.x(), 0) << "no Units row";
            auto hold = std::make_unique<Hold>(Hold::Later);
            Gui([this, start = hold->Starter()] {
               log.shown.clear();
               log.taps.clear();
               log.onShow = start;
            });
            W().x->Tap(at.x(), at.y());
            ASSERT_TRUE(Poll([&hold] { return hold->IsHeld(); })) << "the first tap opened nothing";
            W().x->Tap(at.x(), at.y());
            hold.reset(); // lets the display go
            ASSERT_TRUE(WaitFor([settings] { return TopModal() != nullptr && TopModal() != settings; }));
            ASSERT_TRUE(WaitFor([this] { return log.taps.size() >= 2; })) << "a tap never reached the display";
            const std::vector<unsigned long> taps = Gui([this] { return log.taps; });
            const std::uint32_t apart = core::EventMs(taps[0], taps[1]);
            if (static_cast<int>(apart) > interval) {
               Quiet();
               ASSERT_FALSE(testing::Test::HasFatalFailure());
               continue;
            }
            doubleTapped = true;
            QWidget* units = Gui(TopModal);
            EXPECT_EQ(Gui([] { return MenuDialogRow(); }), 0) << "taps " << apart << " ms apart";
            // The keys come after both taps: they reach the units (and only a
            // second tap that did something in them would keep the keys away).
            Key(XK_Down);
            EXPECT_TRUE(WaitFor([] { return MenuDialogRow() == 1; })) << "the units have not the keys";
            EXPECT_EQ(Gui(TopModal), units) << "the second tap, " << apart << " ms later, opened a row of the units";
            const std::vector<QString> shown = Gui([this] { return log.shown; });
            EXPECT_EQ(shown.size(), 1u) << "dialogs shown: " << shown.size();
            if (!shown.empty()) {
               EXPECT_EQ(Gui([units] { return units->windowTitle(); }), shown[0]);
            }
            Quiet(); // also after a failure: an open dialog would hold the display
         }
         EXPECT_TRUE(doubleTapped) << "no round's taps came within " << interval << " ms of each other";
      }
   });
}

} // namespace
