/*
 * Drives a TreeMenu by knob, key and tap, and checks the current row, the callbacks and signals
 * that follow, and the height the menu asks for. The tests fill the tree with AddGroup, AddRow and
 * InsertItem and call ShowAndFocus before they use the Knob, because Knob sends its input to
 * whatever widget has the keyboard focus. Callbacks and signals are recorded in locals of the test
 * body.
 */
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/EditBox.h"

#include <QProxyStyle>
#include <QSignalSpy>

#include <vector>

namespace {

using menu::MenuItemBase;
using menu::TreeMenu;
using uitest::Knob;

// What the application style answers for item views.
class SingleTapStyle : public QProxyStyle
{
public:
   int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                 QStyleHintReturn* data) const override
   {
      // Answering 1 makes one click activate an item even where the platform's style wants a
      // double click; other hints go to the base style.
      if (hint == QStyle::SH_ItemView_ActivateItemOnSingleClick)
         return 1;
      return QProxyStyle::styleHint(hint, option, widget, data);
   }
};

// The UiTest base is constructed before the members, so the QApplication already exists when
// m_tree, a widget, is created.
class TreeMenuTest : public uitest::UiTest
{
protected:
   TreeMenu m_tree;
};

TEST_F(TreeMenuTest, SelectIdFindsGroupChildrenAndTopLevelRows)
{
   m_tree.AddGroup(QStringLiteral("Group"));
   MenuItemBase* one = m_tree.AddRow(QStringLiteral("One"), QVariant(1), QIcon(), menu::type::EditValue);
   MenuItemBase* two = m_tree.AddRow(QStringLiteral("Two"), QVariant(2), QIcon(), menu::type::EditValue);
   // Rows after the group's end: Clear would drop the rows, so the group
   // ends by adding the next row at top level through InsertItem.
   auto* three = new MenuItemBase();
   three->SetType(menu::type::EditValue);
   three->SetUserData(QVariant(3));
   m_tree.InsertItem(three, nullptr);
   uitest::ShowAndFocus(m_tree);
   EXPECT_EQ(m_tree.GetCurrentRow(), one); // the first row added

   m_tree.SelectId(2);
   EXPECT_EQ(m_tree.GetCurrentRow(), two);
   m_tree.SelectId(3);
   EXPECT_EQ(m_tree.GetCurrentRow(), three);
   // No row has the id 9, so the selection stays where it was.
   m_tree.SelectId(9);
   EXPECT_EQ(m_tree.GetCurrentRow(), three);
}

TEST_F(TreeMenuTest, KnobSkipsGroupHeadersAndStopsAtEitherEnd)
{
   m_tree.AddGroup(QStringLiteral("First"));
   MenuItemBase* a = m_tree.AddRow(QStringLiteral("A"), QVariant(1), QIcon(), menu::type::EditValue);
   m_tree.AddGroup(QStringLiteral("Second"));
   MenuItemBase* b = m_tree.AddRow(QStringLiteral("B"), QVariant(2), QIcon(), menu::type::EditValue);
   MenuItemBase* c = m_tree.AddRow(QStringLiteral("C"), QVariant(3), QIcon(), menu::type::EditValue);
   uitest::ShowAndFocus(m_tree);
   ASSERT_EQ(m_tree.GetCurrentRow(), a);

   // A turn that moves nothing still counts as handled, so the key handler would not pass it on to
   // the main window.
   EXPECT_TRUE(Knob::Turn(false)); // the header above a is skipped, nothing above it
   EXPECT_EQ(m_tree.GetCurrentRow(), a);
   Knob::Turn(true);
   EXPECT_EQ(m_tree.GetCurrentRow(), b); // over the second header
   Knob::Turn(true, 3);
   EXPECT_EQ(m_tree.GetCurrentRow(), c); // the last row stays
}

TEST_F(TreeMenuTest, OkRunsTheRowOrReportsAPlainRow)
{
   int runs = 0;
   auto* command = new menu::MenuItemCallback("Run", 0, [&runs] { ++runs; });
   m_tree.AddRow(command);
   MenuItemBase* plain = m_tree.AddRow(QStringLiteral("Plain"), QVariant(7), QIcon(), menu::type::Command);
   MenuItemBase* group = m_tree.AddGroup(QStringLiteral("Group"));
   QSignalSpy clicked(&m_tree, &TreeMenu::ItemClicked);
   uitest::ShowAndFocus(m_tree);

   Knob::Ok();
   EXPECT_EQ(runs, 1);
   m_tree.SetCurrentItem(plain);
   Knob::Ok();
   // The spy has listened since before the first Ok, so a count of one also shows that the
   // callback row ran without emitting ItemClicked.
   ASSERT_EQ(clicked.size(), 1);
   EXPECT_EQ(clicked.front().front().value<MenuItemBase*>(), plain);
   m_tree.OnEditStart(group, 0); // a header does nothing
   EXPECT_EQ(clicked.size(), 1);

   // A tap activates a row as well (one tap, by the application style).
   SingleTapStyle style;
   m_tree.setStyle(&style);
   const QRect r = m_tree.visualItemRect(command);
   QTest::mouseClick(m_tree.viewport(), Qt::LeftButton, {}, r.center());
   // The count is compared afterwards so that a failure prints it; a tap that ran the row twice
   // could show up as 3.
   uitest::WaitUntil([&runs] { return runs >= 2; });
   EXPECT_EQ(runs, 2);
   // setStyle takes no ownership and m_tree outlives the local style, so the tree has to let go of
   // it before the test body returns.
   m_tree.setStyle(nullptr);
}

TEST_F(TreeMenuTest, CloseOnChoiceCancelsBeforeTheRowRuns)
{
   std::vector<std::string> order;
   m_tree.closeOnChoice = true;
   m_tree.AddRow(new menu::MenuItemCallback("Run", 0, [&order] { order.emplace_back("run"); }));
   // This handler only records the signal and does not hide the tree, which must still have the
   // focus for Knob::Cancel below.
   QObject::connect(&m_tree, &TreeMenu::TarvoCancel, [&order] { order.emplace_back("cancel"); });
   uitest::ShowAndFocus(m_tree);
   Knob::Ok();
   ASSERT_GE(order.size(), 2u);
   EXPECT_EQ(order[0], "cancel");
   EXPECT_EQ(order[1], "run");
   order.clear();
   Knob::Cancel();
   EXPECT_EQ(order, std::vector<std::string>{"cancel"});
}

TEST_F(TreeMenuTest, SizeHintStopsAtTheMaximumHeight)
{
   for (int i = 0; i < 5; ++i)
      m_tree.AddRow(QStringLiteral("Row"), QVariant(i), QIcon(), menu::type::EditValue);
   const int rowHeight = m_tree.sizeHintForIndex(m_tree.model()->index(0, 0)).height();
   EXPECT_EQ(m_tree.sizeHint().height(), 6 + 5 * rowHeight);
   // A limit below one row still leaves room for a whole row: with rows 40 high the hint goes from
   // 6 + 200 = 206 to 6 + 40 = 46, not to 20.
   m_tree.setMaximumHeight(rowHeight / 2);
   EXPECT_EQ(m_tree.sizeHint().height(), 6 + rowHeight);
}

TEST_F(TreeMenuTest, SearchRowIsEditedInPlaceAndEveryKeyReachesItsCallback)
{
   auto* search = new menu::MenuItemInplaceEdit();
   std::vector<QString> seen;
   search->callback = [&seen](const QString& text) { seen.push_back(text); };
   m_tree.AddRow(search);
   QSignalSpy finished(&m_tree, &TreeMenu::EditFinish);
   uitest::ShowAndFocus(m_tree);

   Knob::Ok();
   // The cast gives null if the focus went to anything but an EditBox, and the assert then ends
   // the test before the pointer is used.
   auto* editor = qobject_cast<widget::EditBox*>(QApplication::focusWidget());
   ASSERT_NE(editor, nullptr);
   EXPECT_TRUE(editor->text().isEmpty()); // the placeholder title is not taken over
   QTest::keyClicks(editor, QStringLiteral("LOW"));
   EXPECT_EQ(seen, (std::vector<QString>{"L", "LO", "LOW"}));
   EXPECT_EQ(search->GetTitle(), QStringLiteral("LOW"));
   QTest::keyClick(editor, Qt::Key_Return);
   QApplication::processEvents();
   EXPECT_EQ(finished.size(), 1);
   EXPECT_EQ(search->GetTitle(), QStringLiteral("LOW"));
}

TEST_F(TreeMenuTest, RowWithoutCommandDoesNotEndTheProgram)
{
   auto* empty = new menu::MenuItemCallback(QStringLiteral("Nothing"), QIcon());
   m_tree.AddRow(empty);
   auto* search = new menu::MenuItemInplaceEdit();
   m_tree.AddRow(search);
   uitest::ShowAndFocus(m_tree);
   EXPECT_EQ(empty->Edit(5000), QDialog::Rejected);
   // The empty row was added first and is current, so this Ok goes to it and is handled although
   // there is nothing to run.
   EXPECT_TRUE(Knob::Ok());
   search->ValueChanged(QStringLiteral("ABC")); // no callback: the title only
   EXPECT_EQ(search->GetTitle(), QStringLiteral("ABC"));
}

} // namespace
