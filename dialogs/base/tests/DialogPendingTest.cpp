// The plain dialog of an id without its own, as the registry opens it:
// under the id's title, closed by OK or Cancel.

#include "dialogs/base/DialogPending.h"
#include "ui/dialog/DialogRegistry.h"

#include <QApplication>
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

TEST_F(DialogPendingTest, OkAndCancelCloseIt)
{
   for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      QString title;
      QTimer::singleShot(0, [&title, key] {
         QWidget* modal = nullptr;
         for (int i = 0; modal == nullptr && i < 100; ++i) {
            QTest::qWait(10);
            modal = QApplication::activeModalWidget();
         }
         ASSERT_NE(modal, nullptr);
         title = static_cast<dialog::DialogPending*>(modal)->GetTitle();
         QTest::keyClick(modal, key);
      });
      dialog::Registry registry;
      dialog::DialogPending::Install(registry);
      registry.RegisterPending(dialog::Id::Rilo);
      EXPECT_EQ(registry.Run(dialog::Id::Rilo, nullptr), QDialog::Rejected);
      EXPECT_EQ(title, QStringLiteral("Engine & Sensors"));
   }
}

} // namespace
