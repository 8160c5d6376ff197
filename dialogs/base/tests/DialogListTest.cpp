// The list selection dialog: the current row, callback rows, derived
// dialogs that stay open, and the height limit.

#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "ui/widget/ListWidget.h"

#include <QScrollBar>

#include <array>

namespace {

using uitest::Knob;

class DialogList : public dialogtest::DialogTest
{
};

TEST_F(DialogList, FirstRowAddedIsCurrentAndSelectTakesTheUpperOfTwo)
{
   dialog::DialogListSelect d(QStringLiteral("Pick"));
   EXPECT_TRUE(d.GetSelectedItem().isEmpty());
   EXPECT_FALSE(d.GetSelectedData().isValid());
   d.AddItem(QStringLiteral("A"), 1, icon::Id::File);
   d.AddItem(QStringLiteral("B"), 2, icon::Id::File);
   d.AddItem(QStringLiteral("B"), 3, icon::Id::File);
   EXPECT_EQ(d.GetSelectedItem(), QStringLiteral("A"));
   d.Select(QStringLiteral("B"));
   EXPECT_EQ(d.GetSelectedData(), QVariant(2));
   d.SelectData(3);
   EXPECT_EQ(d.GetSelectedData(), QVariant(3));
   d.Select(QStringLiteral("none")); // no row: unchanged
   EXPECT_EQ(d.GetSelectedData(), QVariant(3));

   const std::array<menu::ListItem, 2> items{menu::ListItem{QStringLiteral("X"), 10, QIcon()},
                                             menu::ListItem{QStringLiteral("Y"), 11, QIcon()}};
   d.SetContainer(items);
   EXPECT_EQ(d.GetList()->count(), 2);
   EXPECT_EQ(d.GetSelectedItem(), QStringLiteral("X"));
}

// The action runs once, after the dialog's loop, and exec() answers 0; a
// plain row answers 1, Cancel 0 with nothing run.
TEST_F(DialogList, CallbackRowRunsAfterTheLoopAndExecReturnsZero)
{
   struct Case
   {
      int knobSteps;
      bool ok;
      int code;
      int runs;
   };
   for (const Case c : {Case{0, true, 0, 1}, Case{1, true, 1, 0}, Case{0, false, 0, 0}}) {
      dialog::DialogListSelect d(QStringLiteral("Route"));
      int runs = 0;
      bool ranInsideLoop = false;
      d.AddCallback(
         [&] {
            ++runs;
            ranInsideLoop = QApplication::activeModalWidget() == &d;
         },
         QStringLiteral("Save & fly"), icon::Id::File);
      d.AddItem(QStringLiteral("Plain"), QStringLiteral("value"), icon::Id::File);
      dialogtest::WhenOpen([c](QWidget*) {
         Knob::Turn(true, c.knobSteps);
         c.ok ? Knob::Ok() : Knob::Cancel();
      });
      EXPECT_EQ(d.exec(), c.code);
      EXPECT_EQ(runs, c.runs);
      EXPECT_FALSE(ranInsideLoop);
   }
   // The data of an action row is a "SimpleCallback".
   EXPECT_STREQ(QVariant::fromValue<SimpleCallback>([] {}).typeName(), "SimpleCallback");
}

// A derived dialog that keeps itself open on OK, as the file dialog does on
// a folder; an empty list still answers OK with no row chosen.
TEST_F(DialogList, ChoiceThatDoesNotCloseKeepsTheDialogOpen)
{
   class Stay : public dialog::DialogListSelect
   {
   public:
      using DialogListSelect::DialogListSelect;
      int asked = 0;

   protected:
      bool OnItemSelected() override { return ++asked > 1; }
   };
   Stay d(QStringLiteral("Folders"));
   d.AddItem(QStringLiteral("x"), 1, icon::Id::Folder);
   bool openAfterFirst = false;
   dialogtest::WhenOpen([&](QWidget*) {
      Knob::Ok();
      openAfterFirst = d.isVisible();
      Knob::Ok();
   });
   EXPECT_EQ(d.exec(), 1);
   EXPECT_TRUE(openAfterFirst);
   EXPECT_EQ(d.asked, 2);

   dialog::DialogListSelect empty(QStringLiteral("Empty"));
   dialogtest::WhenOpen([](QWidget*) { Knob::Ok(); });
   EXPECT_EQ(empty.exec(), 1);
   EXPECT_FALSE(empty.GetSelectedData().isValid());
}

TEST_F(DialogList, StopsAt480PixelsAndScrolls)
{
   dialog::DialogListSelect d(QStringLiteral("Many"));
   d.AddItem(QStringLiteral("one"), 0, icon::Id::File);
   const int oneRow = d.height();
   EXPECT_LT(oneRow, dialog::DialogListSelect::MaxHeight);
   for (int i = 1; i < 60; ++i)
      d.AddItem(QStringLiteral("row %1").arg(i), i, icon::Id::File);
   EXPECT_EQ(d.height(), dialog::DialogListSelect::MaxHeight);
   EXPECT_EQ(d.GetSelectedItem(), QStringLiteral("one")); // later rows leave the current one
   d.show();
   QApplication::processEvents();
   EXPECT_LE(d.height(), dialog::DialogListSelect::MaxHeight);
   EXPECT_GT(d.GetList()->verticalScrollBar()->maximum(), 0);
   d.GetList()->setFocus();
   Knob::Turn(true, 100); // stops at the last row
   EXPECT_EQ(d.GetSelectedItem(), QStringLiteral("row 59"));
   d.hide();
}

} // namespace
