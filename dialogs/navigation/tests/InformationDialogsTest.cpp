// The altitude details on a live value store and the checklist walk on a
// small tree, driven by keys.

#include "dialogs/base/DialogPending.h"
#include "dialogs/navigation/ChecklistSelect.h"
#include "dialogs/navigation/DialogAltitudeInfo.h"

#include "can/DirectNOD.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionUnits.h"
#include "state/checklist/Checklist.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/ShownDialogs.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/ListWidget.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using Node = vazu::checklist::Node;

// Rows 0 to 5 are, in order, corrected altitude, pressure altitude, density altitude, one value
// this test leaves unstored, pressure setting and outside temperature. The units are set before
// the dialog is built on them, and the values go in as metres, hectopascals and degrees Celsius.
TEST(AltitudeInfoTest, ValuesInThePilotsUnitsAndStaleOnesNotShown)
{
   uitest::EnsureApplication();
   can::DirectNOD store;
   option::Units units;
   units.SetKey(parameter::UnitGroup::Altitude, unit::key::ft);
   units.SetKey(parameter::UnitGroup::BaroCorrection, unit::key::inHg);
   units.SetKey(parameter::UnitGroup::Temperature, unit::key::F);
   dialog::DialogAltitudeInfo dialog(store, units);
   EXPECT_EQ(dialog.GetValueText(0), QString()); // nothing before the first update
   // Stamped just before the update, so a slow start cannot age them.
   const std::uint32_t now = common::GetTime();
   // The caller gives the stamp, so a value's age is set by arithmetic and the test need not wait
   // for it to grow old.
   const auto put = [&store](can::Id id, float value, std::uint32_t stamp) {
      store.Store(id, 0, can::StampedRegister(can::Register::FromFloat(value), stamp));
   };
   put(can::Id::BaroCorrectedAltitude, 1000.0f, now);
   // An age of 1500 is still shown and one of 3500 is not, so the limit the dialog applies lies
   // between the two.
   put(can::Id::PressureAltitude, 500.0f, now - 1500);
   put(can::Id::DensityAltitude, 700.0f, now - 3500);
   put(can::Id::BaroCorrection, 1013.25f, now);
   put(can::Id::OutsideAirTemperature, 20.0f, now);

   dialog.OnUpdate();
   // 1000 m / 0.3048 is 3280.84 ft, shown with one decimal. This row also pins the unit label; the
   // other converted rows check only the number and the space after it.
   EXPECT_EQ(dialog.GetValueText(0), QStringLiteral("3280.8 ") + QString::fromUtf8(unit::GetSignature(unit::key::ft)));
   EXPECT_TRUE(dialog.GetValueText(1).startsWith(QStringLiteral("1640.4 "))) << dialog.GetValueText(1).toStdString();
   EXPECT_EQ(dialog.GetValueText(2), QStringLiteral("Value N/A"));
   EXPECT_EQ(dialog.GetValueText(3), QStringLiteral("Value N/A")); // never received
   // 1013.25 hPa is 29.92 inHg, and 20 °C is 20 * 1.8 + 32 = 68 °F on the next row.
   EXPECT_TRUE(dialog.GetValueText(4).startsWith(QStringLiteral("29.9 ")));
   EXPECT_TRUE(dialog.GetValueText(5).startsWith(QStringLiteral("68.0 ")));
}

// The tree shared by both tests. Its top rows are "Ground" at 0, "Empty" at 1 and "Landing" at 2,
// and the key scripts select by these numbers, so a node added in between shifts them.
class ChecklistSelectTest : public testing::Test
{
protected:
   void SetUp() override
   {
      uitest::EnsureApplication();
      Node* ground = root.AddChild(std::make_unique<Node>("Ground", Node::Type::Group));
      ground->AddChild(std::make_unique<Node>("Before start", Node::Type::Checklist));
      root.AddChild(std::make_unique<Node>("Empty", Node::Type::Group));
      root.AddChild(std::make_unique<Node>("Landing", Node::Type::Checklist));
   }
   static QStringList Rows(const dialog::ChecklistSelect& d)
   {
      QStringList rows;
      for (int i = 0; i < d.GetList()->count(); ++i) {
         rows << d.GetList()->item(i)->text();
      }
      return rows;
   }

   // The dialogs get this node's address, and names of chosen nodes are read after the dialog has
   // closed, so the tree has to live as long as the test.
   Node root{"Checklists", Node::Type::Group};
};

TEST_F(ChecklistSelectTest, WalksTheTreeAndReturnsTheChecklist)
{
   const Node* chosen = nullptr;
   // The script is queued before Execute(), because Execute() does not return until the dialog is
   // closed from inside it.
   uitest::WhenDialogOpens([this](QWidget* modal) {
      auto* d = dynamic_cast<dialog::ChecklistSelect*>(modal);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->GetTitle(), QStringLiteral("Select checklist"));
      EXPECT_EQ(Rows(*d), (QStringList{"Ground", "Empty", "Landing"}));
      // Into "Ground": "Back" first, the group's name as title.
      QTest::keyClick(d->GetList(), Qt::Key_Return);
      EXPECT_EQ(d->GetTitle(), QStringLiteral("Ground"));
      EXPECT_EQ(Rows(*d), (QStringList{"Back", "Before start"}));
      // No row is set first: entering a group has to leave "Back" as the current row for this key
      // to lead up again.
      QTest::keyClick(d->GetList(), Qt::Key_Return); // "Back"
      EXPECT_EQ(Rows(*d), (QStringList{"Ground", "Empty", "Landing"}));
      EXPECT_EQ(d->GetList()->currentRow(), 0);
      // A checklist is a leaf, so OK on it ends the dialog with that node instead of opening
      // another level.
      d->GetList()->setCurrentRow(2);
      QTest::keyClick(d->GetList(), Qt::Key_Return); // "Landing"
   });
   chosen = dialog::ChecklistSelect::Execute(&root, nullptr, nullptr);
   ASSERT_NE(chosen, nullptr);
   EXPECT_EQ(chosen->GetName(), "Landing");

   // An empty group shows only "Back"; Cancel returns nothing.
   uitest::WhenDialogOpens([](QWidget* modal) {
      auto* d = dynamic_cast<dialog::ChecklistSelect*>(modal);
      ASSERT_NE(d, nullptr);
      d->GetList()->setCurrentRow(1);
      QTest::keyClick(d->GetList(), Qt::Key_Return);
      EXPECT_EQ(Rows(*d), QStringList{"Back"});
      d->reject();
   });
   EXPECT_EQ(dialog::ChecklistSelect::Execute(&root, nullptr, nullptr), nullptr);

   std::vector<std::string> posted;
   // Without a tree no script is queued, since no dialog may open; the result is null and the
   // message is posted once.
   EXPECT_EQ(dialog::ChecklistSelect::Execute(nullptr, [&](const std::string& t) { posted.push_back(t); }, nullptr),
             nullptr);
   EXPECT_EQ(posted, std::vector<std::string>{"Checklist was not found."});
}

// The checklist key ("C") as the main window gives it, through the
// registry: without a checklist it tells the pilot and opens nothing (no
// plain "Not available" box in its place); with one it opens the selection
// and the chosen checklist becomes the active one.
TEST_F(ChecklistSelectTest, TheKeyWithoutAChecklistTellsAndOpensNothing)
{
   dialog::Registry registry;
   dialog::DialogPending::Install(registry);
   // The registry's callback reads this variable by reference at each run, so setting it later is
   // enough and nothing has to be installed again.
   const Node* tree = nullptr;
   std::vector<std::string> posted;
   std::vector<const Node*> activated;
   dialog::ChecklistSelect::Install(
      registry, [&tree] { return tree; }, [&posted](const std::string& text) { posted.push_back(text); },
      [&activated](const Node* node) { activated.push_back(node); });
   {
      // The recorder lives only in this block, which ends before the second half opens a dialog on
      // purpose.
      uitest::ShownDialogs shown;
      EXPECT_EQ(registry.Run(dialog::Id::ChecklistSelect, nullptr), QDialog::Rejected);
      EXPECT_TRUE(shown.titles.isEmpty()) << shown.titles.join(", ").toStdString();
   }
   EXPECT_EQ(posted, std::vector<std::string>{"Checklist was not found."});
   EXPECT_TRUE(activated.empty());

   tree = &root;
   uitest::WhenDialogOpens([](QWidget* modal) {
      auto* d = dynamic_cast<dialog::ChecklistSelect*>(modal);
      ASSERT_NE(d, nullptr);
      d->GetList()->setCurrentRow(2);
      QTest::keyClick(d->GetList(), Qt::Key_Return); // "Landing"
   });
   EXPECT_EQ(registry.Run(dialog::Id::ChecklistSelect, nullptr), QDialog::Accepted);
   ASSERT_EQ(activated.size(), 1u);
   EXPECT_EQ(activated[0]->GetName(), "Landing");
   // Still the one message from the first run: a successful choice posts nothing.
   EXPECT_EQ(posted.size(), 1u);
}

} // namespace
