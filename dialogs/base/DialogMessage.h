#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

#include <QPushButton>

class QLabel;
class QProgressBar;
class QTimer;

namespace dialog {

// A push button the knob and keys drive: OK clicks it, the knob moves the
// focus along the dialog's buttons, Cancel is swallowed.
class PushButton : public QPushButton, public core::AbstractInput
{
public:
   explicit PushButton(const QString& text, QWidget* parent = nullptr);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
};

// The program's yes/no question.
class DialogMessage
{
public:
   // True when the pilot answered "Yes"; yesFirst puts the focus on "Yes".
   static bool AskYesNo(const QString& text, QWidget* parent, bool yesFirst);
};

// The power-down countdown "Shutting down in N seconds": accepted when it
// runs out; any key or knob step rejects it.
class DialogShutDown : public AbstractDialog, public core::AbstractInput
{
public:
   static constexpr int TickMs = 1000;

   DialogShutDown(QWidget* parent, int seconds);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

   // One step of the countdown.
   void OnUpdate();
   QString GetText() const;

private:
   QLabel* m_label;
   QProgressBar* m_bar;
   QTimer* m_timer;
   int m_remaining;
};

// The restart notice: the message and "Instrument will restart.", accepted
// by itself that many seconds after it was built.
class DialogReboot : public AbstractDialog
{
public:
   DialogReboot(const QString& message, int seconds, QWidget* parent = nullptr);
};

// Installs the countdown as the main window's and the restart notice as
// the application's, for the whole run.
void InstallMessageDialogs();

} // namespace dialog
