// The dialog base: the close cross, centring over the main window and above
// the keyboard, placement at a point; the menu dialog's list, rows and buddy.

#include "dialogs/base/AbstractDialog.h"
#include "dialogs/base/DialogMenuBase.h"
#include "dialogs/base/DialogSpinBox.h"
#include "dialogs/base/LayoutPlusSpinMinus.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "panel/Commons.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/TreeMenu.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using uitest::Knob;

class DialogBase : public dialogtest::DialogTest
{
protected:
   static void Release(QWidget& w, QPoint at)
   {
      QMouseEvent e(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&w, &e);
   }
};

// With a title bar of 45 pixels the corner reaches 54 pixels down and 67.5
// from the right edge; a dialog without a title keeps the corner.
TEST_F(DialogBase, ReleaseInTheTopRightCornerRejectsTitledOrNot)
{
   struct Case
   {
      int y;
      int fromRight;
      bool titled;
      bool rejects;
   };
   for (const Case c : {Case{54, 67, true, true}, Case{55, 67, true, false}, Case{54, 68, true, false},
                        Case{0, 1, true, true}, Case{54, 67, false, true}, Case{300, 10, false, false}}) {
      dialog::AbstractDialog d;
      ASSERT_EQ(d.GetTitleHeight(), 45);
      if (c.titled)
         d.SetTitle(QStringLiteral("Units"));
      d.resize(400, 400);
      QSignalSpy rejected(&d, &QDialog::rejected);
      Release(d, QPoint(d.width() - c.fromRight, c.y));
      EXPECT_EQ(rejected.size(), c.rejects ? 1 : 0) << c.y << " " << c.fromRight << " " << c.titled;
   }
}

TEST_F(DialogBase, TitleMovesTheContentBelowTheBarAndSetsAMinimumWidth)
{
   // Modal to its parent's window; without a parent to every window.
   EXPECT_EQ(dialog::AbstractDialog(&services.main).windowModality(), Qt::WindowModal);
   dialog::AbstractDialog d;
   EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
   EXPECT_EQ(d.contentsMargins(), QMargins(2, 2, 2, 2));
   // The bar's height scales with the screen, the room beside the title
   // does not: 90 pixels on every screen.
   for (const auto& [screen, bar, text] : {std::tuple{QSize(800, 600), 45, 27}, std::tuple{QSize(1280, 800), 60, 36}}) {
      panel::Commons::SetScreenSize(screen);
      dialog::AbstractDialog titled;
      titled.SetTitle(QStringLiteral("Flight statistics"));
      EXPECT_EQ(titled.contentsMargins(), QMargins(2, bar, 2, 2)) << screen.width();
      QFont bold = titled.font();
      bold.setPixelSize(text);
      bold.setWeight(75);
      EXPECT_EQ(titled.minimumWidth(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Flight statistics")) + 90)
         << screen.width();
   }
}

// A value editor sets its own minimum width after its title: the title
// still fits on every screen ("rage fuel consump" was left of a long one),
// and no dialog grows wider than the window it opens over.
TEST_F(DialogBase, TheTitleFitsAndTheDialogStaysInsideTheWindowOnEveryScreen)
{
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      panel::Commons::SetScreenSize(screen);
      services.main.setGeometry(QRect(QPoint(0, 0), screen));
      for (const QString& title : {QStringLiteral("Average fuel consumption"), QString(60, QLatin1Char('W'))}) {
         menu::MenuItemSpin<float> row(title);
         row.SetRange(3, 200, 1, 0);
         dialog::DialogSpinBox d(&row, 0, &services.main);
         d.show();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
         const QString where = QStringLiteral("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(title);
         EXPECT_LE(d.width(), screen.width()) << where.toStdString();
         EXPECT_GE(d.width(), std::min(d.GetTitleWidth(), screen.width())) << where.toStdString();
      }
   }
}

// A menu whose rows ask for more than the window keeps its list inside the
// dialog and each row inside the list: the values right-aligned at the
// row's end stay whole ("N 46\u00b010'0" and "Gras" were cut at the right).
TEST_F(DialogBase, ARowWiderThanTheWindowKeepsItsValuesInside)
{
   for (const QSize screen : {QSize(1024, 600), QSize(800, 600), QSize(600, 1024)}) {
      SCOPED_TRACE(screen.width());
      panel::Commons::SetScreenSize(screen);
      services.main.setGeometry(QRect(QPoint(0, 0), screen));
      dialog::DialogMenuBase d(QStringLiteral("LJXX"), &services.main);
      menu::MenuItemBase* row =
         d.GetTree()->AddRow(QString(70, QLatin1Char('W')), QStringLiteral("Elev 400 m (1310 ft)"),
                             QStringLiteral("N 46\u00b010'0\""), QStringLiteral("Grass"), QVariant(1), QIcon(),
                             menu::type::Info);
      uitest::ShowAndFocus(d, d.GetTree());
      menu::TreeMenu* tree = d.GetTree();
      EXPECT_LE(d.width(), screen.width());
      EXPECT_LE(tree->geometry().right(), d.contentsRect().right());
      uitest::WaitUntil([&] { return tree->visualItemRect(row).right() < tree->viewport()->width(); });
      EXPECT_LT(tree->visualItemRect(row).right(), tree->viewport()->width());
      QPalette palette = tree->palette();
      palette.setColor(QPalette::HighlightedText, Qt::red);
      palette.setColor(QPalette::Text, Qt::red);
      tree->setPalette(palette);
      const QImage image = tree->viewport()->grab().toImage();
      const QRect r = tree->visualItemRect(row);
      int ink = 0;
      for (int x = r.right() - 30; x <= r.right(); ++x)
         for (int y = r.top(); y <= r.bottom(); ++y)
            ink += qRed(image.pixel(x, y)) > 180 && qBlue(image.pixel(x, y)) < 120 ? 1 : 0;
      EXPECT_GT(ink, 0) << "the values end at the row's right end";
      d.hide();
   }
}

// Main window (100, 50, 800 x 600), margin 25: the space is 750 x 550, or
// 750 x 330 with the keyboard shown.
TEST_F(DialogBase, CentredOverTheMainWindowAndAboveTheKeyboard)
{
   dialog::AbstractDialog d;
   d.resize(300, 200);
   d.CenterDialog();
   EXPECT_EQ(d.pos(), QPoint(350, 250));

   // Shown for a target: every dialog moves up, whatever placed it.
   services.keyboard = true;
   d.CenterRelative(QPoint(0, 0));
   widget::Services::ShowKeyboard(nullptr, 0);
   EXPECT_EQ(d.pos(), QPoint(350, 140));

   // Wider than the main window: a negative place becomes 0.
   d.resize(1100, 200);
   d.CenterDialog();
   EXPECT_EQ(d.pos(), QPoint(0, 140));
}

TEST_F(DialogBase, ATallerDialogIsLimitedToTheSpaceAndSitsAtTheTopMargin)
{
   services.keyboard = true;
   dialog::AbstractDialog d;
   auto* layout = new QHBoxLayout(&d);
   layout->addWidget(new QLabel(QStringLiteral("tall")));
   d.resize(300, 500);
   d.show();
   QApplication::processEvents();
   EXPECT_EQ(d.maximumHeight(), 330);
   EXPECT_EQ(d.height(), 330);
   EXPECT_EQ(d.pos(), QPoint(350, 75));
   d.hide();
}

// The point divides the dialog as it divides the main window.
TEST_F(DialogBase, CenterRelativePlacesTheDialogAtAPointOfTheMainWindow)
{
   dialog::AbstractDialog d;
   auto* layout = new QHBoxLayout(&d);
   auto* content = new QWidget();
   content->setFixedSize(200, 100);
   layout->addWidget(content);
   const QSize hint = d.sizeHint();
   d.CenterRelative(QPoint(400, 300));
   EXPECT_FALSE(d.IsCentredAutomatically());
   EXPECT_EQ(d.pos(), QPoint(100 + 400 - hint.width() / 2, 50 + 300 - hint.height() / 2));
   d.CenterRelative(QPoint(0, 0));
   EXPECT_EQ(d.pos(), QPoint(100, 50));
}

class Menu : public dialog::DialogMenuBase
{
public:
   using DialogMenuBase::DialogMenuBase;
   std::vector<QString> handled;

protected:
   void Handle(const menu::MenuItemBase* row) override { handled.push_back(row->GetTitle()); }
};

TEST_F(DialogBase, MenuDialogHandlesPlainRowsRunsCommandsAndCancelRejects)
{
   Menu d(QStringLiteral("Settings"));
   menu::TreeMenu* tree = d.GetTree();
   menu::MenuItemBase* plain = tree->AddRow(QStringLiteral("Units"), QVariant(7), QIcon(), 16);
   int ran = 0;
   menu::MenuItemCallback* command = d.AddItem([&ran] { ++ran; }, QStringLiteral("Audio"), icon::Id::Folder);
   EXPECT_EQ(command->GetTitle(), QStringLiteral("Audio"));

   dialogtest::WhenOpen([&](QWidget*) {
      tree->setFocus();
      tree->setCurrentItem(plain);
      Knob::Ok(); // a plain row: Handle, the dialog stays
      Knob::Turn(true);
      Knob::Ok(); // the command runs
      EXPECT_TRUE(d.isVisible());
      Knob::Cancel();
   });
   EXPECT_EQ(d.exec(), QDialog::Rejected);
   EXPECT_EQ(d.handled, std::vector<QString>{QStringLiteral("Units")});
   EXPECT_EQ(ran, 1);
}

TEST_F(DialogBase, BuddyGetsSpacingOnlyWhenPositive)
{
   for (const int spacing : {-3, 0, 8}) {
      dialog::DialogMenuBase d(QStringLiteral("Map"));
      const int before = d.layout()->count();
      d.AddBuddy(new QLabel(QStringLiteral("preview")), spacing);
      EXPECT_EQ(d.layout()->count() - before, spacing > 0 ? 2 : 1) << spacing;
      // On the 800 x 600 screen the buddy stands beside the list.
      EXPECT_NE(qobject_cast<QHBoxLayout*>(d.layout()), nullptr);
   }
}

TEST_F(DialogBase, PlusMinusRowPutsTheEditorBetweenTwoUnfocusedButtons)
{
   QWidget host;
   auto* layout = new QHBoxLayout(&host);
   auto* editor = new QLabel(QStringLiteral("42"));
   const auto [minus, plus] = dialog::LayoutPlusSpinMinus(layout, editor);
   ASSERT_EQ(layout->count(), 3);
   EXPECT_EQ(layout->itemAt(0)->widget(), minus);
   EXPECT_EQ(layout->itemAt(1)->widget(), editor);
   EXPECT_EQ(layout->itemAt(2)->widget(), plus);
   EXPECT_EQ(minus->text(), QStringLiteral("-"));
   EXPECT_EQ(plus->text(), QStringLiteral("+"));
   for (QPushButton* b : {minus, plus}) {
      EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
      EXPECT_EQ(b->minimumWidth(), 50);
      EXPECT_EQ(b->maximumWidth(), 50);
      EXPECT_EQ(b->font().pixelSize(), 40);
   }
   EXPECT_EQ(editor->font().pixelSize(), 40);
}

} // namespace
