// The GUI thread's one wait, as the pilot meets it: a key pressed while the
// display waits for the bus acts only once the wait is over, and the
// instruments keep drawing and the timers keep running meanwhile; a
// caution that shows during the wait takes a tap made after it showed.

#include "program/tests/walk/PilotWalk.h"

#include "app/GuiWait.h"
#include "app/TarvoCanHandler.h"
#include "can/service/execute/ExecuteRequest.h"

#include <QTest>
#include <QTimer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace walktest;

class WaitWalk : public PilotWalk
{
};

// Return pressed during a bus wait on the GUI thread (commands to a unit
// that never answers, one after the other, as a dialog's transfers are):
// the menu does not open inside the wait, the timers tick and frames are
// drawn meanwhile, and the menu opens once the wait is over.
TEST_F(WaitWalk, AKeyPressedDuringABusWaitActsAfterItWhileTheScreenGoesOn)
{
   Window().show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
   TarvoUnitCAN unit;
   can::DirectNOD store;
   tarvo::CANHandler handler{&unit, store, 4242};
   unit.SetNodeId(209);

   std::atomic<bool> waiting{false};
   std::atomic<bool> release{false};
   std::atomic<bool> waitOver{false};
   std::atomic<bool> menuInsideWait{false};
   std::atomic<int> ticks{0};
   std::atomic<unsigned long long> frames{0};
   QTimer ticker;
   ticker.setInterval(5);
   QObject::connect(&ticker, &QTimer::timeout, [&] {
      ++ticks;
      frames = Window().GetFrameCount();
   });
   ticker.start();
   QMetaObject::invokeMethod(
      qApp,
      [&] {
         waiting = true;
         while (!release) {
            handler.GetServiceHandler().Execute(
               5, can::service::execute::Dii(can::service::execute::DId::GetInternalTestResult), 50, can::Register{},
               0);
            menuInsideWait = menuInsideWait || Menu().isVisible();
         }
         waitOver = true;
      },
      Qt::QueuedConnection);

   Pilot([&] {
      ASSERT_TRUE(Poll([&] { return waiting.load(); }));
      EXPECT_TRUE(WaitXFocus(&Window())) << "X focus " << XFocus();
      const int ticksAtKey = ticks;
      const unsigned long long framesAtKey = frames;
      Key(XK_Return);
      // The key is with the display by now (the server has sent it); the
      // wait goes on: ticks and at least two frames (a keep-alive frame
      // comes each half second with nothing changing).
      EXPECT_TRUE(Poll([&] { return ticks >= ticksAtKey + 20 && frames >= framesAtKey + 2; }))
         << "ticks " << ticks - ticksAtKey << ", frames " << frames - framesAtKey;
      EXPECT_FALSE(Gui([] { return Menu().isVisible(); })) << "the key acted inside the wait";
      // What the pilot's thread asks the display is answered inside the wait.
      EXPECT_TRUE(Gui([] { return tarvo::GuiWait::Get().IsHoldingInput(); }));
      release = true;
      ASSERT_TRUE(Poll([&] { return waitOver.load(); }));
      EXPECT_TRUE(WaitFor([] { return Menu().isVisible(); })) << "the key held during the wait was lost";
      Key(XK_Escape);
      EXPECT_TRUE(WaitFor([] { return !Menu().isVisible(); }));
   });
   ticker.stop();
   EXPECT_FALSE(menuInsideWait);
}

// A unit that never answers, asked again and again on the display's thread
// until let go: a blocking call's wait as a dialog's transfers make it.
class BusWait
{
public:
   BusWait() : m_handler{&m_unit, m_store, 4242}
   {
      m_unit.SetNodeId(209);
      QMetaObject::invokeMethod(
         qApp,
         [this] {
            waiting = true;
            while (!release) {
               m_handler.GetServiceHandler().Execute(
                  5, can::service::execute::Dii(can::service::execute::DId::GetInternalTestResult), 50,
                  can::Register{}, 0);
            }
            over = true;
         },
         Qt::QueuedConnection);
   }

   std::atomic<bool> waiting{false};
   std::atomic<bool> release{false};
   std::atomic<bool> over{false};

private:
   TarvoUnitCAN m_unit;
   can::DirectNOD m_store;
   tarvo::CANHandler m_handler;
};

// A caution shows while the display waits for the bus, and the pilot taps
// it once it is drawn, the wait still running: the tap was made after the
// caution showed, so it acknowledges the caution once the wait is over.
TEST_F(WaitWalk, ACautionShownDuringAWaitTakesATapMadeAfterItShowed)
{
   Pilot([] { Quiet(); });
   BusWait wait;
   Pilot([&wait] {
      ASSERT_TRUE(Poll([&] { return wait.waiting.load(); }));
      Post(105, Category::Caution);
      ASSERT_TRUE(WaitFor([] { return PopupUp() && Popup().windowHandle()->isExposed(); }));
      EXPECT_TRUE(Gui([] { return tarvo::GuiWait::Get().IsWaiting(); }));
      const QRect at = Gui([] { return Popup().geometry(); });
      W().x->Tap(at.center().x(), at.center().y());
      wait.release = true;
      ASSERT_TRUE(Poll([&] { return wait.over.load(); }));
      EXPECT_TRUE(WaitFor(PopupGone)) << "the tap made on the drawn caution was lost";
      Quiet();
   });
}

} // namespace
