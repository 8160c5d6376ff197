// The line edit, the progress window, the text viewers and the CAN unit's
// console.

#include "can/unit/UnitInfoBase.h"
#include "dialogs/base/DialogCANConsole.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogText.h"
#include "dialogs/base/DialogTextPairs.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "ui/dialog/DialogRegistry.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using uitest::Knob;

class TextDialogs : public dialogtest::DialogTest
{
};

TEST_F(TextDialogs, LineEditConfirmsTheEditedTextAndCancelsWhenEmpty)
{
   {
      dialog::DialogLineEdit d(QStringLiteral("Rename"), QString(), QStringLiteral("AB"), widget::EditBox::Default);
      EXPECT_TRUE(d.findChildren<QLabel*>().isEmpty()); // no prompt, no label
      EXPECT_TRUE(services.keyboard);                   // edit mode shows the keyboard
      dialogtest::WhenOpen([](QWidget*) {
         Knob::Cancel(); // deletes the last character
         Knob::Ok();     // the wheel's end mark confirms
      });
      EXPECT_EQ(d.exec(), 1);
      EXPECT_EQ(d.GetInputText(), QStringLiteral("A"));
   }
   dialog::DialogLineEdit d(QStringLiteral("Password"), QStringLiteral("Enter password"), QStringLiteral("X"),
                            widget::EditBox::Default);
   const QList<QLabel*> labels = d.findChildren<QLabel*>();
   ASSERT_EQ(labels.size(), 1);
   EXPECT_EQ(labels[0]->text(), QStringLiteral("Enter password"));
   EXPECT_EQ(d.layout()->itemAt(0)->widget(), labels[0]); // above the box
   EXPECT_EQ(d.layout()->itemAt(1)->widget(), d.GetEditBox());
   dialogtest::WhenOpen([](QWidget*) {
      Knob::Cancel();
      Knob::Cancel(); // empty: leaves
   });
   EXPECT_EQ(d.exec(), 0);
}

// A total of 0 or less shows 0 (no division by it); the result stays
// within 0 to 100.
TEST_F(TextDialogs, ProgressPercentages)
{
   constexpr long long Max = std::numeric_limits<long long>::max();
   struct Case
   {
      long long done;
      long long total;
      int percent;
   };
   for (const Case c : {Case{50, 200, 25}, Case{1, 3, 33}, Case{3, 3, 100}, Case{0, 0, 0}, Case{5, 0, 0},
                        Case{5, -1, 0}, Case{-5, 10, 0}, Case{30, 10, 100}, Case{Max - 1, Max, 99},
                        Case{Max / 2, Max, 49}}) {
      EXPECT_EQ(dialog::DialogProgress::Percent(c.done, c.total), c.percent) << c.done << " of " << c.total;
   }
   dialog::DialogProgress d(QStringLiteral("Installing"), QStringLiteral("Extracting"));
   d.show();
   d.SetProgress2(50, 200);
   EXPECT_EQ(d.GetProgress(), 25);
   d.SetProgress2(1, 3);
   EXPECT_EQ(d.GetProgress(), 33);
   d.SetProgress2(1, 0);
   EXPECT_EQ(d.GetProgress(), 0);
   d.SetString(QStringLiteral("Verifying"));
   EXPECT_NE(d.findChild<QLabel*>()->text(), QStringLiteral("Extracting"));
   EXPECT_GE(d.findChild<QProgressBar*>()->minimumWidth(), 250);
   d.hide();
}

// Cancel closes a viewer as OK does (accepted); a knob step scrolls three
// single steps and stops at the end.
TEST_F(TextDialogs, ViewerScrollsWithTheKnobAndClosesOnOkOrCancel)
{
   QString text;
   for (int i = 0; i < 200; ++i)
      text += QStringLiteral("Line %1\n").arg(i);
   for (const bool cancel : {false, true}) {
      dialog::DialogText d(QStringLiteral("TAF"), text, false, 1.5f, QSize(400, 300));
      EXPECT_EQ(d.minimumSize(), QSize(400, 300));
      EXPECT_EQ(d.GetLabel()->font().pixelSize(), qRound(QFontInfo(d.font()).pixelSize() * 1.5));
      int steps = 0;
      int atEnd = -1;
      dialogtest::WhenOpen([&](QWidget*) {
         QScrollBar* bar = d.GetScrollArea()->verticalScrollBar();
         d.GetScrollArea()->setFocus();
         Knob::Turn(true);
         steps = bar->value() / bar->singleStep();
         Knob::Turn(true, 1000);
         atEnd = bar->value() == bar->maximum() ? 1 : 0;
         cancel ? Knob::Cancel() : Knob::Ok();
      });
      EXPECT_EQ(d.exec(), QDialog::Accepted);
      EXPECT_EQ(steps, 3);
      EXPECT_EQ(atEnd, 1);
   }
}

TEST_F(TextDialogs, PairsStandInTwoColumnsDecodedFromUtf8)
{
   const std::vector<std::pair<std::string, std::string>> pairs{{"Wind", "270\xC2\xB0 12 kt"}, {"QNH", "1013 hPa"}};
   dialog::DialogTextPairs d(QStringLiteral("EDNY"), pairs, QSize(400, 300));
   auto* grid = d.GetScrollArea()->widget()->findChild<QGridLayout*>();
   ASSERT_NE(grid, nullptr);
   auto text = [grid](int row, int column) {
      return static_cast<QLabel*>(grid->itemAtPosition(row, column)->widget())->text();
   };
   EXPECT_EQ(text(0, 0), QStringLiteral("Wind"));
   EXPECT_EQ(text(0, 1), QString::fromUtf8("270\xC2\xB0 12 kt"));
   EXPECT_EQ(text(1, 1), QStringLiteral("1013 hPa"));
   EXPECT_EQ(grid->rowStretch(2), 10);
   EXPECT_EQ(grid->columnStretch(1), 10);
}

// A unit as the unit list keeps it.
class ConsoleUnit : public can::UnitInfoBase
{
public:
   ConsoleUnit() : UnitInfoBase(230, 2, 20001, common::JulianDay(2460000)) {}
   QString GetHardwareName() const override { return QStringLiteral("Engine unit"); }
};

// The bus as the console sees it: the units by serial, their console text by
// node, and the commands sent.
class FakeLink final : public dialog::DialogCANConsole::AbstractLink
{
public:
   can::UnitInfoBase* FindSerial(std::uint32_t serial) override
   {
      ++finds;
      return unit != nullptr && unit->GetSerial() == serial ? unit.get() : nullptr;
   }
   std::string Take(std::uint8_t node) override { return std::exchange(texts[node], std::string()); }
   void SendConsoleOutput(std::uint8_t node, std::uint32_t argument) override { sent.emplace_back(node, argument); }

   std::unique_ptr<ConsoleUnit> unit = std::make_unique<ConsoleUnit>();
   std::map<std::uint8_t, std::string> texts;
   std::vector<std::pair<std::uint8_t, std::uint32_t>> sent;
   int finds = 0;
};

using Sent = std::vector<std::pair<std::uint8_t, std::uint32_t>>;

TEST_F(TextDialogs, ConsoleStartsShowsAtMost100BlocksAndEndsEvenWhenSilent)
{
   FakeLink link;
   {
      dialog::DialogCANConsole silent(link.unit.get(), link);
      EXPECT_EQ(silent.windowTitle(), QStringLiteral("Engine unit : 20001"));
      EXPECT_EQ(link.sent, (Sent{{230, 2}}));
   }
   EXPECT_EQ(link.sent, (Sent{{230, 2}, {230, 1}})); // closed without a line printed

   link.sent.clear();
   dialog::DialogCANConsole d(link.unit.get(), link);
   for (int i = 0; i < 150; ++i)
      link.texts[230] += "line " + std::to_string(i) + "\n";
   link.texts[231] = "another unit\n";
   dialogtest::WhenOpen([&](QWidget*) {
      // The next poll takes the text.
      for (int i = 0; i < 1000 && !link.texts[230].empty(); ++i)
         QTest::qWait(10);
      QApplication::processEvents();
      d.accept();
   });
   d.exec();
   const QTextDocument* document = d.GetText()->document();
   EXPECT_EQ(document->blockCount(), dialog::DialogCANConsole::MaxBlocks);
   EXPECT_EQ(document->lastBlock().previous().text(), QStringLiteral("line 149"));
   EXPECT_FALSE(document->toPlainText().contains(QStringLiteral("another unit")));
   EXPECT_TRUE(d.GetText()->isReadOnly());
}

// The unit list drops a unit that falls silent (a reboot) while the console
// is open: the console says so, stops polling and still ends the output on
// the node it kept.
TEST_F(TextDialogs, ConsoleOfALostUnitSaysSoAndEndsOnTheKeptNode)
{
   FakeLink link;
   {
      dialog::DialogCANConsole d(link.unit.get(), link);
      link.unit.reset(); // deleted by the unit list
      dialogtest::WhenOpen([&](QWidget*) {
         for (int i = 0; i < 1000 && !d.IsLost(); ++i)
            QTest::qWait(10);
         d.accept();
      });
      d.exec();
      EXPECT_TRUE(d.IsLost());
      EXPECT_TRUE(d.GetText()->toPlainText().contains(QStringLiteral("(unit lost)")));
      const int finds = link.finds;
      d.OnConsoleData(); // polling has stopped
      EXPECT_EQ(link.finds, finds);
   }
   EXPECT_EQ(link.sent, (Sent{{230, 2}, {230, 1}}));

   // No unit at all: nothing is sent to every node (0).
   link.sent.clear();
   {
      dialog::DialogCANConsole none(nullptr, link);
      EXPECT_TRUE(none.IsLost());
   }
   EXPECT_TRUE(link.sent.empty());
}

// The registry opens a unit's console by the serial of the request; a
// serial no unit has opens the console that says so and sends nothing.
TEST_F(TextDialogs, ConsoleOpensByTheSerialOfItsRequest)
{
   FakeLink link;
   dialog::Registry registry;
   dialog::DialogCANConsole::Install(registry, link);
   EXPECT_EQ(registry.GetKind(dialog::Id::CANConsole), dialog::Registry::Kind::Opener);

   QString title;
   bool lost = false;
   const auto open = [&](std::uint32_t serial) {
      title.clear();
      dialogtest::WhenOpen([&](QWidget* w) {
         if (auto* console = dynamic_cast<dialog::DialogCANConsole*>(w)) {
            title = console->windowTitle();
            lost = console->IsLost();
            console->accept();
         }
      });
      return registry.Open<dialog::Id::CANConsole>({serial}, nullptr).code;
   };
   EXPECT_EQ(open(link.unit->GetSerial()), QDialog::Accepted);
   EXPECT_EQ(title, QStringLiteral("Engine unit : 20001"));
   EXPECT_FALSE(lost);
   EXPECT_EQ(link.sent, (Sent{{230, 2}, {230, 1}}));

   link.sent.clear();
   open(12345);
   EXPECT_EQ(title, QStringLiteral("CAN console"));
   EXPECT_TRUE(lost);
   EXPECT_TRUE(link.sent.empty());
}

} // namespace
