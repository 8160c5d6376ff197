// The least form of the dialogs the option icons open: every name the icons
// use has its dialog, and OK or Cancel closes it.

#include "dialogs/base/DialogPending.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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

// The dialog names the option icons and the program ask for, read from
// their sources so that a new icon without its dialog fails here.
std::set<std::string> NamesInSources()
{
   std::set<std::string> names;
   const std::regex quoted("\"(dialog::[A-Za-z0-9_:]+)\"");
   for (const char* file : {"/panel/panels/options/OptionActions.cpp", "/program/main.cpp"}) {
      std::ifstream in(std::string(TARVO_SOURCE_DIR) + file);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it) {
         names.insert((*it)[1]);
      }
   }
   return names;
}

TEST_F(DialogPendingTest, EveryNameTheIconsUseHasADialog)
{
   const std::set<std::string> names = NamesInSources();
   EXPECT_GE(names.size(), 20U);
   for (const std::string& n : names) {
      EXPECT_FALSE(dialog::DialogPending::GetTitleOf(n).isEmpty()) << n;
   }
   EXPECT_EQ(dialog::DialogPending::GetTitleOf("dialog::DialogSettings"), QStringLiteral("Settings"));
   EXPECT_TRUE(dialog::DialogPending::GetTitleOf("dialog::Nothing").isEmpty());
   EXPECT_EQ(dialog::DialogPending::Run("dialog::Nothing", nullptr), 0);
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
      EXPECT_EQ(dialog::DialogPending::Run("dialog::DialogRilo", nullptr), QDialog::Rejected);
      EXPECT_EQ(title, QStringLiteral("Engine & Sensors"));
   }
}

} // namespace
