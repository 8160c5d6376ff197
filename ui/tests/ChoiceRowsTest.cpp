/*
 * Tests the menu rows that hold a value: lists, typed text, toggles, submenus and coordinates.
 * Each row stands alone without a tree, and Edit is called directly. Scripted dialogs answer in
 * place of real ones, and the callbacks collect what reaches the owner, so a test can tell a
 * confirmed value from one merely shown or cancelled.
 */
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemDegree.h"
#include "ui/menu/MenuItemEdit.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/tests/support/ScriptedDialogs.h"
#include "ui/tests/support/WidgetApp.h"

#include <vector>

namespace {

using menu::Dialogs;

class ChoiceRows : public uitest::UiTest
{
protected:
   uitest::ScriptedDialogs dialogs;
};

TEST_F(ChoiceRows, CurrentChoiceAndInvalidData)
{
   menu::MenuItemList<int> row(QStringLiteral("Mode"));
   row.AppendItem(QStringLiteral("A"), 1);
   row.AppendItem(QStringLiteral("B"), 2);
   EXPECT_FALSE(row.GetCurrent().isValid());
   row.SetCurrent(2);
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("B"));
   // No choice carries 3: the row shows "Invalid", yet GetCurrent still gives the last valid
   // choice, 2.
   row.SetCurrent(3);
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("Invalid"));
   EXPECT_EQ(row.GetCurrent(), QVariant(2));
   EXPECT_EQ(row.FindData(1)->text, QStringLiteral("A"));
   EXPECT_EQ(row.FindData(7), nullptr);
}

TEST_F(ChoiceRows, CurrentChoiceSurvivesAppendingMore)
{
   // Appending reallocates the choices; the current one must stay right.
   menu::MenuItemList<QString> row(QStringLiteral("Airfield"));
   row.AppendItem(QStringLiteral("First"), QStringLiteral("first"));
   row.SetCurrent(QStringLiteral("first"));
   // A hundred more entries after the first force the storage to move several times, which would
   // expose a current choice kept as a pointer or reference into it.
   for (int i = 0; i < 100; ++i)
      row.AppendItem(QString::number(i), QString::number(i));
   EXPECT_EQ(row.GetCurrent(), QVariant(QStringLiteral("first")));
}

TEST_F(ChoiceRows, SizeOfAChoiceRow)
{
   menu::MenuItemList<int> row(QStringLiteral("Mode"));
   row.AppendItem(QStringLiteral("A"), 1);
   QStyleOptionViewItem option;
   option.fontMetrics = QFontMetrics(QFont());
   // The width is fixed and the height is two text lines of the font given in the option.
   EXPECT_EQ(row.GetSize(option), QSize(200, 2 * option.fontMetrics.height()));
}

TEST_F(ChoiceRows, OnlyAConfirmedChoiceReachesTheOwner)
{
   menu::MenuItemList<int> row(QStringLiteral("Mode"));
   row.AppendItem(QStringLiteral("A"), 1);
   row.AppendItem(QStringLiteral("B"), 2);
   row.SetCurrent(1);
   std::vector<int> seen;
   row.callback = [&seen](int v) { seen.push_back(v); };
   QString preselected;
   int code = QDialog::Rejected;
   dialogs.listSelect = [&](const QString&, std::span<const menu::ListItem> items, const QString& pre, QWidget*) {
      preselected = pre;
      // The last entry comes back even with a rejecting code, so the first Edit proves that the
      // row looks at the code and not just at the data.
      return Dialogs::ListResult{code, items.back().data}; // the pilot moved to B
   };
   EXPECT_EQ(row.Edit(5000), QDialog::Rejected);
   EXPECT_EQ(preselected, QStringLiteral("A"));
   EXPECT_TRUE(seen.empty());
   EXPECT_EQ(row.GetCurrent(), QVariant(1));

   code = QDialog::Accepted;
   EXPECT_EQ(row.Edit(5000), QDialog::Accepted);
   EXPECT_EQ(seen, std::vector<int>{2});
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("B"));
}

TEST_F(ChoiceRows, TypedTextOnlyOnOk)
{
   menu::MenuItemEdit<int> row(QStringLiteral("Elevation"));
   row.SetText(QStringLiteral("120"));
   std::vector<int> seen;
   row.callback = [&seen](int v) { seen.push_back(v); };
   int code = QDialog::Rejected;
   dialogs.lineEdit = [&](const QString&, const QString&, const QString& text, int, QWidget*) {
      EXPECT_EQ(text, QStringLiteral("120"));
      // The text is deliberately no integer. When rejected it leaves "120" in place; when accepted
      // the callback gets 0, the result of the failed conversion, while the row shows the text as
      // typed.
      return Dialogs::TextResult{code, QStringLiteral("12a")};
   };
   row.Edit(5000);
   EXPECT_TRUE(seen.empty());
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("120"));
   code = QDialog::Accepted;
   row.Edit(5000);
   EXPECT_EQ(seen, std::vector<int>{0}); // no number
   EXPECT_EQ(row.GetInfoBottom(), QStringLiteral("12a"));
}

TEST_F(ChoiceRows, ToggleFlipsOnOkOnly)
{
   menu::MenuItemToggle row(QStringLiteral("Lights"));
   std::vector<bool> seen;
   row.callback = [&seen](bool v) { seen.push_back(v); };
   EXPECT_EQ(row.Edit(5000), 1);
   EXPECT_EQ(row.Edit(5000), 1);
   // Starts from off, so two edits report true and then false.
   EXPECT_EQ(seen, (std::vector<bool>{true, false}));
   row.SetState(true);
   // SetState changes the state silently; the count stays at the two calls made by Edit.
   EXPECT_EQ(seen.size(), 2u);
   EXPECT_TRUE(row.GetState());
}

TEST_F(ChoiceRows, SubmenuHandsItsCommandsOverOnce)
{
   menu::MenuItemSubmenu row("Navigation", 0);
   row.Add("Direct to", 0, [] {});
   row.Add("Route", 0, [] {});
   std::vector<std::size_t> counts;
   // The script only counts the commands and does not take them, yet the second Edit delivers
   // none: the row gives its list away on the first one and has to be filled again before another
   // use.
   dialogs.subMenu = [&counts](const QString&, std::vector<std::unique_ptr<menu::MenuItemCallback>>&& c, QWidget*) {
      counts.push_back(c.size());
      return static_cast<int>(QDialog::Rejected);
   };
   row.Edit(5000);
   row.Edit(5000);
   EXPECT_EQ(counts, (std::vector<std::size_t>{2, 0}));
}

TEST_F(ChoiceRows, CoordinateRows)
{
   menu::MenuItemDegree lat(QStringLiteral("Latitude"), menu::MenuItemDegree::Latitude);
   EXPECT_TRUE(lat.GetInfoBottom().isEmpty());
   // Values are in radians, and the sign selects the letter: a negative latitude starts with S, a
   // positive longitude with E.
   lat.SetValue(-0.5f);
   EXPECT_TRUE(lat.GetInfoBottom().startsWith(QLatin1Char('S'))) << lat.GetInfoBottom().toStdString();
   menu::MenuItemDegree lon(QStringLiteral("Longitude"), menu::MenuItemDegree::Longitude);
   lon.SetValue(0.5f);
   EXPECT_TRUE(lon.GetInfoBottom().startsWith(QLatin1Char('E')));
   // 0.5 rad is 28.6479 degrees; 0.6479 of a degree is 38.87 minutes, and 0.87 of a minute is
   // about 52 seconds. Degrees of longitude are padded to three digits.
   EXPECT_TRUE(lon.GetInfoBottom().contains(QString::fromUtf8("028\u00B038'52\"")))
      << lon.GetInfoBottom().toStdString();

   // Changes go out at once and stay: the dialog accepts however it ends.
   std::vector<float> seen;
   lon.callback = [&seen](float v) { seen.push_back(v); };
   dialogs.degree = [](menu::MenuItemDegree& row, QWidget*) {
      // The change is made while the dialog is still open. One entry in seen shows that Edit does
      // not report the value a second time when the dialog closes.
      row.ValueChanged(QVariant(0.6f));
      return static_cast<int>(QDialog::Accepted);
   };
   lon.Edit(5000);
   EXPECT_EQ(seen, std::vector<float>{0.6f});
   EXPECT_EQ(lon.GetValue(), 0.6f);
}

TEST_F(ChoiceRows, RowsWithoutDialogChangeNothing)
{
   menu::MenuItemList<int> list(QStringLiteral("Mode"));
   list.AppendItem(QStringLiteral("A"), 1);
   list.SetCurrent(1);
   // No script is installed here, so Edit must report a rejection and leave the current choice as
   // it was.
   EXPECT_EQ(list.Edit(5000), QDialog::Rejected);
   EXPECT_EQ(list.GetCurrent(), QVariant(1));
   menu::MenuItemEdit<QString> text(QStringLiteral("Name"));
   EXPECT_EQ(text.Edit(5000), QDialog::Rejected);
}

} // namespace
