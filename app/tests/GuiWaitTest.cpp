// The GUI thread's one wait: timers go on while it runs, the pilot's keys
// that do not come through the window system (the board's key readers and
// the stick grip post them) are held and arrive after it in their order, a
// wait begun inside it only waits, and a modal loop opened inside it takes
// its keys as always.
#include "app/GuiWait.h"
#include "app/input/InputRoad.h"
#include "app/tests/support/PollUntil.h"
#include "services/tests/support/NetworkFakes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Where the keys go: what arrived, and whether a wait ran then.
class KeyRecorder : public QObject
{
public:
   struct Arrival
   {
      int key;
      bool pressed;
      bool duringWait;
   };

   bool event(QEvent* e) override
   {
      if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) {
         return QObject::event(e);
      }
      const auto* key = static_cast<QKeyEvent*>(e);
      arrivals.push_back({key->key(), e->type() == QEvent::KeyPress, inWait != nullptr && *inWait});
      if (onKey) {
         onKey(key->key());
      }
      return true;
   }

   std::vector<Arrival> arrivals;
   const bool* inWait = nullptr;
   std::function<void(int)> onKey;
};

void PostKey(QObject* to, int key)
{
   QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
   QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

class GuiWaitTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      networktest::CoreApp();
      road.Install();
      keys.inWait = &waiting;
   }

   // A blocking call's wait: polls until `done` holds.
   void WaitUntil(const std::function<bool()>& done)
   {
      waiting = true;
      EXPECT_TRUE(apptest::PollUntil(done));
      waiting = false;
   }

   tarvo::GuiWait& wait = tarvo::GuiWait::Get();
   core::InputRoad road{nullptr, {}};
   KeyRecorder keys;
   bool waiting = false;
};

// Keys posted during a wait (OK, Cancel, a knob step) act after it, all of
// them and in their order; the wait's timer ticks meanwhile.
TEST_F(GuiWaitTest, KeysPostedDuringAWaitArriveAfterItInOrderWhileTimersTick)
{
   int ticks = 0;
   QTimer timer;
   timer.setInterval(1);
   QObject::connect(&timer, &QTimer::timeout, [&] {
      if (++ticks == 1) {
         PostKey(&keys, Qt::Key_Return);
         PostKey(&keys, Qt::Key_Escape);
         PostKey(&keys, Qt::Key_Up);
      }
   });
   timer.start();
   // The wait lasts until the keys have been taken and a few more ticks ran
   // (the knob step is held as a turn of one step).
   WaitUntil([&] { return wait.GetHeldCount() == 5 && ticks >= 5; });
   EXPECT_TRUE(keys.arrivals.empty()) << "a key acted inside the wait";
   EXPECT_FALSE(wait.IsWaiting());

   ASSERT_TRUE(networktest::WaitFor([&] { return keys.arrivals.size() == 6; }));
   timer.stop();
   const std::vector<std::pair<int, bool>> expected{{Qt::Key_Return, true}, {Qt::Key_Return, false},
                                                    {Qt::Key_Escape, true}, {Qt::Key_Escape, false},
                                                    {Qt::Key_Up, true},     {Qt::Key_Up, false}};
   for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(keys.arrivals[i].key, expected[i].first) << i;
      EXPECT_EQ(keys.arrivals[i].pressed, expected[i].second) << i;
      EXPECT_FALSE(keys.arrivals[i].duringWait) << i;
   }
   EXPECT_EQ(wait.GetHeldCount(), 0u);
}

// A key given back after a wait that starts another wait (OK starts a
// transfer): the keys after it are held again by that wait and follow it.
TEST_F(GuiWaitTest, AKeyThatStartsAWaitHoldsTheKeysAfterItUntilItEnds)
{
   int innerTicks = 0;
   QTimer timer;
   timer.setInterval(1);
   QObject::connect(&timer, &QTimer::timeout, [&] { ++innerTicks; });
   timer.start();
   keys.onKey = [&](int key) {
      if (key == Qt::Key_Return && keys.arrivals.back().pressed) {
         const int from = innerTicks;
         WaitUntil([&] { return innerTicks >= from + 3; });
      }
   };
   bool posted = false;
   WaitUntil([&] {
      if (!posted) {
         PostKey(&keys, Qt::Key_Return);
         PostKey(&keys, Qt::Key_Down);
         posted = true;
      }
      return wait.GetHeldCount() == 3; // the knob step held as a turn
   });
   ASSERT_TRUE(networktest::WaitFor([&] { return keys.arrivals.size() == 4; }));
   timer.stop();
   EXPECT_EQ(keys.arrivals[0].key, Qt::Key_Return);
   EXPECT_EQ(keys.arrivals[1].key, Qt::Key_Return);
   EXPECT_EQ(keys.arrivals[2].key, Qt::Key_Down);
   EXPECT_EQ(keys.arrivals[3].key, Qt::Key_Down);
   for (const auto& arrival : keys.arrivals) {
      EXPECT_FALSE(arrival.duringWait);
   }
}

// A wait begun in the events a wait processes (a timer slot that waits for
// the bus) polls nothing: nothing else runs inside it.
TEST_F(GuiWaitTest, AWaitInsideAWaitOnlyWaits)
{
   bool markerRan = false;
   bool markerRanInside = false;
   bool innerDone = false;
   QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] { markerRan = true; });
      for (int i = 0; i < 50; ++i) {
         wait.Poll();
      }
      markerRanInside = markerRan;
      innerDone = true;
   });
   WaitUntil([&] { return innerDone && markerRan; });
   EXPECT_FALSE(markerRanInside);
}

// A modal dialog's own loop opened inside a wait (a countdown a timer opens)
// is the pilot's to answer: its keys reach it there.
TEST_F(GuiWaitTest, AModalLoopInsideAWaitTakesItsKeys)
{
   bool answered = false;
   bool loopDone = false;
   QTimer::singleShot(0, [&] {
      QEventLoop modal;
      keys.onKey = [&](int key) {
         if (key == Qt::Key_Escape) {
            answered = true;
            modal.quit();
         }
      };
      // Posted once the loop runs and waits for input.
      QTimer::singleShot(1, [&] { PostKey(&keys, Qt::Key_Escape); });
      QTimer fallback;
      fallback.setSingleShot(true);
      QObject::connect(&fallback, &QTimer::timeout, &modal, &QEventLoop::quit);
      fallback.start(20000);
      modal.exec();
      loopDone = true;
   });
   WaitUntil([&] { return loopDone; });
   EXPECT_TRUE(answered) << "the modal loop never got its key";
   ASSERT_FALSE(keys.arrivals.empty());
   EXPECT_TRUE(keys.arrivals.front().duringWait);
   keys.onKey = {};
   // The release that follows is the modal loop's own, not held either.
   ASSERT_TRUE(networktest::WaitFor([&] { return keys.arrivals.size() == 2; }));
}

// What a wait holds is bounded as the pilot would expect: a knob turned
// through it comes back as one net turn (steps back cancel steps forward,
// and a turn longer than a second's is cut there), a key between two turns
// keeps its place, and presses of one key beyond three are dropped with
// their releases.
TEST_F(GuiWaitTest, KnobStepsFoldIntoOneBoundedTurnAndRepeatedPressesAreCut)
{
   bool posted = false;
   WaitUntil([&] {
      if (!posted) {
         for (int i = 0; i < 500; ++i) {
            PostKey(&keys, Qt::Key_Down);
         }
         for (int i = 0; i < 5; ++i) {
            PostKey(&keys, Qt::Key_Up);
         }
         for (int i = 0; i < 10; ++i) {
            PostKey(&keys, Qt::Key_Return);
         }
         for (int i = 0; i < 3; ++i) {
            PostKey(&keys, Qt::Key_Up);
         }
         PostKey(&keys, Qt::Key_Down);
         PostKey(&keys, Qt::Key_Escape);
         posted = true;
         return false;
      }
      return true;
   });
   // The turn, three Returns, the second turn and Escape.
   EXPECT_EQ(wait.GetHeldCount(), 1u + 6u + 1u + 2u);
   std::vector<std::pair<int, bool>> expected;
   const auto add = [&](int key, int times) {
      for (int i = 0; i < times; ++i) {
         expected.emplace_back(key, true);
         expected.emplace_back(key, false);
      }
   };
   add(Qt::Key_Down, tarvo::GuiWait::MaxKnobSteps - 5);
   add(Qt::Key_Return, tarvo::GuiWait::MaxRepeats);
   add(Qt::Key_Up, 2);
   add(Qt::Key_Escape, 1);
   ASSERT_TRUE(networktest::WaitFor([&] { return wait.GetHeldCount() == 0; }));
   QCoreApplication::processEvents();
   std::vector<std::pair<int, bool>> arrived;
   for (const auto& arrival : keys.arrivals) {
      arrived.emplace_back(arrival.key, arrival.pressed);
   }
   EXPECT_EQ(arrived, expected);
   // Nothing of the dropped keys is left to act later.
   PostKey(&keys, Qt::Key_Return);
   QCoreApplication::processEvents();
   ASSERT_GE(keys.arrivals.size(), 2u);
   EXPECT_EQ(keys.arrivals[keys.arrivals.size() - 2].key, Qt::Key_Return);
   EXPECT_TRUE(keys.arrivals[keys.arrivals.size() - 2].pressed);
   EXPECT_FALSE(keys.arrivals.back().pressed);
}

} // namespace
