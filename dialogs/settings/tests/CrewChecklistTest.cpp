// The crew dialog on a crew of its own and the checklist import from a USB
// folder below TARVO_ROOT, driven through their dialogs.

#include "dialogs/settings/DialogChecklist.h"
#include "dialogs/settings/DialogCrew.h"
#include "dialogs/settings/tests/support/UsbStick.h"

#include "app/input/VirtualKeyboard.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "ui/widget/EditBox.h"
#include "services/update/ModelData.h"
#include "state/checklist/Checklist.h"
#include "state/crew/Crew.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/Services.h"

#include <gtest/gtest.h>

#include <QStackedLayout>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives the texts in list order, so an index into the result is also a row number. Another kind of
// dialog gives an empty list.
QStringList ListRows(QWidget* modal)
{
   QStringList rows;
   if (auto* list = dynamic_cast<dialog::DialogListSelect*>(modal)) {
      for (int i = 0; i < list->GetList()->count(); ++i) {
         rows << list->GetList()->item(i)->text();
      }
   }
   return rows;
}

// Chooses the action of that text in the list that opens next.
void ChooseAction(const QString& text, QStringList* seen = nullptr)
{
   // Must be called before the click that opens the list, since that click returns only after the
   // list has been answered. What seen points to has to live until then.
   uitest::WhenDialogOpens([text, seen](QWidget* modal) {
      auto* list = dynamic_cast<dialog::DialogListSelect*>(modal);
      // ASSERT leaves this lambda only; the test body goes on.
      ASSERT_NE(list, nullptr);
      if (seen != nullptr) {
         *seen = ListRows(modal);
      }
      // A text that is not offered gives -1, which makes no row current, so a missing action shows
      // up in the checks that follow.
      list->GetList()->setCurrentRow(static_cast<int>(ListRows(modal).indexOf(text)));
      QTest::keyClick(list->GetList(), Qt::Key_Return);
   });
}

// Takes one crew through the role changes and the removal of a member. The save callback must run
// once, when the dialog is destroyed, and not per change.
TEST(CrewDialogTest, PilotCopilotAndCrewSize)
{
   uitest::EnsureApplication();
   vazu::crew::Crew crew("", "", {{"ANNA"}, {"BEN"}}, true);
   int saves = 0;
   {
      dialog::DialogCrew dialog(crew, [&saves] { ++saves; });
      ASSERT_EQ(dialog.GetMembersGroup()->childCount(), 2);
      // Looks the row up at the moment of each click, so no row pointer is kept across an action
      // such as "Remove".
      const auto member = [&dialog](int i) { return menu::MenuItemBase::FromItem(dialog.GetMembersGroup()->child(i)); };

      QStringList actions;
      ChooseAction(QStringLiteral("Activate as copilot"), &actions);
      Q_EMIT dialog.GetTree()->ItemClicked(member(1));
      EXPECT_EQ(actions, (QStringList{"Activate as Pilot", "Activate as copilot", "Remove"}));
      EXPECT_EQ(crew.GetCopilot(), "BEN");
      // The copilot made pilot: no copilot is left.
      ChooseAction(QStringLiteral("Activate as Pilot"));
      Q_EMIT dialog.GetTree()->ItemClicked(member(1));
      EXPECT_EQ(crew.GetPilot(), "BEN");
      EXPECT_EQ(crew.GetCopilot(), "");

      ChooseAction(QStringLiteral("Activate as copilot"));
      Q_EMIT dialog.GetTree()->ItemClicked(member(0));
      EXPECT_EQ(crew.GetCopilot(), "ANNA");
      // "Pilot only" clears the copilot at once, and offers two actions.
      dialog.OnCopilotUseChange(false);
      EXPECT_EQ(crew.GetCopilot(), "");
      ChooseAction(QStringLiteral("Remove"), &actions);
      // Row 0 is ANNA, which leaves BEN, the pilot, as the one member; the second half enters that
      // name again.
      Q_EMIT dialog.GetTree()->ItemClicked(member(0));
      EXPECT_EQ(actions, (QStringList{"Activate as Pilot", "Remove"}));
      EXPECT_EQ(dialog.GetMembersGroup()->childCount(), 1);
   }
   // Checked after the block, as the save comes with the end of the dialog: five changes, one
   // save.
   EXPECT_EQ(saves, 1);

   // A name already there, and no change: nothing stored.
   {
      dialog::DialogCrew dialog(crew, [&saves] { ++saves; });
      uitest::WhenDialogOpens([](QWidget* modal) {
         auto* edit = dynamic_cast<dialog::DialogLineEdit*>(modal);
         ASSERT_NE(edit, nullptr);
         edit->GetEditBox()->setText(QStringLiteral("BEN"));
         edit->accept();
      });
      dialog.OnNew();
      // The duplicate neither adds a member nor marks the dialog as changed, so its end leaves the
      // count of saves at 1.
      EXPECT_EQ(crew.GetMembers().size(), 1u);
      EXPECT_FALSE(dialog.IsChanged());
   }
   EXPECT_EQ(saves, 1);
}

// What the dialogs need of a touch display: the on-screen keyboard shown
// for the field being edited, as the program shows it.
class KeyboardServices final : public widget::AbstractServices
{
public:
   QIcon GetIcon(int) override { return {}; }
   // The layout the entry asks for is passed on as it is, because it decides which page the test
   // finds its keys on.
   void ShowKeyboard(QWidget* target, int layout) override { keyboard.ShowFor(target, layout); }
   void HideKeyboard() override { keyboard.Close(); }
   bool IsKeyboardVisible() override { return keyboard.isVisible(); }
   QWidget* MainWindow() override { return nullptr; }

   // A widget held by value and without a parent: the application must exist before this object is
   // made.
   core::VirtualKeyboard keyboard{nullptr, QRect(0, 0, 1024, 600)};
};

// A new member's name typed by taps on the keyboard the entry shows: the
// letters, not the hexadecimal page.
TEST(CrewDialogTest, ANewMemberIsTypedOnTheLetterKeys)
{
   uitest::EnsureApplication();
   KeyboardServices services;
   widget::Services::Install(&services);
   vazu::crew::Crew crew("", "", {}, false);
   {
      dialog::DialogCrew dialog(crew, [] {});
      uitest::WhenDialogOpens([&services](QWidget* modal) {
         auto* edit = dynamic_cast<dialog::DialogLineEdit*>(modal);
         ASSERT_NE(edit, nullptr);
         // The keyboard may come up only after events have been processed, hence a wait with a
         // timeout instead of a plain check.
         ASSERT_TRUE(QTest::qWaitFor([&services] { return services.keyboard.isVisible(); }));
         // The search is limited to the page in front. A search through the whole keyboard could
         // also find keys on hidden pages, and the test would pass with the wrong page shown.
         QWidget* page = services.keyboard.findChild<QStackedLayout*>()->currentWidget();
         for (const QString letter : {"A", "N", "N", "A"}) {
            core::KeyButton* key = nullptr;
            for (auto* button : page->findChildren<core::KeyButton*>()) {
               key = button->text() == letter ? button : key;
            }
            if (key == nullptr) {
               // Not an ASSERT, because the dialog still has to be closed below; otherwise OnNew
               // would not return.
               ADD_FAILURE() << "no key " << letter.toStdString() << " on the keyboard's page";
               break;
            }
            QTest::mouseClick(key, Qt::LeftButton);
         }
         EXPECT_EQ(edit->GetEditBox()->text(), QStringLiteral("ANNA"));
         QTest::keyClick(edit->GetEditBox(), Qt::Key_Return);
         // Return should have closed the entry. If it did not, this keeps the test from hanging in
         // OnNew.
         if (edit->isVisible()) {
            edit->reject();
         }
      });
      dialog.OnNew();
   }
   // The installed pointer refers to a local object, so it is taken out before that object goes
   // and later tests would find it dangling.
   widget::Services::Install(nullptr);
   ASSERT_EQ(crew.GetMembers().size(), 1u);
   EXPECT_EQ(crew.GetMembers().front().name, "ANNA");
}

// Joins the dialog to a folder tree of its own and a real checklist object. The list posted keeps
// the outcome of each import in order.
class ChecklistImportTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      fs::create_directories(root / "checklist");
      host.filesystem = &stick.filesystem;
      host.folder = root / "checklist";
      // Passes on the checklist's own verdict, so the refusal of a broken file is tested with the
      // real reader.
      host.load = [this](const std::string& path) { return checklist.Load(path); };
      host.post = [this](bool ok) { posted.push_back(ok); };
   }
   // Picks the file of that name in the file dialog that opens next.
   static void Pick(const QString& name)
   {
      uitest::WhenDialogOpens([name](QWidget* modal) {
         auto* files = dynamic_cast<dialog::DialogFileSelect*>(modal);
         ASSERT_NE(files, nullptr);
         for (int i = 0; i < files->GetList()->count(); ++i) {
            // Compared by prefix, so a row that shows more than the file name still matches.
            if (files->GetList()->item(i)->text().startsWith(name)) {
               files->GetList()->setCurrentRow(i);
            }
         }
         QTest::keyClick(files->GetList(), Qt::Key_Return);
      });
   }

   // Declared first because root and usb are references into it, and members are built in the
   // order of their declaration.
   settingstest::UsbStick stick{"checklist-import"};
   const fs::path& root = stick.root;
   const fs::path& usb = stick.usb;
   dialog::DialogChecklist::Host host;
   vazu::checklist::Checklist checklist;
   std::vector<bool> posted;
};

// Three imports through one dialog: a good file, a broken one and a cancelled choice. Each handler
// is armed before ImportUSB, which waits for the file dialog.
TEST_F(ChecklistImportTest, AChecklistIsLiveAtOnceAndABrokenFileCostsNothing)
{
   std::ofstream(usb / "MyPlane.ckl")
      << R"J({"Language":"English (US)","Voice":"Mike","Root":{"Type":1,"Name":"Taxi","Items":[]}})J";
   std::ofstream(usb / "Broken.ckl") << "{ not json";
   dialog::DialogChecklist dialog(host);
   Pick(QStringLiteral("MyPlane.ckl"));
   dialog.ImportUSB();
   ASSERT_EQ(posted, std::vector<bool>{true});
   ASSERT_NE(checklist.GetRoot(), nullptr);
   EXPECT_EQ(checklist.GetRoot()->GetName(), "Taxi");
   EXPECT_TRUE(fs::exists(root / "checklist" / "Checklist.ckl"));

   // A file that is no checklist: refused, the checklist in use and the
   // stored one stay.
   testing::internal::CaptureStderr();
   Pick(QStringLiteral("Broken.ckl"));
   dialog.ImportUSB();
   // Ends the capture started above. The text is dropped and not checked; the capture keeps the
   // expected complaint out of the test's output.
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(posted, (std::vector<bool>{true, false}));
   ASSERT_NE(checklist.GetRoot(), nullptr);
   EXPECT_EQ(checklist.GetRoot()->GetName(), "Taxi");
   // The check above covers the checklist in memory; a fresh object reads the stored file, which
   // must still load after the refused import.
   vazu::checklist::Checklist stored;
   EXPECT_TRUE(stored.Load((root / "checklist" / "Checklist.ckl").string()));

   // Cancelled: nothing said.
   uitest::WhenDialogOpens([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
   dialog.ImportUSB();
   EXPECT_EQ(posted.size(), 2u);
}

} // namespace
