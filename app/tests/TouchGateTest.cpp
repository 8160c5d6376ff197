// A touch made on a window that is still appearing is dropped, its press
// with its release, and only that touch: the window's next touch reaches it,
// also when the window went while the dropped finger was still down.

#include "app/input/TouchGate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The widgets' application, unless another suite of this program made one.
QCoreApplication& GateApp()
{
   if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "touch-gate-test";
      static char* argv[] = {name, nullptr};
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      new QApplication(argc, argv);
   }
   return *QCoreApplication::instance();
}

class Pad final : public QWidget
{
public:
   Pad() { resize(100, 100); }

   int presses = 0;

protected:
   void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class TouchGateTest : public ::testing::Test
{
protected:
   TouchGateTest() { GateApp().installEventFilter(&gate); }
   ~TouchGateTest() override { GateApp().removeEventFilter(&gate); }

   // Shown, drawn, and every touch made before handed over: it takes
   // touches from now on.
   static void ShowSettled(Pad& pad)
   {
      pad.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
      QCoreApplication::processEvents();
   }

   static void Tap(Pad& pad)
   {
      QTest::mousePress(pad.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
      QTest::mouseRelease(pad.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
   }

   core::TouchGate gate;
};

TEST_F(TouchGateTest, ATouchOnAWindowStillAppearingIsDroppedAndTheNextReachesIt)
{
   Pad pad;
   pad.show();
   Tap(pad);
   EXPECT_EQ(pad.presses, 0) << "a touch made before the window was drawn reached it";
   ASSERT_TRUE(QTest::qWaitForWindowExposed(&pad));
   QCoreApplication::processEvents();
   Tap(pad);
   EXPECT_EQ(pad.presses, 1);
}

TEST_F(TouchGateTest, AWindowThatWentWhileItsDroppedTouchWasDownTakesItsNextTouch)
{
   Pad beneath;
   ShowSettled(beneath);
   Pad pad;
   pad.show();
   QTest::mousePress(pad.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
   ASSERT_EQ(pad.presses, 0);
   // The window goes (a message erased) with the finger down: the release
   // lands on the window under it.
   pad.hide();
   QTest::mouseRelease(beneath.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
   // The same window comes again (the message pop-up with its next
   // message): the pilot's first tap on it acts.
   ShowSettled(pad);
   Tap(pad);
   EXPECT_EQ(pad.presses, 1) << "the first touch on the window shown again was dropped";
}

} // namespace
