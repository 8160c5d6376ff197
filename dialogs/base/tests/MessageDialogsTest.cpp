// The yes/no question, the shut-down countdown and the restart notice, and
// the seams through which the main window and the application reach them.

#include "app/Question.h"
#include "app/RestartNotice.h"
#include "dialogs/base/DialogMessage.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogReboot.h"
#include "dialogs/base/DialogShutDown.h"
#include "dialogs/base/MenuDialogs.h"
#include "dialogs/base/tests/support/DialogFixture.h"
#include "panel/ProgressWindow.h"
#include "panel/ShutdownCountdown.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using uitest::Knob;

class MessageDialogs : public dialogtest::DialogTest
{
};

// No starts with the focus: OK answers no, one knob step and OK yes;
// Cancel is swallowed; the corner tap answers no.
TEST_F(MessageDialogs, AskYesNo)
{
   enum class Do
   {
      Ok,
      KnobOk,
      CancelThenOk,
      Corner,
   };
   struct Case
   {
      bool yesFirst;
      Do action;
      bool answer;
   };
   // KnobOk gives the opposite of yesFirst, since one step moves to the other button.
   for (const Case c : {Case{false, Do::Ok, false}, Case{false, Do::KnobOk, true}, Case{true, Do::Ok, true},
                        Case{true, Do::KnobOk, false}, Case{true, Do::CancelThenOk, true},
                        Case{true, Do::Corner, false}}) {
      // Starts true so the cases that never press Cancel pass the check at the end.
      bool openAfterCancel = true;
      dialogtest::WhenOpen([&](QWidget* dialog) {
         ASSERT_NE(dialog, nullptr);
         dialog->activateWindow();
         QApplication::processEvents();
         switch (c.action) {
         case Do::Ok: Knob::Ok(); break;
         case Do::KnobOk:
            Knob::Turn(true);
            Knob::Ok();
            break;
         case Do::CancelThenOk:
            // The dialog must survive Cancel with its focus unmoved: OK then still answers yes.
            Knob::Cancel();
            openAfterCancel = dialog->isVisible();
            Knob::Ok();
            break;
         case Do::Corner: {
            // Only a release is sent, straight to the dialog, two pixels in from its top right
            // corner. Yes has the focus in this case, so the answer no can come only from the
            // corner.
            const QPoint at(dialog->width() - 2, 2);
            QMouseEvent e(QEvent::MouseButtonRelease, at, dialog->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(dialog, &e);
            break;
         }
         }
      });
      EXPECT_EQ(dialog::DialogMessage::AskYesNo(QStringLiteral("Delete route?"), nullptr, c.yesFirst), c.answer)
         << c.yesFirst << " " << static_cast<int>(c.action);
      EXPECT_TRUE(openAfterCancel);
   }
}

// A question asked while a condition holds closes by itself, unanswered,
// once the condition fails; it is not opened when the condition fails at
// first, and answers as usual while it holds.
TEST_F(MessageDialogs, AskYesNoWhileIsWithdrawnWhenItsConditionFails)
{
   dialog::InstallMenuDialogs();
   bool onGround = true;
   // Guarded, because the dialog may already be deleted when the call below returns.
   QPointer<QWidget> opened;
   dialogtest::WhenOpen([&](QWidget* dialog) {
      opened = dialog;
      onGround = false; // the engine starts; nobody answers
   });
   // Returns although the script closes nothing: the condition, checked again while the question
   // is open, ends it with NotNow rather than No.
   EXPECT_EQ(core::AskYesNoWhile(QStringLiteral("New route?"), nullptr, true, [&] { return onGround; }),
             core::Answer::NotNow);
   EXPECT_TRUE(opened.isNull() || !opened->isVisible());

   // Refused before it opens: nothing modal comes up.
   bool opens = false;
   // Fires in whichever event loop runs next: the modal one if a dialog opens against the rule,
   // else processEvents below. Rejecting it keeps a failure from hanging the test.
   QTimer::singleShot(0, [&] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
         opens = true;
         modal->reject();
      }
   });
   EXPECT_EQ(core::AskYesNoWhile(QStringLiteral("New route?"), nullptr, true, [] { return false; }),
             core::Answer::NotNow);
   QApplication::processEvents();
   EXPECT_FALSE(opens);

   onGround = true;
   dialogtest::WhenOpen([](QWidget*) { Knob::Ok(); });
   EXPECT_EQ(core::AskYesNoWhile(QStringLiteral("New route?"), nullptr, true, [&] { return onGround; }),
             core::Answer::Yes);
}

// Installed, it is the program's question.
TEST_F(MessageDialogs, InstalledAsTheQuestionTheCountdownAndTheNotice)
{
   // One call installs the question, the countdown, the notice and the progress window that the
   // seams below hand out.
   dialog::InstallMenuDialogs();
   dialogtest::WhenOpen([](QWidget*) {
      // Backwards from No also lands on Yes, as forwards does in AskYesNo.
      Knob::Turn(false);
      Knob::Ok();
   });
   EXPECT_TRUE(core::AskYesNo(QStringLiteral("Format?"), nullptr, false));
   const std::unique_ptr<QDialog> countdown = panel::MakeShutdownCountdown(nullptr, 30);
   // Must pass before the static_cast below is valid.
   ASSERT_NE(dynamic_cast<dialog::DialogShutDown*>(countdown.get()), nullptr);
   EXPECT_EQ(static_cast<dialog::DialogShutDown*>(countdown.get())->GetText(),
             QStringLiteral("Shutting down in 30 seconds"));
   bool noticeShown = false;
   dialogtest::WhenOpen([&](QWidget* notice) {
      noticeShown = dynamic_cast<dialog::DialogReboot*>(notice) != nullptr;
      // Closes the notice at once instead of waiting out its 3 seconds.
      static_cast<QDialog*>(notice)->accept();
   });
   core::ShowRestartNotice(QStringLiteral("Units changed."), 3, nullptr);
   EXPECT_TRUE(noticeShown);
   // The main window's progress window is the progress dialog.
   const std::unique_ptr<panel::ProgressWindow> progress = panel::MakeProgressWindow(QStringLiteral("Programming"),
                                                                                     QString(), nullptr);
   ASSERT_NE(progress, nullptr);
   const auto* dialog = dynamic_cast<dialog::DialogProgress*>(progress->GetWindow());
   ASSERT_NE(dialog, nullptr);
   EXPECT_EQ(dialog->GetTitle(), QStringLiteral("Programming"));
   // Set through the panel interface and read back from the dialog, which shows that the one
   // drives the other.
   progress->SetProgress(40);
   EXPECT_EQ(dialog->GetProgress(), 40);
   // These installs are global; they are cleared so that later tests do not inherit them.
   core::InstallQuestion(nullptr);
   panel::InstallShutdownCountdown(nullptr);
   panel::InstallProgressWindow(nullptr);
   core::InstallRestartNotice(nullptr);
}

// 5 at once, then 4, 3, 2, 1 a second apart, accepted at the fifth second;
// the word stays plural.
TEST_F(MessageDialogs, CountdownShowsEachSecondAndAcceptsWhenItRunsOut)
{
   dialog::DialogShutDown d(nullptr, 5);
   EXPECT_EQ(d.size(), QSize(280, 120));
   std::vector<QString> texts{d.GetText()};
   QSignalSpy accepted(&d, &QDialog::accepted);
   // OnUpdate is called by hand in place of the timer, so the test need not wait. Four ticks go
   // from 5 to 1; the fifth, below, accepts instead of showing 0.
   for (int tick = 1; tick < 5; ++tick) {
      d.OnUpdate();
      texts.push_back(d.GetText());
   }
   EXPECT_EQ(texts, (std::vector<QString>{"Shutting down in 5 seconds", "Shutting down in 4 seconds",
                                          "Shutting down in 3 seconds", "Shutting down in 2 seconds",
                                          "Shutting down in 1 seconds"}));
   // The bar holds the seconds left, not those gone: 1 of 5 after four ticks.
   EXPECT_EQ(d.findChild<QProgressBar*>()->value(), 1);
   EXPECT_EQ(accepted.size(), 0);
   d.OnUpdate();
   EXPECT_EQ(accepted.size(), 1);

   // Its own timer: a 1 s countdown ends accepted.
   dialog::DialogShutDown once(nullptr, 1);
   const uitest::ExpectAnyDialog closesItself;
   EXPECT_EQ(once.exec(), QDialog::Accepted);
}

TEST_F(MessageDialogs, AnyKeyOrKnobStepCancelsTheCountdown)
{
   // Thirty seconds outlast the input, and running out would accept, so Rejected proves the input
   // stopped the countdown. A new dialog is needed each time because the input ends it.
   for (int key = 0; key < 4; ++key) {
      dialog::DialogShutDown d(nullptr, 30);
      dialogtest::WhenOpen([key](QWidget* dialog) {
         dialog->setFocus();
         // The handlers are called directly on the input interface, so the test does not depend on
         // how keys are routed. OK is no exception: it rejects too.
         auto* input = dynamic_cast<core::AbstractInput*>(dialog);
         ASSERT_NE(input, nullptr);
         switch (key) {
         case 0: input->HandleOk(); break;
         case 1: input->HandleCancel(); break;
         case 2: input->HandleKnob(true); break;
         default: input->HandleKnob(false); break;
         }
      });
      EXPECT_EQ(d.exec(), QDialog::Rejected) << key;
   }
}

TEST_F(MessageDialogs, RestartNoticeClosesItselfAfterItsSeconds)
{
   QElapsedTimer clock;
   clock.start();
   dialog::DialogReboot d(QStringLiteral("Files were changed."), 3);
   std::vector<QString> texts;
   for (const QLabel* label : d.findChildren<QLabel*>())
      texts.push_back(label->text());
   // Comparing whole vectors also pins the order and rules out a third label.
   EXPECT_EQ(texts, (std::vector<QString>{"Files were changed.", "Instrument will restart."}));
   EXPECT_TRUE(d.windowTitle().isEmpty());
   const uitest::ExpectAnyDialog closesItself;
   EXPECT_EQ(d.exec(), 1);
   // Leaves 100 ms for timers that fire a little early; no upper limit is set, so a slow machine
   // does not fail.
   EXPECT_GE(clock.elapsed(), 2900);
}

} // namespace
