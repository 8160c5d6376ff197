#include "dialogs/base/DialogMessage.h"

#include "app/RestartNotice.h"
#include "app/base/FocusRequest.h"
#include "dialogs/base/DialogProgress.h"
#include "dialogs/base/DialogReboot.h"
#include "dialogs/base/DialogShutDown.h"
#include "dialogs/base/DialogWaitNotice.h"
#include "panel/ProgressWindow.h"
#include "panel/ShutdownCountdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace dialog {

PushButton::PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool PushButton::HandleOk()
{
   click();
   return true;
}

bool PushButton::HandleCancel()
{
   return true;
}

bool PushButton::HandleKnob(bool clockwise)
{
   return focusNextPrevChild(clockwise);
}

bool DialogMessage::AskYesNo(const QString& text, QWidget* parent, bool yesFirst)
{
   return Ask(text, parent, yesFirst, nullptr) == core::Answer::Yes;
}

core::Answer DialogMessage::AskYesNoWhile(const QString& text, QWidget* parent, bool yesFirst,
                                          const std::function<bool()>& keepAsking)
{
   if (!keepAsking()) {
      return core::Answer::NotNow;
   }
   return Ask(text, parent, yesFirst, keepAsking);
}

core::Answer DialogMessage::Ask(const QString& text, QWidget* parent, bool yesFirst,
                                const std::function<bool()>& keepAsking)
{
   AbstractDialog dialog(parent);
   core::FocusRequest::MarkQuestion(&dialog);
   // The focused button shows green.
   QPalette palette = dialog.palette();
   palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::green));
   dialog.setPalette(palette);

   auto* layout = new QVBoxLayout(&dialog);
   layout->addWidget(new QLabel(text, &dialog));
   layout->addSpacing(20);
   auto* buttons = new QHBoxLayout();
   layout->addLayout(buttons);
   auto* yes = new PushButton(QStringLiteral("Yes"), &dialog);
   auto* no = new PushButton(QStringLiteral("No"), &dialog);
   buttons->addStretch();
   buttons->addWidget(yes);
   buttons->addSpacing(60);
   buttons->addWidget(no);
   buttons->addStretch();
   QObject::connect(yes, &QPushButton::clicked, &dialog, [&dialog] { dialog.accept(); });
   QObject::connect(no, &QPushButton::clicked, &dialog, [&dialog] { dialog.reject(); });
   (yesFirst ? yes : no)->setFocus();
   // Withdrawn, it answers nothing: the asker asks again when it may.
   constexpr int NotNowCode = 2;
   QTimer check;
   if (keepAsking) {
      check.setInterval(core::WithdrawCheckMs);
      QObject::connect(&check, &QTimer::timeout, &dialog, [&dialog, &keepAsking] {
         if (!keepAsking()) {
            dialog.done(NotNowCode);
         }
      });
      check.start();
   }
   const int result = dialog.exec();
   return result == NotNowCode ? core::Answer::NotNow
                               : (result == QDialog::Accepted ? core::Answer::Yes : core::Answer::No);
}

namespace {

// The main window's progress window (unit programming).
class ProgressWindow final : public panel::ProgressWindow
{
public:
   ProgressWindow(const QString& title, const QString& text, QWidget* parent) : m_dialog(title, text, parent) {}

   QWidget* GetWindow() override { return &m_dialog; }
   void SetProgress(int percent) override { m_dialog.SetProgress(percent); }
   void SetString(const QString& text) override { m_dialog.SetString(text); }

private:
   DialogProgress m_dialog;
};

} // namespace

void InstallMessageDialogs()
{
   panel::InstallProgressWindow([](const QString& title, const QString& text, QWidget* parent) {
      return std::make_unique<ProgressWindow>(title, text, parent);
   });
   panel::InstallShutdownCountdown(
      [](QWidget* parent, int seconds) { return std::make_unique<DialogShutDown>(parent, seconds); });
   core::InstallRestartNotice([](const QString& message, int seconds, QWidget* parent) {
      DialogReboot notice(message, seconds, parent);
      notice.exec();
   });
   DialogWaitNotice::Install();
}

} // namespace dialog
