// A desktop keyboard off the board: Return, Escape and the arrows drive the
// menus and dialogs as the knob and its keys do on the unit.

#include "app/input/DesktopKeys.h"
#include "app/Question.h"
#include "dialogs/base/MenuDialogs.h"
#include "state/message/Message.h"
#include "ui/menu/MenuItemSpin.h"
#include "ui/menu/SlideMenu.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Popup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <span>
#include <vector>

namespace {

class DesktopKeysTest : public uitest::UiTest
{
protected:
   DesktopKeysTest()
   {
      qApp->installEventFilter(&m_keys);
      dialog::InstallMenuDialogs();
      m_window.resize(800, 600);
      m_other = new QLineEdit(&m_window);
      uitest::ShowAndFocus(m_window, m_other);
   }
   ~DesktopKeysTest() override
   {
      qApp->removeEventFilter(&m_keys);
      menu::Dialogs::Install(nullptr);
      core::InstallQuestion(nullptr);
   }

   // A key as the keyboard gives it: to the widget with the focus.
   static void Press(int key)
   {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, static_cast<Qt::Key>(key));
      QApplication::processEvents();
   }

   // A message for the pop-up whose acknowledgement notes its hold.
   static void Post(widget::Popup& popup, const char* text, vazu::message::Category category,
                    std::vector<unsigned int>& holds, std::span<const vazu::message::Dismiss> options = {})
   {
      popup.GetMessages().Insert(vazu::message::Message(
         1, {}, text, category, vazu::message::Behavior::Popup | vazu::message::Behavior::AckCallback, 60000,
         [&holds](const vazu::message::Message&, vazu::message::Acknowledge, unsigned int hold) {
            holds.push_back(hold);
         },
         options));
   }

   core::DesktopKeys m_keys;
   QWidget m_window;
   QLineEdit* m_other;
};

TEST_F(DesktopKeysTest, ArrowsWalkTheSlideMenuAndEscapeClosesIt)
{
   menu::ApplicationMenu slide(0, &m_window);
   slide.fill = [](menu::TreeMenu* tree) {
      for (int i = 0; i < 3; ++i)
         tree->AddRow(QStringLiteral("Row"), QVariant(i), QIcon(), menu::type::EditValue);
   };
   slide.Show();
   ASSERT_EQ(QApplication::focusWidget(), slide.GetTree());
   menu::MenuItemBase* first = slide.GetTree()->GetCurrentRow();
   Press(Qt::Key_Down); // the next row, as the knob turned clockwise
   EXPECT_NE(slide.GetTree()->GetCurrentRow(), first);
   Press(Qt::Key_Up);
   EXPECT_EQ(slide.GetTree()->GetCurrentRow(), first);
   Press(Qt::Key_Escape);
   EXPECT_FALSE(slide.isVisible());
}

// A live baro row of 1013 hPa, edited with the keyboard.
struct Baro
{
   Baro()
   {
      row.SetUnits(unit::key::hPa, unit::key::hPa);
      row.SetRange(850, 1100, 1, 0);
      row.SetValue(1013.0f);
      row.callback = [this](float v) { sent.push_back(v); };
   }
   menu::MenuItemSpinQNH row{QStringLiteral("QNH")};
   std::vector<float> sent;
};

TEST_F(DesktopKeysTest, ValueDialogTurnsWithTheArrowsAndClosesWithReturnOrEscape)
{
   struct Case
   {
      std::vector<int> keys;
      int code;
      std::vector<float> sent;
   };
   const Case cases[] = {
      {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, QDialog::Accepted, {1014, 1015, 1014, 1014}},
      // Cancel keeps what was turned, as the idle time does.
      {{Qt::Key_Right, Qt::Key_Up, Qt::Key_Escape}, QDialog::Rejected, {1014, 1015}},
      {{Qt::Key_Left, Qt::Key_Enter}, QDialog::Accepted, {1012, 1012}},
   };
   for (const Case& c : cases) {
      Baro baro;
      uitest::WhenDialogOpens([&c](QWidget* dialog) {
         ASSERT_NE(dialog, nullptr);
         dialog->activateWindow();
         QApplication::processEvents();
         for (int key : c.keys)
            Press(key);
      });
      EXPECT_EQ(baro.row.Edit(20000), c.code) << c.keys.size();
      ASSERT_EQ(baro.sent.size(), c.sent.size()) << c.keys.size();
      for (std::size_t i = 0; i < c.sent.size(); ++i)
         EXPECT_NEAR(baro.sent[i], c.sent[i], 1e-3f) << c.keys.size() << " " << i;
   }
}

TEST_F(DesktopKeysTest, KeysGoToTheOpenDialogWhereverTheFocusWent)
{
   Baro baro;
   uitest::WhenDialogOpens([this](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      // As a click on the main window without a window manager: the focus
      // leaves the dialog, which stays open.
      m_other->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(m_other, Qt::Key_Up);
      QTest::keyClick(m_other, Qt::Key_Return);
      QApplication::processEvents();
   });
   EXPECT_EQ(baro.row.Edit(20000), QDialog::Accepted);
   ASSERT_EQ(baro.sent.size(), 2u);
   EXPECT_NEAR(baro.sent[1], 1014.0f, 1e-3f);
   EXPECT_TRUE(m_other->text().isEmpty()); // nothing typed into the window
}

// A message during an edit: the pop-up takes the knob (a turn does
// nothing, Return acknowledges it), the edit waits untouched under it and
// has the knob again after it.
TEST_F(DesktopKeysTest, PopUpDuringAValueEditTakesTheKnobAndLeavesTheEditForAfter)
{
   Baro baro;
   widget::Popup popup(&m_window);
   std::vector<unsigned int> holds;
   const auto tick = [&popup] {
      popup.ShowIfAny(); // the model's 50 ms call
      QApplication::processEvents();
   };
   uitest::WhenDialogOpens([&](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      dialog->activateWindow();
      QApplication::processEvents();
      Press(Qt::Key_Up); // 1014
      Post(popup, "Oil temperature low", vazu::message::Category::Caution, holds);
      for (int i = 0; i < 3; ++i)
         tick();
      ASSERT_TRUE(popup.isVisible());
      EXPECT_EQ(QApplication::activePopupWidget(), &popup);
      EXPECT_TRUE(dialog->isVisible());
      Press(Qt::Key_Up);     // swallowed
      Press(Qt::Key_Return); // the message
      EXPECT_EQ(holds.size(), 1u);
      EXPECT_FALSE(popup.isVisible());
      ASSERT_TRUE(dialog->isVisible());
      EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
      Press(Qt::Key_Up); // 1015
      Press(Qt::Key_Return);
   });
   EXPECT_EQ(baro.row.Edit(20000), QDialog::Accepted);
   EXPECT_EQ(baro.sent, (std::vector<float>{1014.0f, 1015.0f, 1015.0f}));
}

// An editor's idle time does not run out while a message holds the knob:
// the editor is still there after several of its idle times, and closes by
// itself once the message has gone and it has been left alone again.
TEST_F(DesktopKeysTest, AnEditorWaitsWhileAPopUpHoldsTheKnob)
{
   Baro baro;
   widget::Popup popup(&m_window);
   QTimer ticks;
   QObject::connect(&ticks, &QTimer::timeout, &popup, [&popup] { popup.ShowIfAny(); });
   bool waited = false;
   uitest::WhenDialogOpens([&](QWidget* dialog) {
      ASSERT_NE(dialog, nullptr);
      QTimer* idle = nullptr;
      for (QTimer* t : dialog->findChildren<QTimer*>())
         if (t->interval() == 200)
            idle = t;
      ASSERT_NE(idle, nullptr);
      int expired = 0;
      QObject::connect(idle, &QTimer::timeout, [&expired] { ++expired; });
      popup.GetMessages().Insert(vazu::message::Message(1, {}, "Inside airspace", vazu::message::Category::Caution,
                                                        vazu::message::Behavior::Popup, 60000, {},
                                                        std::span<const vazu::message::Dismiss>()));
      ticks.start(50);
      ASSERT_TRUE(QTest::qWaitFor([&] { return expired >= 3; }, 20000));
      waited = dialog->isVisible();
      popup.HandleOk();
   });
   EXPECT_EQ(baro.row.Edit(200), QDialog::Rejected); // left alone after the message
   EXPECT_TRUE(waited);
}

// A caution posted while a question stands (as a failed engine-unit restore
// posts one and asks of the autopilot next) waits until it is answered: the
// knob and OK answer the question, and the caution shows after it. A
// warning shows over the question, and OK acknowledges it first.
TEST_F(DesktopKeysTest, ACautionWaitsUntilTheQuestionIsAnsweredAWarningDoesNot)
{
   using vazu::message::Category;
   struct Case
   {
      Category category;
      std::vector<int> keys; // once the message was posted
      bool shownOverTheQuestion;
   };
   for (const Case& c : {Case{Category::Caution, {Qt::Key_Down, Qt::Key_Return}, false},
                         Case{Category::Information, {Qt::Key_Down, Qt::Key_Return}, false},
                         Case{Category::Warning, {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return}, true}}) {
      SCOPED_TRACE(static_cast<int>(c.category));
      widget::Popup popup(&m_window);
      std::vector<unsigned int> holds;
      const auto tick = [&popup] {
         popup.ShowIfAny(); // the model's 50 ms call
         QApplication::processEvents();
      };
      bool shownOverTheQuestion = false;
      uitest::WhenDialogOpens([&](QWidget* dialog) {
         ASSERT_NE(dialog, nullptr);
         dialog->activateWindow();
         QApplication::processEvents();
         Post(popup, "ENGINE UNIT restore has failed.", c.category, holds);
         for (int i = 0; i < 3; ++i)
            tick();
         shownOverTheQuestion = popup.isVisible();
         for (int key : c.keys) {
            Press(key);
            tick();
         }
         if (dialog->isVisible()) {
            ADD_FAILURE() << "the keys did not answer the question";
            dialog->close();
         }
      });
      EXPECT_TRUE(
         core::AskYesNo(QStringLiteral("Do you want to restore AUTOPILOT settings from backup?"), &m_window, false));
      EXPECT_EQ(shownOverTheQuestion, c.shownOverTheQuestion);
      // Answered: a message that waited shows now.
      tick();
      EXPECT_EQ(popup.isVisible(), holds.empty());
      EXPECT_EQ(popup.GetShown().IsEmpty(), !holds.empty());
      popup.HandleOk();
      EXPECT_EQ(holds.size(), 1u);
   }
}

TEST_F(DesktopKeysTest, ReturnAndEscapeAcknowledgeThePopUp)
{
   widget::Popup popup;
   std::vector<unsigned int> holds;
   static constexpr std::array<vazu::message::Dismiss, 1> Options{{{"Dismiss 5 min", 300000}}};
   for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
      Post(popup, "Fuel low", vazu::message::Category::Warning, holds, Options);
      popup.ShowIfAny();
      QApplication::processEvents();
      ASSERT_TRUE(popup.isVisible());
      QTest::keyClick(&popup, static_cast<Qt::Key>(key));
      QApplication::processEvents();
      EXPECT_FALSE(popup.isVisible()) << key;
   }
   EXPECT_EQ(holds, (std::vector<unsigned int>{300000, 300000}));
}

} // namespace
