// The pilot's input on its one road, as the window system and the board's
// readers hand it over, each event stamped with the time it was made:
// - a touch or key made before a window showed is dropped, its release with
//   it, and one made after it showed acts, also when it comes after a wait;
// - the second tap of a double tap does nothing in a window the first one
//   opened;
// - input made during a wait, from every source, comes back after it in the
//   order it was made, and input made after the wait's end queues behind
//   what is held;
// - a window that stops getting the pointer is told that its touch ended;
// - a touch held by a wait comes back as the tap Qt makes of it, and what
//   the window system made during a wait is taken in at its end;
// - a release goes with its press: one whose press was dropped, went to
//   another window or was down when a window showed does nothing;
// - the window system's clock is read from it, so a first event delivered
//   late does not count as made when it came;
//
// The offscreen platform fed through Qt's window-system entry stands in for
// X and for the board's touch screen.

#include "app/input/InputRoad.h"
#include "app/GuiWait.h"
#include "app/base/ViewChange.h"
#include "app/input/InputStamp.h"
#include "app/tests/support/PollUntil.h"
#include "foundation/time/MonotonicClock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTouchDevice>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The window system's entry for a mouse event with its own stamp, as Qt's
// test library reaches it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace {

QCoreApplication& RoadApp()
{
   if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "input-road-test";
      static char* argv[] = {name, nullptr};
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      // The board's event loop: nothing but a new event wakes it.
      ::setenv("QT_NO_GLIB", "1", 1);
      new QApplication(argc, argv);
   }
   return *QCoreApplication::instance();
}

// What reached it, in order: "press", "release", "touch-cancel", or a key's
// name and direction.
class Pad final : public QWidget
{
public:
   explicit Pad(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
   {
      resize(100, 100);
   }

   std::function<void()> onRelease;

protected:
   void mousePressEvent(QMouseEvent*) override { m_log.push_back(m_name + " press"); }
   void mouseReleaseEvent(QMouseEvent*) override
   {
      m_log.push_back(m_name + " release");
      if (onRelease) {
         onRelease();
      }
   }
   bool event(QEvent* e) override
   {
      if (e->type() == QEvent::TouchCancel) {
         m_log.push_back(m_name + " touch-cancel");
         return true;
      }
      return QWidget::event(e);
   }

private:
   std::vector<std::string>& m_log;
   std::string m_name;
};

class KeyLog final : public QObject
{
public:
   explicit KeyLog(std::vector<std::string>& log) : m_log(log) {}
   bool event(QEvent* e) override
   {
      if (!core::input_stamp::IsKey(e->type())) {
         return QObject::event(e);
      }
      const auto* key = static_cast<QKeyEvent*>(e);
      const std::string name = key->key() == Qt::Key_Return ? "Return"
                             : key->key() == Qt::Key_Escape ? "Escape"
                             : key->key() == Qt::Key_Down   ? "Down"
                                                            : "Up";
      m_log.push_back(name + (e->type() == QEvent::KeyPress ? " down" : " up"));
      return true;
   }

private:
   std::vector<std::string>& m_log;
};

// What of the keys reaches a widget, by direction and stamp ("down 101000").
class KeysByStamp final : public QObject
{
public:
   bool eventFilter(QObject*, QEvent* e) override
   {
      if (core::input_stamp::IsKey(e->type())) {
         log.push_back(std::string(e->type() == QEvent::KeyPress ? "down " : "up ")
                       + std::to_string(static_cast<const QKeyEvent*>(e)->timestamp()));
      }
      return false;
   }

   std::vector<std::string> log;
};

// The window system's clock where the test stamps its events itself: the
// test's own.
void StampOnTheTestClock(common::FakeMonotonicClock& clock)
{
   core::input_stamp::SetWindowSystemClockReader([&clock] { return std::optional<std::uint32_t>(clock.Now()); });
}

class InputRoadTest : public ::testing::Test
{
protected:
   InputRoadTest() : road(nullptr, {})
   {
      RoadApp();
      road.Install();
      StampOnTheTestClock(clock);
   }
   ~InputRoadTest() override { core::input_stamp::SetWindowSystemClockReader({}); }

   static void Show(QWidget& w)
   {
      w.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
   }

   // A press or release of the window system on w, made at `at`; the clock
   // is on at least there (nothing arrives before it is made).
   void Mouse(QWidget& w, QEvent::Type type, std::uint32_t at, const QPoint& pos = QPoint(50, 50))
   {
      if (static_cast<std::int32_t>(at - clock.Now()) > 0) {
         clock.Set(at);
      }
      const bool press = type == QEvent::MouseButtonPress;
      qt_handleMouseEvent(w.windowHandle(), pos, w.mapToGlobal(pos), press ? Qt::LeftButton : Qt::NoButton,
                          Qt::LeftButton, type, Qt::NoModifier, static_cast<int>(at));
   }
   void Tap(QWidget& w, std::uint32_t at, const QPoint& pos = QPoint(50, 50))
   {
      Mouse(w, QEvent::MouseButtonPress, at, pos);
      Mouse(w, QEvent::MouseButtonRelease, at + 40, pos);
   }
   // A key of the board's readers (or the grip's), posted to the object,
   // made at `at`.
   static void PostKey(QObject* to, QEvent::Type type, int key, std::uint32_t at,
                       core::InputSource source = core::InputSource::Evdev)
   {
      QCoreApplication::postEvent(to, core::input_stamp::MakeKey(type, key, Qt::NoModifier, at, source).release());
   }
   // A press or release queued by the window system's reader, made now.
   void QueueMouse(QWidget& w, QEvent::Type type)
   {
      const bool press = type == QEvent::MouseButtonPress;
      QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
         w.windowHandle(), clock.Now(), QPointF(50, 50), w.mapToGlobal(QPoint(50, 50)),
         press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type, Qt::NoModifier, Qt::MouseEventNotSynthesized);
   }
   static void Settle()
   {
      tarvo::GuiWait& wait = tarvo::GuiWait::Get();
      for (int i = 0; i < 1000 && wait.GetHeldCount() > 0; ++i) {
         QCoreApplication::processEvents();
      }
      QCoreApplication::processEvents();
   }

   common::FakeMonotonicClock clock;
   core::InputRoad road;
   std::vector<std::string> log;
};

// Qt stamps what its test entry (and the board's touch screen) makes with a
// clock of its own: read as the window system's, and set back to the test's
// clock after.
class QtStamps
{
public:
   explicit QtStamps(common::FakeMonotonicClock& clock) : m_clock(clock)
   {
      core::input_stamp::SetWindowSystemClockReader({});
   }
   ~QtStamps() { StampOnTheTestClock(m_clock); }

private:
   common::FakeMonotonicClock& m_clock;
};

// A finger's tap, as the touch screen's reader hands it over.
void TouchTap(QWidget& w, QTouchDevice* device)
{
   QTest::touchEvent(w.windowHandle(), device, false).press(0, QPoint(50, 50), w.windowHandle()).commit(false);
   QTest::touchEvent(w.windowHandle(), device, false).release(0, QPoint(50, 50), w.windowHandle()).commit(false);
}

// Made before its window showed: dropped, press and release; made after:
// acts. The second tap of a double tap on a window the first one opened does
// nothing there.
TEST_F(InputRoadTest, ATouchActsOnlyOnAWindowThatShowedBeforeItWasMade)
{
   Pad first(log, "first");
   Show(first);
   // The window system's clock is learnt from its events: one made now.
   Tap(first, clock.Now());
   Settle();
   log.clear();
   clock.Advance(1000);
   const std::uint32_t beforeSecond = clock.Now() - 1;
   Pad second(log, "second");
   Show(second);
   Tap(second, beforeSecond);
   clock.Advance(1000);
   Tap(second, clock.Now());
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"second press", "second release"}));

   // A tap on the first window that opens a third; the second tap of the
   // double tap lands in the third.
   log.clear();
   clock.Advance(1000);
   const std::uint32_t firstTap = clock.Now();
   Tap(first, firstTap);
   Pad third(log, "third");
   Show(third);
   Tap(third, firstTap + 100);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"first press", "first release"}));
   // A tap on it after the double-click time acts.
   log.clear();
   clock.Advance(1000);
   Tap(third, clock.Now());
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"third press", "third release"}));
}

// A key made before a window showed neither reaches what has the keys nor
// acts under the window: dropped with its release. A key made after acts.
TEST_F(InputRoadTest, AKeyMadeBeforeAWindowShowedIsDroppedWithItsRelease)
{
   KeyLog keys(log);
   const std::uint32_t before = clock.Now();
   clock.Advance(10);
   Pad popup(log, "popup");
   Show(popup);
   clock.Advance(50);
   PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, before);
   PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, before + 20);
   PostKey(&keys, QEvent::KeyPress, Qt::Key_Escape, before + 30);
   PostKey(&keys, QEvent::KeyRelease, Qt::Key_Escape, before + 40);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"Escape down", "Escape up"}));
}

// During a wait: a board key made later and a tap of the window system made
// earlier come back after it in the order they were made; a key made after
// the wait's end (the release of one pressed in it) queues behind them.
TEST_F(InputRoadTest, InputFromEverySourceComesBackAfterAWaitInTheOrderItWasMade)
{
   Pad pad(log, "pad");
   Show(pad);
   KeyLog keys(log);
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   const std::uint32_t t0 = clock.Now();
   clock.Advance(100);
   bool made = false;
   QTimer::singleShot(0, [&] {
      PostKey(&keys, QEvent::KeyPress, Qt::Key_Escape, t0 + 30);
      Mouse(pad, QEvent::MouseButtonPress, t0 + 10);
      Mouse(pad, QEvent::MouseButtonRelease, t0 + 20);
      made = true;
   });
   ASSERT_TRUE(apptest::PollUntil([&] { return made && wait.GetHeldCount() >= 3; }));
   EXPECT_TRUE(log.empty()) << "input acted inside the wait";
   // Made after the wait's end, posted before the held input is given back.
   PostKey(&keys, QEvent::KeyRelease, Qt::Key_Escape, t0 + 40);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release", "Escape down", "Escape up"}));
}

// A modal window over one with a finger down: the window below is told the
// touch ended, and so is one that hides.
TEST_F(InputRoadTest, AWindowThatLosesThePointerIsToldItsTouchEnded)
{
   Pad below(log, "below");
   Show(below);
   Mouse(below, QEvent::MouseButtonPress, clock.Now());
   Pad modal(log, "modal");
   modal.setWindowModality(Qt::ApplicationModal);
   Show(modal);
   EXPECT_NE(std::find(log.begin(), log.end(), "below touch-cancel"), log.end());
   log.clear();
   modal.hide();
   EXPECT_EQ(std::count(log.begin(), log.end(), "modal touch-cancel"), 1);
}

// A touch no widget takes becomes Qt's tap of the left button: the same
// when the touch was held by a wait and given back after it.
TEST_F(InputRoadTest, AHeldTouchIsGivenBackAsTheTapQtMakesOfIt)
{
   static QTouchDevice* device = QTest::createTouchDevice();
   Pad pad(log, "pad");
   Show(pad);
   clock.Advance(1000);
   QtStamps stamps(clock);
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   for (const bool during : {false, true}) {
      log.clear();
      if (during) {
         bool made = false;
         QTimer::singleShot(0, [&] {
            TouchTap(pad, device);
            made = true;
         });
         ASSERT_TRUE(apptest::PollUntil([&] { return made; }));
         EXPECT_TRUE(log.empty()) << "the touch acted inside the wait";
         EXPECT_GT(wait.GetHeldCount(), 0u);
      } else {
         TouchTap(pad, device);
      }
      Settle();
      EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release"})) << (during ? "held" : "not held");
   }
}

// A tap the window system queued during a wait, with nothing held: the loop
// after the wait gets it at once, not when something else wakes it.
TEST_F(InputRoadTest, ATapMadeDuringAWaitActsRightAfterItWithNothingElseHeld)
{
   Pad pad(log, "pad");
   Show(pad);
   clock.Advance(1000);
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   bool made = false;
   QTimer::singleShot(0, [&] {
      QueueMouse(pad, QEvent::MouseButtonPress);
      QueueMouse(pad, QEvent::MouseButtonRelease);
      made = true;
   });
   ASSERT_TRUE(apptest::PollUntil([&] { return made; }));
   ASSERT_TRUE(log.empty());
   ASSERT_EQ(wait.GetHeldCount(), 0u) << "the wait took the tap in itself";
   QEventLoop loop;
   bool wokenByTimer = false;
   QTimer fallback;
   fallback.setSingleShot(true);
   QObject::connect(&fallback, &QTimer::timeout, [&] {
      wokenByTimer = true;
      loop.quit();
   });
   fallback.start(10000);
   pad.onRelease = [&] { loop.quit(); };
   loop.exec();
   EXPECT_FALSE(wokenByTimer) << "the tap waited for something else to wake the loop";
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release"}));
}

// Held input comes back in the order it was made, not as it arrived: a
// board key made before a tap but read after it acts first.
TEST_F(InputRoadTest, HeldInputComesBackInMadeOrderNotArrivalOrder)
{
   Pad pad(log, "pad");
   Show(pad);
   KeyLog keys(log);
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   clock.Advance(10000); // no double click with an earlier test's tap
   const std::uint32_t t0 = clock.Now();
   clock.Advance(100);
   bool made = false;
   QTimer::singleShot(0, [&] {
      Tap(pad, t0 + 20);
      PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, t0 + 10);
      PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, t0 + 15);
      made = true;
   });
   ASSERT_TRUE(apptest::PollUntil([&] { return made && wait.GetHeldCount() >= 4; }));
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"Return down", "Return up", "pad press", "pad release"}));
}

// A key down when a window showed, released after: the release does
// nothing there, and the key handler is told to forget the press. A release
// whose press was never seen does nothing either. Board and grip keys alike.
TEST_F(InputRoadTest, AKeyDownWhenAWindowShowedIsWithdrawnWithItsRelease)
{
   std::vector<int> withdrawn;
   road.SetWithdraw([&](int key) { withdrawn.push_back(key); });
   KeyLog keys(log);
   for (const core::InputSource source : {core::InputSource::Evdev, core::InputSource::Grip}) {
      log.clear();
      withdrawn.clear();
      clock.Advance(1000);
      PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, clock.Now(), source);
      Settle();
      clock.Advance(50);
      Pad popup(log, "popup");
      Show(popup);
      clock.Advance(50);
      PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, clock.Now(), source);
      PostKey(&keys, QEvent::KeyRelease, Qt::Key_Escape, clock.Now(), source);
      clock.Advance(50);
      PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, clock.Now(), source);
      PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, clock.Now() + 20, source);
      Settle();
      EXPECT_EQ(log, (std::vector<std::string>{"Return down", "Return down", "Return up"}));
      EXPECT_EQ(withdrawn, std::vector<int>{Qt::Key_Return});
   }
   road.SetWithdraw({});
}

// A finger down on one window, lifted on a window that showed meanwhile
// (Qt hands a pop-up every release): nothing there.
TEST_F(InputRoadTest, AReleaseOnAWindowThatDidNotGetItsPressDoesNothing)
{
   Pad below(log, "below");
   Show(below);
   clock.Advance(1000);
   Mouse(below, QEvent::MouseButtonPress, clock.Now());
   clock.Advance(50);
   Pad popup(log, "popup");
   Show(popup);
   clock.Advance(50);
   Mouse(popup, QEvent::MouseButtonRelease, clock.Now());
   clock.Advance(1000); // past the double-click time
   Tap(popup, clock.Now());
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"below press", "popup press", "popup release"}));
}

// What changes under the finger inside a window counts as a window shown
// then: the second tap of a double tap whose first switched the page does
// nothing there, nor does a key made before the switch; a tap after the
// double-click time acts. A window that closes uncovers the one under it
// the same way.
TEST_F(InputRoadTest, AChangeUnderTheFingerIsANewWindowToTheGate)
{
   Pad pad(log, "pad");
   Show(pad);
   KeyLog keys(log);
   clock.Advance(1000);
   pad.onRelease = [&] { core::ViewChange::Notify(&pad); };
   const std::uint32_t t = clock.Now();
   Tap(pad, t); // switches what it shows at t + 40
   PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, t + 20);
   PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, t + 60);
   Tap(pad, t + 150);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release"}));
   pad.onRelease = {};
   log.clear();
   clock.Advance(1000);
   Tap(pad, clock.Now());
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release"}));

   Pad list(log, "list");
   Show(list);
   clock.Advance(1000);
   log.clear();
   list.onRelease = [&] { list.hide(); };
   const std::uint32_t u = clock.Now();
   Tap(list, u);
   Tap(pad, u + 150);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"list press", "list release", "list touch-cancel"}));
}

// The window system's clock read from it (a stand-in for the X server's,
// `behind` the monotonic one); set back to the test's clock after.
class ServerClock
{
public:
   ServerClock(common::FakeMonotonicClock& clock, std::uint32_t behind) : m_clock(clock), m_behind(behind)
   {
      core::input_stamp::SetWindowSystemClockReader(
         [this] { return std::optional<std::uint32_t>(m_clock.Now() - m_behind); });
   }
   ~ServerClock() { StampOnTheTestClock(m_clock); }
   // The server's time of a monotonic one.
   std::uint32_t Stamp(std::uint32_t monotonic) const { return monotonic - m_behind; }
   void FallBehind(std::uint32_t ms) { m_behind += ms; }

private:
   common::FakeMonotonicClock& m_clock;
   std::uint32_t m_behind;
};

// A first event delivered late (the loop busy while a window showed) counts
// as made when the server made it: a tap made before the window showed does
// nothing there, one made after acts, however late both come. The clock is
// read again after a while: a server clock that fell behind is followed.
TEST_F(InputRoadTest, TheWindowSystemsClockIsReadSoAFirstLateEventDoesNotOpenTheGate)
{
   Pad below(log, "below");
   Show(below);
   ServerClock server(clock, 40000);
   clock.Advance(1000);
   const std::uint32_t before = clock.Now();
   clock.Advance(500);
   Pad popup(log, "popup");
   popup.show(); // no loop runs meanwhile
   const std::uint32_t after = clock.Now() + 10;
   clock.Advance(500);
   Tap(popup, server.Stamp(before));
   Settle();
   EXPECT_EQ(log, std::vector<std::string>{});
   Tap(popup, server.Stamp(after));
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"popup press", "popup release"}));

   log.clear();
   clock.Advance(core::input_stamp::ReadAgainMs);
   server.FallBehind(300);
   Pad later(log, "later");
   Show(later);
   const std::uint32_t made = clock.Now() + 50;
   clock.Advance(250);
   Tap(later, server.Stamp(made));
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"later press", "later release"}));
}

} // namespace

// A list whose choice closes it on the first tap of a double tap, and goes
// (a dialog of the caller's, gone once its loop ends): the second tap does
// nothing on the window it uncovered; a tap after the double-click time
// acts there.
TEST_F(InputRoadTest, TheSecondTapDoesNothingOnWhatAListThatClosedAndWentUncovered)
{
   Pad below(log, "below");
   Show(below);
   clock.Advance(1000);
   auto list = std::make_unique<Pad>(log, "list");
   Show(*list);
   clock.Advance(1000);
   list->onRelease = [&list] { list->hide(); };
   const std::uint32_t t = clock.Now();
   Tap(*list, t);
   list.reset();
   Tap(below, t + 150);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"list press", "list release", "list touch-cancel"}));
   log.clear();
   clock.Advance(1000);
   Tap(below, clock.Now());
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"below press", "below release"}));
}

// Input made in the millisecond of a change was made before it: a tap
// stamped as what it switched, and the second tap of a double tap whose
// first press shares its stamp with the change (a tap the hand makes at
// once).
TEST_F(InputRoadTest, InputMadeInTheMillisecondOfAChangeWasMadeBeforeIt)
{
   Pad pad(log, "pad");
   Show(pad);
   clock.Advance(1000);
   const std::uint32_t t = clock.Now();
   core::ViewChange::Notify(&pad);
   Tap(pad, t);
   Settle();
   EXPECT_EQ(log, std::vector<std::string>());
   clock.Advance(1000);
   pad.onRelease = [&] { core::ViewChange::Notify(&pad); };
   const std::uint32_t u = clock.Now();
   Mouse(pad, QEvent::MouseButtonPress, u);
   Mouse(pad, QEvent::MouseButtonRelease, u); // switches at u
   Tap(pad, u + 150);
   Settle();
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release"}));
}

// A finger down when what it is on changes (a page switched under it): the
// window is told its touch ended, so no long press comes of it, and its
// release does nothing on what showed; the next tap acts. A change elsewhere
// in the window leaves the touch as it was.
TEST_F(InputRoadTest, AFingerDownWhenWhatItIsOnChangesEndsThere)
{
   Pad pad(log, "pad");
   Show(pad);
   const std::vector<std::pair<QRect, std::vector<std::string>>> cases{
      {QRect(), {"pad press", "pad touch-cancel", "pad press", "pad release"}},
      {QRect(0, 70, 100, 30), {"pad press", "pad touch-cancel", "pad press", "pad release"}},
      {QRect(0, 0, 100, 20), {"pad press", "pad release", "pad press", "pad release"}},
   };
   for (const auto& [area, expected] : cases) {
      SCOPED_TRACE(area.y());
      log.clear();
      clock.Advance(1000);
      Mouse(pad, QEvent::MouseButtonPress, clock.Now(), QPoint(50, 80));
      clock.Advance(100);
      core::ViewChange::Notify(&pad, area);
      clock.Advance(100);
      Mouse(pad, QEvent::MouseMove, clock.Now(), QPoint(50, 85));
      Mouse(pad, QEvent::MouseButtonRelease, clock.Now(), QPoint(50, 85));
      clock.Advance(1000);
      Tap(pad, clock.Now());
      Settle();
      EXPECT_EQ(log, expected);
   }
}

// A double tap is two taps near each other on the screen. Right after a tap
// that closed a dialog, a tap far from it acts on what the dialog uncovered
// and a near one does nothing there; a window that hides between two taps
// on neighbouring rows elsewhere leaves the second acting.
TEST_F(InputRoadTest, OnlyATapNearTheFirstIsTheSecondOfADoubleTap)
{
   Pad below(log, "below");
   below.setGeometry(0, 0, 800, 600);
   Show(below);
   for (const bool far : {true, false}) {
      SCOPED_TRACE(far);
      Pad dialog(log, "dialog");
      dialog.setGeometry(100, 100, 600, 450);
      Show(dialog);
      dialog.onRelease = [&dialog] { dialog.hide(); };
      clock.Advance(1000);
      log.clear();
      const std::uint32_t t = clock.Now();
      Tap(dialog, t, QPoint(580, 20)); // its cross, at (680, 120) on the screen
      Tap(below, t + 150, far ? QPoint(150, 500) : QPoint(670, 130));
      Settle();
      std::vector<std::string> expected{"dialog press", "dialog release", "dialog touch-cancel"};
      if (far) {
         expected.insert(expected.end(), {"below press", "below release"});
      }
      EXPECT_EQ(log, expected);
   }

   Pad other(log, "other");
   other.setGeometry(600, 0, 100, 100);
   Show(other);
   clock.Advance(1000);
   log.clear();
   const std::uint32_t t = clock.Now();
   Tap(below, t, QPoint(300, 300));
   other.hide();
   Tap(below, t + 150, QPoint(300, 340));
   Settle();
   EXPECT_EQ(std::count(log.begin(), log.end(), "below release"), 2);
}

// The board's touch screen without X: Qt stamps its touches with its own
// clock. The first touch, made before a knob step and taken in only after a
// stall of the GUI thread, comes back first.
TEST_F(InputRoadTest, TheBoardsFirstTouchComesBackInMadeOrder)
{
   static QTouchDevice* device = QTest::createTouchDevice();
   // The test's clock follows the kernel's here, as the board's does.
   const auto kernel = [] {
      QElapsedTimer now;
      now.start();
      return static_cast<std::uint32_t>(now.msecsSinceReference());
   };
   clock.Set(kernel());
   Pad pad(log, "pad");
   Show(pad);
   KeyLog keys(log);
   QtStamps stamps(clock);
   clock.Set(kernel());
   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   bool made = false;
   QTimer::singleShot(0, [&] {
      // Queued by the touch screen's reader thread, stamped by Qt as made.
      for (const Qt::TouchPointState state : {Qt::TouchPointPressed, Qt::TouchPointReleased}) {
         QWindowSystemInterface::TouchPoint point;
         point.id = 0;
         point.state = state;
         point.area = QRectF(pad.mapToGlobal(QPoint(50, 50)), QSizeF(1, 1));
         point.normalPosition = QPointF(0.5, 0.5);
         point.pressure = state == Qt::TouchPointReleased ? 0 : 1;
         QWindowSystemInterface::handleTouchEvent<QWindowSystemInterface::AsynchronousDelivery>(
            pad.windowHandle(), device, {point});
      }
      const std::uint32_t touched = kernel();
      PostKey(&keys, QEvent::KeyPress, Qt::Key_Down, touched + 30);
      PostKey(&keys, QEvent::KeyRelease, Qt::Key_Down, touched + 30);
      // The GUI thread busy past the knob step before it takes the touch in.
      while (static_cast<std::int32_t>(kernel() - touched) < 60) {
      }
      made = true;
   });
   // The knob's turn held; the touch is taken in at the wait's end.
   ASSERT_TRUE(apptest::PollUntil([&] { return made && wait.GetHeldCount() > 0; }));
   for (int i = 0; i < 1000 && (i == 0 || wait.GetHeldCount() > 0); ++i) {
      clock.Set(kernel());
      QCoreApplication::processEvents();
   }
   EXPECT_EQ(log, (std::vector<std::string>{"pad press", "pad release", "Down down", "Down up"}));
}

// A tap that opens a small window under the finger (the question a chart
// tap asks), and a second tap a little beside the first, as a finger lands
// again: it does nothing in that window wherever it lands there, also
// farther from the first than an eighth of the window; a tap after the
// double-click time acts. Taps on the on-screen keyboard a field opened,
// each made right after the one before, all act.
TEST_F(InputRoadTest, TheSecondTapDoesNothingAnywhereInTheWindowTheFirstOpened)
{
   Pad chart(log, "chart");
   chart.setGeometry(0, 0, 800, 600);
   Show(chart);
   const QPoint first(400, 300);
   for (const QPoint offset : {QPoint(12, -12), QPoint(30, 0), QPoint(0, -40), QPoint(-25, 25), QPoint(3, 2)}) {
      SCOPED_TRACE(testing::Message() << offset.x() << "," << offset.y());
      Pad question(log, "question");
      question.setGeometry(250, 230, 200, 110); // the finger at the same ratio of it as of the chart
      chart.onRelease = [&question] { question.show(); };
      clock.Advance(1000);
      log.clear();
      const std::uint32_t t = clock.Now();
      Tap(chart, t, first);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&question));
      Tap(question, t + 150, question.mapFromGlobal(chart.mapToGlobal(first) + offset));
      Settle();
      EXPECT_EQ(log, (std::vector<std::string>{"chart press", "chart release"}));
      chart.onRelease = {};
      log.clear();
      clock.Advance(1000);
      Tap(question, clock.Now(), question.mapFromGlobal(chart.mapToGlobal(first) + offset));
      Settle();
      EXPECT_EQ(log, (std::vector<std::string>{"question press", "question release"}));
   }

   Pad keyboard(log, "keyboard");
   keyboard.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
   keyboard.setGeometry(0, 400, 800, 200);
   chart.onRelease = [&keyboard] { keyboard.show(); };
   clock.Advance(1000);
   log.clear();
   const std::uint32_t t = clock.Now();
   Tap(chart, t, QPoint(400, 390)); // the field, just above the keyboard
   for (int key = 0; key < 4; ++key) {
      Tap(keyboard, t + 120 + 120 * key, QPoint(400 + 30 * key, 10));
   }
   Settle();
   EXPECT_EQ(std::count(log.begin(), log.end(), "keyboard release"), 4);
   chart.onRelease = {};
}

// A dropped press whose release goes to another window (a pop-up that took
// the pointer before the finger lifted): dropped there, and forgotten with
// it, so the next tap on the window of the press acts. So is one whose
// release never reached the display's windows: the next press starts anew.
TEST_F(InputRoadTest, ADroppedPressIsForgottenWithItsReleaseWhereverItGoes)
{
   Pad below(log, "below");
   Show(below);
   enum class Dropped
   {
      MadeBeforeAChange, // pressed before what it landed on changed
      DownAtAChange,     // down when what it is on changed
   };
   for (const Dropped dropped : {Dropped::MadeBeforeAChange, Dropped::DownAtAChange}) {
      for (const bool released : {true, false}) {
         SCOPED_TRACE(testing::Message() << static_cast<int>(dropped) << (released ? " released" : " lost"));
         clock.Advance(1000);
         log.clear();
         if (dropped == Dropped::MadeBeforeAChange) {
            const std::uint32_t pressed = clock.Now();
            clock.Advance(20);
            core::ViewChange::Notify(&below);
            Mouse(below, QEvent::MouseButtonPress, pressed);
         } else {
            Mouse(below, QEvent::MouseButtonPress, clock.Now());
            clock.Advance(50);
            core::ViewChange::Notify(&below);
         }
         clock.Advance(50);
         Pad popup(log, "popup");
         Show(popup);
         clock.Advance(50);
         if (released) {
            Mouse(popup, QEvent::MouseButtonRelease, clock.Now());
         }
         clock.Advance(1000); // past the double-click time
         Tap(below, clock.Now());
         Settle();
         std::vector<std::string> expected{"below press", "below release"};
         if (dropped == Dropped::DownAtAChange) {
            expected.insert(expected.begin(), {"below press", "below touch-cancel"});
         }
         EXPECT_EQ(log, expected);
      }
   }
}

namespace {

// Logs the touches that reach it, by their kind.
class TouchPad final : public QWidget
{
public:
   TouchPad(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name))
   {
      setAttribute(Qt::WA_AcceptTouchEvents);
   }

protected:
   bool event(QEvent* e) override
   {
      switch (e->type()) {
      case QEvent::TouchBegin: m_log.push_back(m_name + " touch-begin"); return true;
      case QEvent::TouchEnd: m_log.push_back(m_name + " touch-end"); return true;
      case QEvent::TouchCancel: m_log.push_back(m_name + " touch-cancel"); return true;
      case QEvent::TouchUpdate: return true;
      default: return QWidget::event(e);
      }
   }

private:
   std::vector<std::string>& m_log;
   std::string m_name;
};

} // namespace

// A key held, its source repeating it: marked as Qt marks X's repeats,
// unmarked as a busy machine delivers them (a release and a press with one
// stamp, in one read or the press in a read after the release went on), or
// presses alone. It is one press until its real release, also when it was
// withdrawn by a window that showed while it was down (that window gets
// nothing of it, and the key's next press acts), and also when a wait held
// more of its repeats than the bound of presses held.
TEST_F(InputRoadTest, AKeyHeldIsOnePressUntilItsRealReleaseWhateverItsSourceRepeats)
{
   Pad pad(log, "pad");
   Show(pad);
   KeysByStamp reached;
   pad.installEventFilter(&reached);
   std::vector<std::string>& keys = reached.log;
   const auto key = [&](QEvent::Type type, std::uint32_t at, bool repeat) {
      clock.Set(at);
      QWindowSystemInterface::handleExtendedKeyEvent(pad.windowHandle(), at, type, Qt::Key_Escape, Qt::NoModifier, 0,
                                                     0, 0, QString(), repeat);
      QWindowSystemInterface::flushWindowSystemEvents();
   };
   enum class Repeat
   {
      Marked,
      Unmarked,
      Split, // unmarked, each half in a read of its own
      PressesAlone,
   };
   struct Case
   {
      bool withdrawn;
      Repeat repeat;
      bool waited; // the first repeats made during a wait, more than it holds of one key
   };
   std::vector<Case> cases;
   for (const bool withdrawn : {false, true}) {
      for (const Repeat repeat : {Repeat::Marked, Repeat::Unmarked, Repeat::Split, Repeat::PressesAlone}) {
         cases.push_back({withdrawn, repeat, false});
      }
      cases.push_back({withdrawn, Repeat::Unmarked, true});
      cases.push_back({withdrawn, Repeat::Split, true});
   }
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "withdrawn " << c.withdrawn << ", repeat " << static_cast<int>(c.repeat)
                                      << ", waited " << c.waited);
      const Repeat repeat = c.repeat;
      keys.clear();
      clock.Advance(1000);
      const std::uint32_t t = clock.Now();
      key(QEvent::KeyPress, t, false);
      Settle();
      Pad shown(log, "shown");
      if (c.withdrawn) {
         clock.Set(t + 300);
         Show(shown);
      }
      const auto repeatAt = [&](std::uint32_t at) {
         if (repeat != Repeat::PressesAlone) {
            key(QEvent::KeyRelease, at, repeat == Repeat::Marked);
            if (repeat == Repeat::Split && !tarvo::GuiWait::Get().IsWaiting()) {
               Settle(); // the release goes on before its press is read
            }
         }
         key(QEvent::KeyPress, at, repeat == Repeat::Marked);
      };
      std::uint32_t at = t + 660;
      // Past the repeats made during a wait, if any.
      const std::uint32_t end = c.waited ? at + (tarvo::GuiWait::MaxRepeats + 3) * 40 : at;
      if (c.waited) {
         // Made one by one while a blocking call polls the wait.
         QTimer made;
         QObject::connect(&made, &QTimer::timeout, [&] {
            if (at < end) {
               repeatAt(at);
               at += 40;
            }
         });
         made.start(0);
         ASSERT_TRUE(apptest::PollUntil([&] { return at >= end; }));
      }
      for (; at < t + 1000; at += 40) {
         repeatAt(at);
         Settle();
      }
      key(QEvent::KeyRelease, t + 1000, false);
      Settle();
      key(QEvent::KeyPress, t + 1200, false);
      key(QEvent::KeyRelease, t + 1300, false);
      Settle();
      const std::string first = "down " + std::to_string(t);
      const std::string next{"down " + std::to_string(t + 1200)};
      const std::string nextUp{"up " + std::to_string(t + 1300)};
      // A release that went on before its press was read is the key's
      // release to what it reached (its press then makes it a repeat, and
      // the real release does nothing).
      const std::uint32_t upAt = repeat == Repeat::Split ? end : t + 1000;
      EXPECT_EQ(keys, c.withdrawn ? (std::vector<std::string>{first, next, nextUp})
                                  : (std::vector<std::string>{first, "up " + std::to_string(upAt), next, nextUp}));
   }
}

// A key whose press a wait dropped, then held down into its source's
// repeat (X's release and press with one stamp, unmarked, the press read
// after its release went on), during the wait and after it: a fourth press
// of one key, beyond what the wait holds of it, and the knob's step folded
// into the turn held. The repeats are nothing: the dropped press does not
// act after all, the turn is the one step made, and the key's next press
// after its real release acts.
TEST_F(InputRoadTest, ARepeatOfAKeyWhosePressAWaitDroppedIsNothing)
{
   Pad pad(log, "pad");
   Show(pad);
   KeysByStamp reached;
   pad.installEventFilter(&reached);
   struct Case
   {
      int key;
      int tapsBefore; // taps made during the wait before the press held down
   };
   for (const Case c : {Case{Qt::Key_Escape, tarvo::GuiWait::MaxRepeats}, Case{Qt::Key_Down, 0}}) {
      SCOPED_TRACE(c.key);
      reached.log.clear();
      clock.Advance(1000);
      const std::uint32_t t = clock.Now();
      const auto key = [&](QEvent::Type type, std::uint32_t at) {
         clock.Set(at);
         QWindowSystemInterface::handleExtendedKeyEvent(pad.windowHandle(), at, type, c.key, Qt::NoModifier, 0, 0, 0);
         QWindowSystemInterface::flushWindowSystemEvents();
      };
      const auto repeat = [&](std::uint32_t at) {
         key(QEvent::KeyRelease, at);
         if (!tarvo::GuiWait::Get().IsWaiting()) {
            Settle(); // the release goes on before its press is read
         }
         key(QEvent::KeyPress, at);
      };
      // Made one by one while a blocking call polls the wait.
      std::vector<std::function<void()>> during;
      std::vector<std::string> expected;
      const auto down = [](std::uint32_t at) { return "down " + std::to_string(at); };
      const auto up = [](std::uint32_t at) { return "up " + std::to_string(at); };
      for (int i = 0; i < c.tapsBefore; ++i) {
         const std::uint32_t at = t + i * 100;
         during.push_back([&key, at] { key(QEvent::KeyPress, at); });
         during.push_back([&key, at] { key(QEvent::KeyRelease, at + 40); });
         expected.insert(expected.end(), {down(at), up(at + 40)});
      }
      const std::uint32_t held = t + c.tapsBefore * 100;
      during.push_back([&key, held] { key(QEvent::KeyPress, held); });
      during.push_back([&repeat, held] { repeat(held + 660); });
      if (c.key == Qt::Key_Down) {
         // The turn held: one step, given back with its stamp.
         expected.insert(expected.end(), {down(held), up(held)});
      }
      std::size_t next = 0;
      QTimer made;
      QObject::connect(&made, &QTimer::timeout, [&] {
         if (next < during.size()) {
            during[next++]();
         }
      });
      made.start(0);
      ASSERT_TRUE(apptest::PollUntil([&] { return next == during.size(); }));
      made.stop();
      Settle();
      repeat(held + 700);
      Settle();
      repeat(held + 740);
      Settle();
      key(QEvent::KeyRelease, held + 800);
      Settle();
      key(QEvent::KeyPress, held + 1000);
      key(QEvent::KeyRelease, held + 1100);
      Settle();
      expected.insert(expected.end(), {down(held + 1000), up(held + 1100)});
      EXPECT_EQ(reached.log, expected);
   }
}

// A key withdrawn by a modal dialog that showed while it was down: its
// release, sent before the keyboard focus moved, goes to the window the
// dialog blocks (where Qt would drop it; the road hands it to the dialog,
// and the gate drops it with its press). The key's next press, at once
// or after a tap, is the pilot's and reaches the dialog; a press of it
// while that press is down is its repeat. Where the dialog got the release
// (the focus moved first), the key's next press acts as ever.
TEST_F(InputRoadTest, AKeyWhoseReleaseABlockedWindowLostActsOnItsNextPress)
{
   Pad pad(log, "pad");
   Show(pad);
   Pad dialog(log, "dialog");
   dialog.setWindowModality(Qt::ApplicationModal);
   // What of the key reaches the dialog.
   struct Keys final : QObject
   {
      explicit Keys(std::vector<std::string>& log) : log(log) {}
      bool eventFilter(QObject*, QEvent* e) override
      {
         if (core::input_stamp::IsKey(e->type())) {
            log.push_back(e->type() == QEvent::KeyPress ? "Return down" : "Return up");
         }
         return false;
      }
      std::vector<std::string>& log;
   } keys(log);
   dialog.installEventFilter(&keys);
   const auto key = [this](QWidget& to, QEvent::Type type, std::uint32_t at) {
      clock.Set(at);
      QWindowSystemInterface::handleExtendedKeyEvent(to.windowHandle(), at, type, Qt::Key_Return, Qt::NoModifier, 0, 0,
                                                     0, QString(), false);
      QWindowSystemInterface::flushWindowSystemEvents();
      Settle();
   };
   for (const bool lost : {true, false}) {
      for (const bool tapped : {false, true}) {
         SCOPED_TRACE(testing::Message() << "release lost " << lost << ", tapped " << tapped);
         clock.Advance(1000);
         const std::uint32_t t = clock.Now();
         key(pad, QEvent::KeyPress, t);
         clock.Set(t + 50);
         Show(dialog);
         key(lost ? pad : dialog, QEvent::KeyRelease, t + 80); // to the blocked pad: Qt drops it
         const std::uint32_t next = t + 400;
         if (tapped) {
            Tap(dialog, t + 200, QPoint(10, 10));
            Settle();
         }
         log.clear();
         key(dialog, QEvent::KeyPress, next);
         key(dialog, QEvent::KeyPress, next + 500); // its repeat
         key(dialog, QEvent::KeyRelease, next + 600);
         EXPECT_EQ(log, (std::vector<std::string>{"Return down", "Return up"}));
         dialog.hide();
      }
   }
}

// A window only shown again (the message pop-up with its next message) or
// one a key opened is nothing the last tap opened: a tap on it right after
// an unrelated tap elsewhere acts. One the tap opened stays its own (the
// test above).
TEST_F(InputRoadTest, AWindowShownAgainOrOpenedByAKeyIsNoSecondTapsPlace)
{
   Pad below(log, "below");
   below.setGeometry(0, 0, 800, 600);
   Show(below);
   KeyLog keys(log);
   for (const bool byKey : {false, true}) {
      SCOPED_TRACE(byKey);
      auto popup = std::make_unique<Pad>(log, "popup");
      popup->setGeometry(500, 400, 200, 100);
      if (!byKey) {
         Show(*popup); // it stood before, and went
         popup->hide();
      }
      clock.Advance(1000);
      log.clear();
      const std::uint32_t t = clock.Now();
      Tap(below, t, QPoint(100, 100));
      Settle();
      if (byKey) {
         PostKey(&keys, QEvent::KeyPress, Qt::Key_Return, t + 60);
         PostKey(&keys, QEvent::KeyRelease, Qt::Key_Return, t + 90);
         Settle();
      }
      clock.Set(t + 100);
      Show(*popup);
      Tap(*popup, t + 200);
      Settle();
      std::vector<std::string> expected{"below press", "below release"};
      if (byKey) {
         expected.insert(expected.end(), {"Return down", "Return up"});
      }
      expected.insert(expected.end(), {"popup press", "popup release"});
      EXPECT_EQ(log, expected);
   }
}

// A small window under a list that closes on the first tap: the second tap
// 20 to 30 px from the first is near as a finger lands again, not by the
// small window's size, and does nothing there.
TEST_F(InputRoadTest, TheSecondTapNearTheFirstOnASmallWindowAClosingListUncoveredDoesNothing)
{
   for (const QPoint offset : {QPoint(20, 0), QPoint(0, 25), QPoint(-15, 15)}) {
      SCOPED_TRACE(testing::Message() << offset.x() << "," << offset.y());
      Pad small(log, "small");
      small.setGeometry(300, 200, 200, 150);
      Show(small);
      auto list = std::make_unique<Pad>(log, "list");
      list->setGeometry(250, 150, 300, 250);
      Show(*list);
      list->onRelease = [&list] { list->hide(); };
      clock.Advance(1000);
      log.clear();
      const std::uint32_t t = clock.Now();
      const QPoint first(150, 120); // (400, 270) on the screen, over the small window
      Tap(*list, t, first);
      list.reset();
      Tap(small, t + 150, small.mapFromGlobal(QPoint(400, 270) + offset));
      Settle();
      EXPECT_EQ(log, (std::vector<std::string>{"list press", "list release", "list touch-cancel"}));
   }
}

// Two fingers on two windows: each window gets the end of its own finger's
// touch, so the first holds no touch that would become a long press.
TEST_F(InputRoadTest, TwoFingersOnTwoWindowsEachEndOnTheirOwn)
{
   static QTouchDevice* device = QTest::createTouchDevice();
   TouchPad main(log, "main");
   main.setGeometry(0, 0, 400, 300);
   Show(main);
   TouchPad other(log, "other");
   other.setGeometry(500, 0, 200, 200);
   Show(other);
   QtStamps stamps(clock);
   clock.Advance(1000);
   log.clear();
   QWindow* a = main.windowHandle();
   QWindow* b = other.windowHandle();
   QTest::touchEvent(a, device, false).press(0, QPoint(50, 50), a).commit(false);
   // Each finger stays on the window it came down on.
   QTest::touchEvent(b, device, false).stationary(0).press(1, QPoint(50, 50), b).commit(false);
   QTest::touchEvent(a, device, false).release(0, QPoint(50, 50), a).stationary(1).commit(false);
   QTest::touchEvent(b, device, false).release(1, QPoint(50, 50), b).commit(false);
   Settle();
   EXPECT_EQ(std::count(log.begin(), log.end(), "main touch-begin"), 1);
   EXPECT_EQ(std::count(log.begin(), log.end(), "main touch-end") + std::count(log.begin(), log.end(), "main touch-cancel"), 1)
      << "the main window's touch never ended";
   EXPECT_EQ(std::count(log.begin(), log.end(), "other touch-end"), 1) << testing::PrintToString(log);
}

// A second finger dropped (it came down before the window under it showed)
// while the first is on a window: the first finger's touch ends on its
// window, on one that takes touches and on one that gets the mouse events
// Qt makes of a touch (a dialog, a list), whichever finger lifts first.
TEST_F(InputRoadTest, ATouchEndsOnItsWindowAlsoWhenAnotherFingerIsDropped)
{
   static QTouchDevice* device = QTest::createTouchDevice();
   // Fingers as the touch screen's reader hands them over, stamped on the
   // test's clock: each finger at the middle of its window.
   struct Finger
   {
      int id;
      QWidget* on;
      Qt::TouchPointState state;
   };
   const auto touch = [this](std::uint32_t at, QWidget& to, const std::vector<Finger>& fingers) {
      clock.Set(at);
      QList<QWindowSystemInterface::TouchPoint> points;
      for (const Finger& f : fingers) {
         QWindowSystemInterface::TouchPoint point;
         point.id = f.id;
         point.state = f.state;
         const QPointF global = f.on->mapToGlobal(QPoint(50, 50));
         point.area = QRectF(global - QPointF(2, 2), QSizeF(4, 4));
         point.pressure = f.state == Qt::TouchPointReleased ? 0.0 : 1.0;
         points.append(point);
      }
      QWindowSystemInterface::handleTouchEvent(to.windowHandle(), at, device, points);
      QWindowSystemInterface::flushWindowSystemEvents();
      Settle();
   };
   for (const bool takesTouches : {true, false}) {
      for (const bool firstLiftsFirst : {true, false}) {
         SCOPED_TRACE(testing::Message() << "takes touches " << takesTouches << ", first lifts first "
                                         << firstLiftsFirst);
         std::unique_ptr<QWidget> first;
         if (takesTouches) {
            first = std::make_unique<TouchPad>(log, "first");
         } else {
            first = std::make_unique<Pad>(log, "first");
         }
         first->setGeometry(0, 0, 200, 200);
         Show(*first);
         Pad later(log, "later");
         later.setGeometry(400, 0, 200, 200);
         clock.Advance(1000);
         log.clear();
         const std::uint32_t t = clock.Now();
         touch(t, *first, {{0, first.get(), Qt::TouchPointPressed}});
         clock.Set(t + 100);
         Show(later);
         // Made before the window under it showed: dropped.
         touch(t + 60, later, {{0, first.get(), Qt::TouchPointStationary}, {1, &later, Qt::TouchPointPressed}});
         const Finger firstUp{0, first.get(), Qt::TouchPointReleased};
         const Finger secondUp{1, &later, Qt::TouchPointReleased};
         if (firstLiftsFirst) {
            touch(t + 200, *first, {firstUp, {1, &later, Qt::TouchPointStationary}});
            touch(t + 220, later, {secondUp});
         } else {
            touch(t + 200, later, {{0, first.get(), Qt::TouchPointStationary}, secondUp});
            touch(t + 220, *first, {firstUp});
         }
         const std::vector<std::string> expected = takesTouches
                                                    ? std::vector<std::string>{"first touch-begin", "first touch-end"}
                                                    : std::vector<std::string>{"first press", "first release"};
         EXPECT_EQ(log, expected);
      }
   }
}
