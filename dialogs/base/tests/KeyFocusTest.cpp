// Who has the keys after a dialog closes: its opener, without a click, also
// on an X server without a window manager (where the X server hands the
// focus to the root window), and nothing behind an open dialog; a window
// behind an open dialog refuses the focus that a touch on it would take.

#include "app/input/DesktopKeys.h"
#include "app/input/KeyFocus.h"
#include "dialogs/base/DialogMenuBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/tests/support/Xvfb.h"

#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// Real X windows on an X server of the suite's own, without a window
// manager as on the board: on the server the other tests share, a window
// of another test running beside this one takes the X focus, and nobody
// hands it back. Without Xvfb, on the X server there is (as on the
// display's desktop run), else on the platform the suite has.
void StartApplication()
{
   if (QApplication::instance() == nullptr) {
      static uitest::Xvfb own(1280, 1024);
      if (!own.Name().empty())
         qputenv("DISPLAY", own.Name().c_str());
      if (!qEnvironmentVariableIsEmpty("DISPLAY"))
         qputenv("QT_QPA_PLATFORM", "xcb");
   }
   uitest::EnsureApplication();
}

// Waits (up to a minute, for a loaded machine) until the condition holds.
bool WaitFor(const std::function<bool()>& condition)
{
   QElapsedTimer t;
   t.start();
   while (!condition()) {
      if (t.elapsed() > 60000)
         return false;
      QTest::qWait(10);
   }
   return true;
}

void FillRows(menu::TreeMenu* tree)
{
   for (int i = 0; i < 3; ++i)
      tree->AddRow(QStringLiteral("Row %1").arg(i), QVariant(i), QIcon(), menu::type::EditValue);
   tree->setCurrentItem(tree->topLevelItem(0));
}

int CurrentRow(menu::TreeMenu* tree)
{
   return tree->indexOfTopLevelItem(tree->currentItem());
}

// Runs f once the dialog is up and on top.
void WhenOpen(QWidget* dialog, std::function<void()> f)
{
   const int expected = uitest::ExpectedDialogs::Add([dialog](QWidget* w) { return w == dialog; });
   QTimer::singleShot(0, [dialog, expected, f = std::move(f)] {
      const bool up = WaitFor([dialog] { return QApplication::activeModalWidget() == dialog && dialog->isVisible(); });
      uitest::ExpectedDialogs::Withdraw(expected);
      if (!up) {
         ADD_FAILURE() << "the dialog did not come";
         return;
      }
      f();
   });
}

// The application comes before the fixture's widgets.
struct Started
{
   Started() { StartApplication(); }
};

class KeyFocusTest : public ::testing::Test, private Started
{
protected:
   KeyFocusTest() : m_focus([this] { return &m_window; })
   {
      qApp->installEventFilter(&m_keys);
      qApp->installEventFilter(&m_focus);
      m_window.resize(600, 400);
      m_tree = new menu::TreeMenu(nullptr, &m_window);
      (new QVBoxLayout(&m_window))->addWidget(m_tree);
      FillRows(m_tree);
      uitest::ShowAndFocus(m_window, m_tree);
   }
   ~KeyFocusTest() override
   {
      qApp->removeEventFilter(&m_focus);
      qApp->removeEventFilter(&m_keys);
   }

   // A key as the keyboard gives it: to the widget that has the focus, once
   // the expected one has it.
   static void PressAt(QWidget* expected, int key)
   {
      EXPECT_TRUE(WaitFor([expected] { return QApplication::focusWidget() == expected; }))
         << "the keys are not where they belong";
      if (QWidget* focus = QApplication::focusWidget()) {
         QTest::keyClick(focus, static_cast<Qt::Key>(key));
         QApplication::processEvents();
      }
   }

   core::DesktopKeys m_keys;
   core::KeyFocus m_focus;
   QWidget m_window;
   menu::TreeMenu* m_tree;
};

TEST_F(KeyFocusTest, AfterADialogClosesItsOpenerHasTheKeys)
{
   dialog::DialogMenuBase outer(QStringLiteral("Outer"), &m_window);
   FillRows(outer.GetTree());
   WhenOpen(&outer, [&] {
      dialog::DialogMenuBase inner(QStringLiteral("Inner"), &outer);
      FillRows(inner.GetTree());
      WhenOpen(&inner, [&] { PressAt(inner.GetTree(), Qt::Key_Escape); });
      EXPECT_EQ(inner.exec(), QDialog::Rejected);
      // The sub-dialog closed over its parent: the parent has the knob.
      PressAt(outer.GetTree(), Qt::Key_Down);
      EXPECT_EQ(CurrentRow(outer.GetTree()), 1);
      PressAt(outer.GetTree(), Qt::Key_Escape);
   });
   EXPECT_EQ(outer.exec(), QDialog::Rejected);
   // The last dialog closed: the main window has the knob and OK.
   PressAt(m_tree, Qt::Key_Down);
   EXPECT_EQ(CurrentRow(m_tree), 1);
}

TEST_F(KeyFocusTest, KeysReachingTheWindowBehindGoToTheTopDialogOnly)
{
   dialog::DialogMenuBase outer(QStringLiteral("Outer"), &m_window);
   FillRows(outer.GetTree());
   int cancels = 0;
   QObject::connect(m_tree, &menu::TreeMenu::TarvoCancel, [&cancels] { ++cancels; });
   WhenOpen(&outer, [&] {
      dialog::DialogMenuBase inner(QStringLiteral("Inner"), &outer);
      FillRows(inner.GetTree());
      WhenOpen(&inner, [&] {
         // As after a click on the main window: the keys arrive there.
         for (QWidget* behind : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(outer.GetTree())}) {
            QTest::keyClick(behind, Qt::Key_Down);
            QApplication::processEvents();
         }
         EXPECT_EQ(CurrentRow(inner.GetTree()), 2);
         EXPECT_EQ(CurrentRow(outer.GetTree()), 0);
         EXPECT_EQ(CurrentRow(m_tree), 0);
         QTest::keyClick(m_tree, Qt::Key_Escape);
         QApplication::processEvents();
      });
      EXPECT_EQ(inner.exec(), QDialog::Rejected);
      EXPECT_TRUE(outer.isVisible()); // one Escape closes one dialog
      PressAt(outer.GetTree(), Qt::Key_Escape);
   });
   EXPECT_EQ(outer.exec(), QDialog::Rejected);
   EXPECT_EQ(cancels, 0); // nothing behind the dialogs saw a key
}

// Qt's X back end gives the X focus to the window a touch lands on unless
// the window refuses it, even behind an open dialog, whose keys would then
// go where Qt drops them. Every window an open dialog blocks refuses the
// focus until the dialog goes; one that refused it of its own keeps that.
TEST_F(KeyFocusTest, WindowsBehindAnOpenDialogRefuseTheFocusUntilItCloses)
{
   const auto refuses = [](QWidget* w) {
      return w->windowHandle() != nullptr && w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
   };
   dialog::DialogMenuBase outer(QStringLiteral("Outer"), &m_window);
   FillRows(outer.GetTree());
   WhenOpen(&outer, [&] {
      EXPECT_TRUE(refuses(&m_window));
      EXPECT_FALSE(refuses(&outer));
      dialog::DialogMenuBase inner(QStringLiteral("Inner"), &outer);
      FillRows(inner.GetTree());
      WhenOpen(&inner, [&] {
         EXPECT_TRUE(refuses(&m_window));
         EXPECT_TRUE(refuses(&outer));
         EXPECT_FALSE(refuses(&inner));
         inner.reject();
      });
      EXPECT_EQ(inner.exec(), QDialog::Rejected);
      EXPECT_FALSE(refuses(&outer)) << "the dialog under a closed one cannot take the keys back";
      EXPECT_TRUE(refuses(&m_window));
      outer.reject();
   });
   EXPECT_EQ(outer.exec(), QDialog::Rejected);
   EXPECT_FALSE(refuses(&m_window)) << "the window cannot take the keys back";

   QWidget own(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
   own.show();
   QDialog whole; // no parent: modal for the whole application
   whole.setModal(true);
   WhenOpen(&whole, [&] {
      EXPECT_TRUE(refuses(&m_window));
      EXPECT_TRUE(refuses(&own));
      whole.reject();
   });
   whole.exec();
   EXPECT_FALSE(refuses(&m_window));
   EXPECT_TRUE(refuses(&own));
}

} // namespace
