// The plain dialog of an id without its own, as the registry opens it:
// under the id's title, closed by OK or Cancel.

#include "dialogs/base/DialogPending.h"
#include "app/input/DesktopKeys.h"
#include "app/input/KeyHandler.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/tests/support/ShownDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DialogPendingTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      if (QApplication::instance() == nullptr) {
         if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
         static int argc = 1;
         static char name[] = "dialogpendingtest";
         static char* argv[] = {name, nullptr};
         new QApplication(argc, argv);
      }
   }
};

// An id nobody registered is a wiring fault: it says so and still opens the
// plain dialog under its own title; an id declared pending opens it
// quietly.
TEST_F(DialogPendingTest, MissingAndPendingIdsOpenThePlainDialog)
{
   dialog::Registry registry;
   dialog::DialogPending::Install(registry);
   registry.RegisterPending(dialog::Id::Crew);
   for (const dialog::Id id : {dialog::Id::Crew, dialog::Id::Rilo}) {
      testing::internal::CaptureStderr();
      const std::unique_ptr<QDialog> made = registry.Make(id, nullptr);
      const std::string log = testing::internal::GetCapturedStderr();
      auto* pending = dynamic_cast<dialog::DialogPending*>(made.get());
      ASSERT_NE(pending, nullptr);
      EXPECT_EQ(pending->GetTitle().toStdString(), dialog::RowOf(id).title);
      const bool warned = log.find("no dialog registered for " + std::string(dialog::RowOf(id).className))
                       != std::string::npos;
      EXPECT_EQ(warned, id == dialog::Id::Rilo) << log;
   }
   EXPECT_EQ(registry.GetKind(dialog::Id::Crew), dialog::Registry::Kind::Pending);
   EXPECT_EQ(registry.GetKind(dialog::Id::Rilo), dialog::Registry::Kind::Missing);
}

// The keys as the program takes them: on the unit through its key handler,
// which gives OK and Cancel only to the input of the focus widget or of the
// open dialog (a plain button there took none, and the box stayed until a
// tap on Close); on a desktop keyboard through the desktop routing.
class UnitKeys : public QObject
{
public:
   bool eventFilter(QObject* watched, QEvent* event) override
   {
      if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
         const auto* key = static_cast<QKeyEvent*>(event);
         return handler.HandleKeyEvent(key->key(), event->type() == QEvent::KeyPress, false);
      }
      return QObject::eventFilter(watched, event);
   }
   core::KeyHandlerV3A20 handler{core::KeyTarget{}};
};

TEST_F(DialogPendingTest, ReturnAndEscapeCloseItOnTheUnitAndOnADesktop)
{
   for (const bool unit : {true, false}) {
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
         SCOPED_TRACE(std::string(unit ? "unit " : "desktop ") + (key == Qt::Key_Return ? "Return" : "Escape"));
         UnitKeys unitKeys;
         core::DesktopKeys desktopKeys;
         QObject* keys = unit ? static_cast<QObject*>(&unitKeys) : &desktopKeys;
         qApp->installEventFilter(keys);
         QString title;
         bool closedByKey = false;
         QTimer::singleShot(0, [&title, &closedByKey, key] {
            QWidget* modal = nullptr;
            for (int i = 0; modal == nullptr && i < 100; ++i) {
               QTest::qWait(10);
               modal = QApplication::activeModalWidget();
            }
            ASSERT_NE(modal, nullptr);
            title = static_cast<dialog::DialogPending*>(modal)->GetTitle();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr ? focus : modal, key);
            QApplication::processEvents();
            closedByKey = !modal->isVisible();
            if (!closedByKey) {
               static_cast<QDialog*>(modal)->reject(); // so that the test goes on
            }
         });
         dialog::Registry registry;
         dialog::DialogPending::Install(registry);
         registry.RegisterPending(dialog::Id::Rilo);
         EXPECT_EQ(registry.Run(dialog::Id::Rilo, nullptr), QDialog::Rejected);
         qApp->removeEventFilter(keys);
         EXPECT_TRUE(closedByKey);
         EXPECT_EQ(title, QStringLiteral("Engine & Sensors"));
      }
   }
}

// A factory that makes no dialog opens nothing: neither its own dialog nor
// the plain one in its place.
TEST_F(DialogPendingTest, AFactoryThatMakesNothingOpensNothing)
{
   dialog::Registry registry;
   dialog::DialogPending::Install(registry);
   int asked = 0;
   registry.Register(dialog::Id::ChecklistSelect, [&asked](QWidget*) -> std::unique_ptr<QDialog> {
      ++asked;
      return nullptr;
   });
   uitest::ShownDialogs shown;
   EXPECT_EQ(registry.Make(dialog::Id::ChecklistSelect, nullptr), nullptr);
   EXPECT_EQ(registry.Run(dialog::Id::ChecklistSelect, nullptr), QDialog::Rejected);
   EXPECT_EQ(asked, 2);
   EXPECT_TRUE(shown.titles.isEmpty()) << shown.titles.join(", ").toStdString();
}

} // namespace
