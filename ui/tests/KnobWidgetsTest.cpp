#include "app/base/Icons.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/DoubleSpinBox.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ListWidget.h"
#include "ui/widget/Services.h"
#include "ui/widget/SpinBoxBase.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

using uitest::Knob;
using widget::EditBox;

class KnobWidgets : public uitest::UiTest
{
protected:
   // A window holding the widget, so that focus can move away from it.
   template <typename W>
   W* Host(std::unique_ptr<W> w)
   {
      auto* layout = new QVBoxLayout(&m_window);
      W* raw = w.release();
      layout->addWidget(raw);
      m_other = new QLineEdit(&m_window);
      layout->addWidget(m_other);
      uitest::ShowAndFocus(m_window, raw);
      return raw;
   }

   QWidget m_window;
   QLineEdit* m_other = nullptr;
};

TEST_F(KnobWidgets, RadioBoxShowsOnlyChannelNamesAndDoesNotCarry)
{
   auto* box = Host(std::make_unique<widget::RadioSpinBox>(118.0, 136.975));
   box->SetValue(118.020f);
   EXPECT_EQ(box->text(), QStringLiteral("118.025 MHz"));
   box->SetValue(118.090f);
   QSignalSpy changed(box, &widget::SpinBoxBase::ValueChanged);
   Knob::Ok();
   Knob::Ok(); // to the 5 kHz section
   Knob::Turn(true);
   EXPECT_EQ(box->text(), QStringLiteral("118.000 MHz"));
   Knob::Turn(false);
   EXPECT_EQ(box->text(), QStringLiteral("118.090 MHz"));
   ASSERT_EQ(changed.size(), 2);
   EXPECT_NEAR(changed.back().front().toDouble(), 118.09, 1e-6);

   // The knob runs through 00 05 10 15 25 ...: 20 kHz is no channel name.
   box->SetValue(118.015f);
   Knob::Turn(true);
   EXPECT_EQ(box->text(), QStringLiteral("118.025 MHz"));

   box->SetValue(136.975f);
   Knob::Turn(true);
   EXPECT_EQ(box->text(), QStringLiteral("136.975 MHz")); // not past the maximum
}

TEST_F(KnobWidgets, SquawkDigitsStayOctal)
{
   auto* box = Host(std::make_unique<widget::SquawkSpinBox>());
   box->SetValue(7777);
   EXPECT_EQ(box->text(), QStringLiteral("7 7 7 7"));
   Knob::Turn(true); // thousands: stays at 7
   EXPECT_EQ(box->text(), QStringLiteral("7 7 7 7"));
   Knob::Ok();
   Knob::Ok();
   Knob::Ok();
   Knob::Turn(true); // units: 7 wraps to 0
   EXPECT_EQ(box->text(), QStringLiteral("7 7 7 0"));
   EXPECT_EQ(box->GetValue(), 7770.0);
}

TEST_F(KnobWidgets, LatitudeThroughZeroKeepsTheHemisphere)
{
   auto* box = Host(std::make_unique<widget::DegreeSpinBox>(widget::DegreeSpinBox::Latitude));
   box->SetValue(0.0f);
   QSignalSpy changed(box, &widget::SpinBoxBase::ValueChanged);
   Knob::Turn(true); // the hemisphere section
   EXPECT_EQ(box->text(), QString::fromUtf8("S 00\u00B000'00\""));
   ASSERT_EQ(changed.size(), 1);
   EXPECT_EQ(changed.front().front().toDouble(), 0.0);
}

// OK walks the highlight over the sections of each box; the highlight is
// drawn inverted over exactly the characters of the selected section.
TEST_F(KnobWidgets, TheHighlightCoversEachSectionsCharacters)
{
   struct Case
   {
      std::function<std::unique_ptr<widget::SpinBoxBase>()> make;
      float value;
      const char* text; // as shown
      std::vector<std::pair<int, int>> sections; // first character, characters
   };
   constexpr float Degree = 3.14159265f / 180.0f;
   const Case cases[] = {
      {[] { return std::make_unique<widget::DegreeSpinBox>(widget::DegreeSpinBox::Latitude); },
       (45.0f + 30.0f / 60.0f + 15.0f / 3600.0f) * Degree,
       "N 45\u00B030'15\"",
       {{0, 1}, {2, 1}, {3, 1}, {5, 3}, {8, 3}}},
      {[] { return std::make_unique<widget::DegreeSpinBox>(widget::DegreeSpinBox::Longitude); },
       -(7.0f + 30.0f / 60.0f + 15.0f / 3600.0f) * Degree,
       "W 007\u00B030'15\"",
       {{0, 1}, {2, 2}, {4, 1}, {6, 3}, {9, 3}}},
      {[] { return std::make_unique<widget::RadioSpinBox>(118.0, 136.975); }, 121.5f, "121.500 MHz",
       {{0, 3}, {4, 1}, {5, 2}}},
      {[] { return std::make_unique<widget::SquawkSpinBox>(); }, 7600.0f, "7 6 0 0", {{0, 1}, {2, 1}, {4, 1}, {6, 1}}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      std::unique_ptr<widget::SpinBoxBase> box = c.make();
      box->resize(300, 40);
      box->SetValue(c.value);
      const QString text = QString::fromUtf8(c.text);
      ASSERT_EQ(box->text(), text);
      uitest::ShowAndFocus(*box);
      const QFontMetrics fm(box->font());
      const QColor fill = box->palette().color(QPalette::Text);
      // The widest run of the fill colour on one line: the highlight.
      const auto highlight = [&box, &fill] {
         const QImage image = box->grab().toImage();
         std::pair<int, int> best{0, 0};
         for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width();) {
               int end = x;
               while (end < image.width() && image.pixelColor(end, y) == fill)
                  ++end;
               if (end - x > best.second - best.first)
                  best = {x, end};
               x = end + 1;
            }
         return best;
      };
      int textLeft = 0;
      for (std::size_t i = 0; i < c.sections.size(); ++i) {
         SCOPED_TRACE(testing::Message() << "section " << i);
         ASSERT_EQ(box->GetSelected(), static_cast<int>(i));
         const auto [first, count] = c.sections[i];
         const auto [left, right] = highlight();
         if (i == 0)
            textLeft = left;
         EXPECT_NEAR(left - textLeft, fm.horizontalAdvance(text.left(first)), 1);
         EXPECT_NEAR(right - left, fm.horizontalAdvance(text.mid(first, count)), 1);
         Knob::Ok();
      }
      EXPECT_EQ(box->GetSelected(), 0); // past the last section: back to the first
   }
}

TEST_F(KnobWidgets, OkAfterTheLastSectionConfirmsAndATapActsAsOk)
{
   auto* box = Host(std::make_unique<widget::RadioSpinBox>(118.0, 136.975));
   box->SetValue(121.5f);
   QSignalSpy ok(box, &widget::SpinBoxBase::OKPressed);
   QSignalSpy cancel(box, &widget::SpinBoxBase::CancelPressed);
   Knob::Ok();
   Knob::Ok();
   EXPECT_EQ(ok.size(), 0);
   QTest::mouseClick(box, Qt::LeftButton); // the third "OK"
   EXPECT_EQ(ok.size(), 1);
   EXPECT_EQ(box->GetSelected(), 0);
   Knob::Cancel();
   EXPECT_EQ(cancel.size(), 1);
   EXPECT_EQ(box->text(), QStringLiteral("121.500 MHz"));
}

TEST_F(KnobWidgets, DoubleSpinBoxStepsAndShowsLimitTexts)
{
   auto* box = Host(std::make_unique<widget::DoubleSpinBox>(1));
   box->setRange(0, 10);
   box->setSingleStep(0.5);
   box->SetSuffix(QStringLiteral(" l"));
   box->SetMinimumText(QStringLiteral("Off"));
   box->setValue(1);
   EXPECT_EQ(box->GetEditBox()->text(), QStringLiteral("1.0 l"));
   Knob::Turn(false, 2);
   EXPECT_EQ(box->value(), 0.0);
   EXPECT_EQ(box->GetEditBox()->text(), QStringLiteral("Off"));
   QSignalSpy ok(box, &widget::DoubleSpinBox::OKPressed);
   QTest::mouseClick(box, Qt::LeftButton);
   EXPECT_EQ(ok.size(), 1);
}

// The value editor's text stays left of its select mark ("11 min" ran into
// it in the tail size editor): at the sizes the editor has on the board's
// screens its longest value fits beside the mark, in a smaller font where
// the full one would not.
TEST_F(KnobWidgets, DoubleSpinBoxTextStaysOffTheSelectMark)
{
   struct Case
   {
      int pixels; // the editor's font (40 design pixels at scale 1 and 4/3)
      QSize size;
   };
   const Case cases[] = {{40, QSize(180, 70)}, {40, QSize(240, 70)}, {53, QSize(240, 93)}};
   auto* box = Host(std::make_unique<widget::DoubleSpinBox>(0));
   box->setRange(0, 30);
   box->SetSuffix(QStringLiteral(" min"));
   box->SetMinimumText(QStringLiteral("Disabled"));
   box->setValue(11);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.pixels << " " << c.size.width());
      QFont font = box->font();
      font.setPixelSize(c.pixels);
      box->setFont(font);
      box->setFixedSize(c.size);
      QApplication::processEvents();
      ASSERT_EQ(box->size(), c.size);
      const QRect text = box->GetTextRect();
      const QRect mark = box->GetMarkRect();
      ASSERT_FALSE(mark.isEmpty());
      EXPECT_LT(text.right(), mark.left());
      const QFontMetrics fm(box->GetEditBox()->font());
      for (const QString& shown : {QStringLiteral("11 min"), QStringLiteral("30 min"), QStringLiteral("Disabled")})
         EXPECT_LE(fm.horizontalAdvance(shown), text.width()) << shown.toStdString();
      EXPECT_GE(box->GetEditBox()->font().pixelSize(), c.pixels * 3 / 5);
   }
}

// The program sets the value editor's select mark while making its main
// window, before its icon catalogue is installed: the box still shows the
// catalogue's mark.
TEST_F(KnobWidgets, DoubleSpinBoxShowsTheSelectMarkSetBeforeTheCatalogue)
{
   struct Catalogue final : widget::AbstractServices
   {
      QIcon GetIcon(int id) override
      {
         if (id != icon::Number(icon::Id::Select))
            return QIcon();
         QPixmap p(64, 64);
         p.fill(Qt::green);
         return QIcon(p);
      }
      void ShowKeyboard(QWidget*, int) override {}
      void HideKeyboard() override {}
      QWidget* MainWindow() override { return nullptr; }
   } catalogue;
   widget::DoubleSpinBox::SetIcon(widget::Services::Icon(icon::Number(icon::Id::Select))); // none yet
   widget::Services::Install(&catalogue);
   auto* box = Host(std::make_unique<widget::DoubleSpinBox>(1));
   box->setFixedHeight(60);
   QApplication::processEvents();
   const QImage shot = box->grab().toImage();
   // The mark's square: 10 px in from the right, top and bottom.
   const int side = box->height() - 20;
   const QPoint centre(box->width() - 10 - side / 2, box->height() / 2);
   EXPECT_EQ(shot.pixelColor(centre), QColor(Qt::green));
   widget::Services::Install(nullptr);
   widget::DoubleSpinBox::SetIcon(QIcon());
}

TEST_F(KnobWidgets, ListEditModeAndCancelBackToTheStartRow)
{
   auto* list = Host(std::make_unique<widget::ListWidget>(false));
   list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
   list->setCurrentRow(0);
   QSignalSpy knob(list, &widget::ListWidget::TarvoKnob);
   QSignalSpy editCancel(list, &widget::ListWidget::TarvoEditCancel);
   QSignalSpy cancel(list, &widget::ListWidget::TarvoCancel);
   Knob::Turn(true); // browse mode: only a signal
   EXPECT_EQ(knob.size(), 1);
   EXPECT_EQ(list->currentRow(), 0);
   Knob::Ok();
   Knob::Turn(true, 2);
   EXPECT_EQ(list->currentRow(), 2);
   Knob::Cancel();
   EXPECT_EQ(list->currentRow(), 0);
   EXPECT_EQ(editCancel.size(), 1);
   Knob::Cancel();
   EXPECT_EQ(cancel.size(), 1);

   Knob::Ok();
   Knob::Turn(true, 9);
   EXPECT_EQ(list->currentRow(), 3); // no wrap
   QSignalSpy activated(list, &QListWidget::itemActivated);
   Knob::Ok();
   EXPECT_EQ(activated.size(), 1);
   EXPECT_FALSE(list->IsEditMode());
}

TEST_F(KnobWidgets, EditBoxWheel)
{
   auto* box = Host(std::make_unique<EditBox>(QString(), EditBox::Integer));
   Knob::Ok(); // edit mode, the pilcrow selected
   ASSERT_TRUE(box->IsEditMode());
   EXPECT_EQ(box->GetWheelChar(), EditBox::Pilcrow);
   Knob::Turn(false);
   EXPECT_EQ(box->GetWheelChar(), QLatin1Char('9'));
   Knob::Ok();
   Knob::Turn(true, 2); // "-", "0"
   Knob::Ok();
   EXPECT_EQ(box->text(), QStringLiteral("90"));
   QSignalSpy ok(box, &EditBox::TarvoOk);
   Knob::Ok(); // the pilcrow ends the entry
   EXPECT_EQ(ok.size(), 1);
   EXPECT_FALSE(box->IsEditMode());
   EXPECT_TRUE(box->isReadOnly());
}

TEST_F(KnobWidgets, EditBoxCancelErasesThenLeaves)
{
   auto* box = Host(std::make_unique<EditBox>(QStringLiteral("AB"), EditBox::Letters));
   QSignalSpy editCancel(box, &EditBox::TarvoEditCancel);
   Knob::Ok();
   box->end(false);
   Knob::Cancel();
   EXPECT_EQ(box->text(), QStringLiteral("A"));
   EXPECT_TRUE(box->IsEditMode());
   Knob::Cancel();
   EXPECT_TRUE(box->text().isEmpty());
   EXPECT_EQ(editCancel.size(), 0);
   Knob::Cancel();
   EXPECT_EQ(editCancel.size(), 1);
   EXPECT_FALSE(box->IsEditMode());
}

TEST_F(KnobWidgets, EditBoxCursorSelectsTheCharacterUnderIt)
{
   auto* box = Host(std::make_unique<EditBox>(QStringLiteral("A Bc"), EditBox::Letters));
   Knob::Ok();
   box->setCursorPosition(1); // before the blank
   EXPECT_EQ(box->GetWheelChar(), QLatin1Char('_'));
   testing::internal::CaptureStderr();
   box->setCursorPosition(3); // "c" is not on an upper-case wheel
   const std::string log = testing::internal::GetCapturedStderr();
   EXPECT_EQ(box->GetWheelChar(), EditBox::Pilcrow);
   // The position, never the text (it may be a password).
   EXPECT_NE(log.find("EditBox::OnCursorChanged: Invalid char at 3"), std::string::npos) << log;
   EXPECT_EQ(log.find("Bc"), std::string::npos) << log;
   box->setCursorPosition(1);
   Knob::Ok(); // inserts a blank for the underscore
   EXPECT_EQ(box->text(), QStringLiteral("A  Bc"));
}

TEST_F(KnobWidgets, EditBoxAcceptsOnlyAnExplicitOkOrReturn)
{
   // Counts what the edit box asks of the on-screen keyboard.
   class Keyboard final : public widget::AbstractServices
   {
   public:
      Keyboard() { widget::Services::Install(this); }
      ~Keyboard() override { widget::Services::Install(nullptr); }
      QIcon GetIcon(int) override { return {}; }
      void ShowKeyboard(QWidget*, int) override { ++shown; }
      void HideKeyboard() override { ++hidden; }
      QWidget* MainWindow() override { return nullptr; }
      int shown = 0;
      int hidden = 0;
   } keyboard;
   const int& shown = keyboard.shown;
   const int& hidden = keyboard.hidden;
   auto* box = Host(std::make_unique<EditBox>(QString(), EditBox::Full));
   QSignalSpy ok(box, &EditBox::TarvoOk);
   Knob::Ok();
   EXPECT_EQ(shown, 1);
   QTest::keyClicks(box, QStringLiteral("HALF"));
   // A message pop-up borrows the keys: the entry and its keyboard wait.
   {
      QWidget popup(nullptr, Qt::Popup);
      popup.setFocusPolicy(Qt::StrongFocus);
      popup.show();
      popup.setFocus();
      QApplication::processEvents();
      EXPECT_EQ(hidden, 0);
      EXPECT_TRUE(box->IsEditMode());
      popup.close();
   }
   box->setFocus();
   QApplication::processEvents();
   // Something else takes the focus (another field): the half typed text is
   // not accepted.
   m_other->setFocus();
   QApplication::processEvents();
   EXPECT_EQ(ok.size(), 0);
   EXPECT_GE(hidden, 1);
   EXPECT_TRUE(box->IsEditMode());

   box->setFocus();
   QApplication::processEvents();
   QTest::keyClick(box, Qt::Key_Return);
   EXPECT_EQ(ok.size(), 1);
   EXPECT_EQ(box->text(), QStringLiteral("HALF"));
}

} // namespace
