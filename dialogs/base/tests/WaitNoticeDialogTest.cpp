// The notice of a wait the pilot can see and leave: its text whole and the
// dialog inside the main window on every screen of the board, and every
// way it is left (OK, Cancel, the unit's keys or a desktop's, a
// tap on Cancel, its closing from outside), once.

#include "dialogs/base/DialogWaitNotice.h"
#include "app/input/DesktopKeys.h"
#include "app/input/KeyHandler.h"
#include "dialogs/base/tests/support/DialogFixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class WaitNoticeDialog : public dialogtest::DialogTest
{
};

TEST_F(WaitNoticeDialog, TheTextIsWholeAndTheNoticeInsideTheWindowOnEveryScreen)
{
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(1280, 800), QSize(600, 1024)}) {
      const dialogtest::BoardScreen board(screen, &services.main);
      const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
      services.main.show();
      dialog::DialogWaitNotice notice(QStringLiteral("Reading ENGINE UNIT ..."), [] {});
      notice.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice)) << where;
      EXPECT_TRUE(notice.isModal()) << where;
      EXPECT_TRUE(services.main.geometry().contains(notice.geometry())) << where;
      const auto* text = notice.findChild<QLabel*>();
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->text(), QStringLiteral("Reading ENGINE UNIT ..."));
      EXPECT_GE(text->width(), text->sizeHint().width()) << where << ": the text is cut";
      notice.hide();
      services.main.hide();
   }
}

// The keys as the program takes them: on the unit through its key handler,
// on a desktop keyboard through the desktop routing.
class NoticeKeys : public QObject
{
public:
   bool eventFilter(QObject*, QEvent* event) override
   {
      if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
         const auto* key = static_cast<QKeyEvent*>(event);
         return handler.HandleKeyEvent(key->key(), event->type() == QEvent::KeyPress, false);
      }
      return false;
   }
   core::KeyHandlerV3A20 handler{core::KeyTarget{}};
};

TEST_F(WaitNoticeDialog, OkCancelATapOnCancelAndItsClosingLeaveTheWaitOnce)
{
   for (const bool unit : {true, false}) {
      for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
         SCOPED_TRACE(std::string(unit ? "unit " : "desktop ") + (key == Qt::Key_Return ? "Return" : "Escape"));
         NoticeKeys unitKeys;
         core::DesktopKeys desktopKeys;
         QObject* keys = unit ? static_cast<QObject*>(&unitKeys) : &desktopKeys;
         qApp->installEventFilter(keys);
         int left = 0;
         dialog::DialogWaitNotice notice(QStringLiteral("Reading ENGINE UNIT ..."), [&left] { ++left; });
         notice.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
         notice.activateWindow();
         QWidget* focus = QApplication::focusWidget();
         QTest::keyClick(focus != nullptr ? focus : &notice, key);
         QApplication::processEvents();
         qApp->removeEventFilter(keys);
         EXPECT_EQ(left, 1);
         EXPECT_FALSE(notice.isVisible());
         // The knob turns nothing there.
         EXPECT_TRUE(notice.HandleKnob(true));
      }
   }
   int left = 0;
   dialog::DialogWaitNotice tapped(QStringLiteral("Reading ENGINE UNIT ..."), [&left] { ++left; });
   tapped.show();
   ASSERT_TRUE(QTest::qWaitForWindowExposed(&tapped));
   QTest::mouseClick(tapped.findChild<QPushButton*>(), Qt::LeftButton);
   EXPECT_EQ(left, 1);
   // Closed from outside (the power-off sequence rejects the dialogs): left
   // too, and never twice.
   dialog::DialogWaitNotice closed(QStringLiteral("Reading ENGINE UNIT ..."), [&left] { ++left; });
   closed.show();
   closed.reject();
   closed.reject();
   EXPECT_EQ(left, 2);
}

} // namespace
