/*
 * Works the menu rows' edit dialogs with simulated knob, key and mouse input and checks what a row
 * passes to its callback, what it holds afterwards and how the dialog ended. The fixture installs
 * the dialogs behind the menu and shows a tree. A script for the next dialog is registered before
 * the dialog is opened, because opening blocks until it closes. Cancel differs by editor: a list
 * keeps its old choice, while the radio and degree editors accept what was dialled.
 */
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/base/DialogListSelect.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"

#include <vector>

namespace {

using uitest::Knob;

class MenuDialogs : public uitest::UiTest
{
protected:
   MenuDialogs()
   {
      dialog::InstallMenuDialogs();
      uitest::ShowAndFocus(m_tree);
   }
   // The installs are global, so they are taken back here; otherwise the next test would inherit
   // them.
   ~MenuDialogs() override
   {
      menu::Dialogs::Install(nullptr);
      core::InstallQuestion(nullptr);
   }

   // Opens the current row with OK as the pilot does, and runs script once
   // its dialog is up.
   template <typename F>
   void OkWith(F&& script)
   {
      // Back on the menu, as after the last dialog.
      m_tree.activateWindow();
      // The OK press at the end goes to whatever has the focus, so the tree must hold it again;
      // processing events lets the activation take effect first.
      m_tree.setFocus();
      QApplication::processEvents();
      // Registered before the press below, which does not return while the dialog is open.
      uitest::WhenDialogOpens([script = std::forward<F>(script)](QWidget* dialog) mutable {
         ASSERT_NE(dialog, nullptr);
         dialog->activateWindow();
         QApplication::processEvents();
         script(dialog);
         // Whatever the script did, the dialog must end.
         if (dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            static_cast<QDialog*>(dialog)->reject();
      });
      Knob::Ok();
   }

   menu::TreeMenu m_tree;
};

// A live baro row holding 1013.25 hPa, shown in whole hPa.
struct BaroRow
{
   explicit BaroRow(menu::TreeMenu& tree)
   {
      row = new menu::MenuItemSpinQNH(QStringLiteral("QNH"));
      // Equal units avoid conversion, and a step of 1 with no decimals makes the dialog show 1013
      // for the stored 1013.25. That gap lets the tests tell a rounded value written back from the
      // untouched original.
      row->SetUnits(unit::key::hPa, unit::key::hPa);
      row->SetRange(850, 1100, 1, 0);
      row->SetValue(1013.25f);
      // Captures this, so a BaroRow must stay where it was built for as long as the row may call
      // back.
      row->callback = [this](float v) { sent.push_back(v); };
      tree.AddRow(row);
   }
   menu::MenuItemSpinQNH* row;
   std::vector<float> sent;
};

TEST_F(MenuDialogs, CancelledBaroDialogSendsNothing)
{
   BaroRow baro(m_tree);
   OkWith([](QWidget*) { Knob::Cancel(); });
   EXPECT_TRUE(baro.sent.empty()); // not the 1013 the dialog showed
   EXPECT_EQ(baro.row->value, 1013.25f);
}

// Calls Edit itself instead of OkWith, which would reject the dialog as soon as the script ended
// and so never reach the time-out. The turns start from the shown 1013, are sent one by one, and
// are not rolled back by the rejection.
TEST_F(MenuDialogs, TimedOutBaroDialogKeepsTheLastValueTurned)
{
   BaroRow baro(m_tree);
   uitest::WhenDialogOpens([](QWidget* dialog) {
      dialog->activateWindow();
      QApplication::processEvents();
      Knob::Turn(true, 2);
   });
   EXPECT_EQ(baro.row->Edit(300), QDialog::Rejected);      // left alone after two detents
   EXPECT_EQ(baro.sent, (std::vector<float>{1014, 1015})); // nothing sent back
   EXPECT_EQ(baro.row->value, 1015.0f);
   EXPECT_EQ(baro.row->GetInfoBottom(), QStringLiteral("1015 hPa"));
}

TEST_F(MenuDialogs, UntouchedBaroDialogConfirmedSendsNothing)
{
   BaroRow baro(m_tree);
   OkWith([](QWidget*) { Knob::Ok(); });
   EXPECT_TRUE(baro.sent.empty());
   EXPECT_EQ(baro.row->value, 1013.25f);
}

TEST_F(MenuDialogs, ConfirmedBaroDialogCommits)
{
   BaroRow baro(m_tree);
   OkWith([](QWidget*) {
      Knob::Turn(false);
      Knob::Ok();
   });
   ASSERT_FALSE(baro.sent.empty());
   // One detent down from the shown 1013 gives 1012, not 1012.25.
   EXPECT_NEAR(baro.sent.back(), 1012.0f, 1e-3f);
   EXPECT_NEAR(baro.row->value, 1012.0f, 1e-3f);
}

TEST_F(MenuDialogs, BaroRowWithoutValueOpensNoDialog)
{
   auto* row = new menu::MenuItemSpinQNH(QStringLiteral("QNH"));
   row->SetUnits(unit::key::hPa, unit::key::hPa);
   row->SetRange(850, 1100, 1, 0);
   std::vector<float> sent;
   row->callback = [&sent](float v) { sent.push_back(v); };
   m_tree.AddRow(row);
   // Edit runs a dialog modally: one shown while it ran or from what it
   // left queued would be seen here, and closed so that nothing waits.
   struct DialogWatch : QObject
   {
      int shown = 0;
      bool eventFilter(QObject* o, QEvent* e) override
      {
         if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o) != nullptr) {
            ++shown;
            // Queued, so the dialog finishes its show event before it is rejected.
            QMetaObject::invokeMethod(o, "reject", Qt::QueuedConnection);
         }
         return false;
      }
   } watch;
   qApp->installEventFilter(&watch);
   EXPECT_EQ(row->Edit(5000), QDialog::Rejected);
   // What the edit queued runs before a marker queued after it.
   bool drained = false;
   // Events of equal priority posted to one thread run in order, so once the marker has run,
   // whatever Edit posted before it has run too. It also guarantees the waiting loop below an
   // event to wake on.
   QMetaObject::invokeMethod(
      qApp, [&drained] { drained = true; }, Qt::QueuedConnection);
   while (!drained) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
   }
   qApp->removeEventFilter(&watch);
   EXPECT_EQ(watch.shown, 0);
   EXPECT_TRUE(sent.empty()); // not the lower limit 850
}

TEST_F(MenuDialogs, RadioDialogRetunesLiveAndCancelKeeps)
{
   auto* radio = new menu::MenuItemRadio("COM standby", 0, 121.5f);
   std::vector<float> tuned;
   radio->callback = [&tuned](float v) { tuned.push_back(v); };
   int finishes = 0;
   radio->finish = [&finishes](float, QDialog::DialogCode) { ++finishes; };
   m_tree.AddRow(radio);
   uitest::WhenDialogOpens([](QWidget* dialog) {
      dialog->activateWindow();
      QApplication::processEvents();
      // Two OKs step to the section that moves by 0.005 MHz, so one detent takes 121.500 to
      // 121.505, and Cancel then closes without undoing it.
      Knob::Ok();
      Knob::Ok(); // the 5 kHz section
      Knob::Turn(true);
      Knob::Cancel();
   });
   EXPECT_EQ(radio->Edit(5000), QDialog::Accepted); // cancel accepts the frequency dialled
   EXPECT_EQ(tuned.size(), 1u);
   ASSERT_FALSE(tuned.empty());
   EXPECT_NEAR(tuned[0], 121.505f, 1e-4f); // not retuned back
   EXPECT_EQ(radio->GetInfoBottom(), QStringLiteral("121.505 MHz"));
   EXPECT_EQ(finishes, 0);
}

TEST_F(MenuDialogs, DegreeDialogCancelKeepsTheAngle)
{
   menu::MenuItemDegree lat(QStringLiteral("Latitude"), menu::MenuItemDegree::Latitude);
   lat.SetValue(0.5f);
   std::vector<float> seen;
   lat.callback = [&seen](float v) { seen.push_back(v); };
   uitest::WhenDialogOpens([](QWidget* dialog) {
      dialog->activateWindow();
      QApplication::processEvents();
      // The dialog starts on the hemisphere, so this detent changes it; only a difference from 0.5
      // is checked, not the new angle.
      Knob::Turn(true);
      Knob::Cancel();
   });
   EXPECT_EQ(lat.Edit(5000), QDialog::Accepted);
   ASSERT_EQ(seen.size(), 1u);
   EXPECT_NE(seen[0], 0.5f); // the first section: the hemisphere
   EXPECT_EQ(lat.GetValue(), seen[0]);
}

TEST_F(MenuDialogs, GetValueReturnsTheTurnedValueAlsoWhenCancelled)
{
   uitest::WhenDialogOpens([](QWidget* dialog) {
      dialog->activateWindow();
      QApplication::processEvents();
      Knob::Turn(true, 2);
      Knob::Ok();
   });
   // Two detents from 7 give 9, inside 0 to 10. Cancel below returns 9 as well, so a caller cannot
   // tell from the result how the dialog ended.
   EXPECT_EQ(menu::Dialogs::Get().GetValue(QStringLiteral("Count"), 7, 0, 10, 1), 9);
   uitest::WhenDialogOpens([](QWidget* dialog) {
      dialog->activateWindow();
      QApplication::processEvents();
      Knob::Turn(true, 2);
      Knob::Cancel();
   });
   EXPECT_EQ(menu::Dialogs::Get().GetValue(QStringLiteral("Count"), 7, 0, 10, 1), 9);
}

TEST_F(MenuDialogs, ListChoiceChangesOnlyOnOk)
{
   auto* row = new menu::MenuItemList<int>(QStringLiteral("Units"));
   row->AppendItem(QStringLiteral("Metric"), 1);
   row->AppendItem(QStringLiteral("Imperial"), 2);
   row->SetCurrent(1);
   std::vector<int> seen;
   row->callback = [&seen](int v) { seen.push_back(v); };
   m_tree.AddRow(row);
   OkWith([](QWidget*) {
      Knob::Turn(true);
      Knob::Cancel();
   });
   EXPECT_TRUE(seen.empty());
   EXPECT_EQ(row->GetCurrent(), QVariant(1));
   // The list opens on Metric again after the cancel, so one detent reaches Imperial.
   OkWith([](QWidget*) {
      Knob::Turn(true);
      Knob::Ok();
   });
   EXPECT_EQ(seen, std::vector<int>{2});
   EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("Imperial"));
}

TEST_F(MenuDialogs, TypedTextOnlyOnReturnOrPilcrow)
{
   auto* row = new menu::MenuItemEdit<QString>(QStringLiteral("Registration"));
   row->SetText(QStringLiteral("OK"));
   std::vector<QString> seen;
   row->callback = [&seen](const QString& v) { seen.push_back(v); };
   m_tree.AddRow(row);
   OkWith([](QWidget* dialog) {
      auto* box = dialog->findChild<widget::EditBox*>();
      ASSERT_NE(box, nullptr);
      // Puts the cursor behind the existing text with nothing selected, so the typing appends and
      // gives OK-ABC.
      box->end(false);
      QTest::keyClicks(box, QStringLiteral("-ABC"));
      // Closed by the corner of the title bar: no OK.
      QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(dialog->width() - 3, 3));
   });
   EXPECT_TRUE(seen.empty());
   EXPECT_EQ(row->GetInfoBottom(), QStringLiteral("OK"));
   OkWith([](QWidget* dialog) {
      auto* box = dialog->findChild<widget::EditBox*>();
      ASSERT_NE(box, nullptr);
      box->end(false);
      QTest::keyClicks(box, QStringLiteral("-ABC"));
      QTest::keyClick(box, Qt::Key_Return);
   });
   EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("OK-ABC")});
}

TEST_F(MenuDialogs, ListDialogAnswersWithTheChosenData)
{
   // Never shown: selection and answer work without running the dialog. After Clear the data is an
   // invalid QVariant, not the old 2.
   dialog::DialogListSelect list(QStringLiteral("Pick"));
   list.AddItem(QStringLiteral("One"), 1);
   list.AddItem(QStringLiteral("Two"), 2);
   list.SelectData(2);
   EXPECT_EQ(list.GetSelectedItem(), QStringLiteral("Two"));
   EXPECT_EQ(list.GetSelectedData(), QVariant(2));
   list.Clear();
   EXPECT_FALSE(list.GetSelectedData().isValid());
   EXPECT_TRUE(list.GetSelectedItem().isEmpty());
}

} // namespace
