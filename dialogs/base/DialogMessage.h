#pragma once

#include "app/Question.h"
#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

#include <QPushButton>

#include <functional>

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
   // The same arguments in the same order as core::AskYesNo.
   static bool AskYesNo(const QString& text, QWidget* parent, bool yesFirst);
   // Asked only while keepAsking holds: looked at before and every
   // core::WithdrawCheckMs while open, the question closes as NotNow when
   // it no longer holds.
   static core::Answer AskYesNoWhile(const QString& text, QWidget* parent, bool yesFirst,
                                     const std::function<bool()>& keepAsking);

private:
   static core::Answer Ask(const QString& text, QWidget* parent, bool yesFirst,
                           const std::function<bool()>& keepAsking);
};

// Installs the countdown as the main window's and the restart notice as
// the application's, for the whole run.
void InstallMessageDialogs();

} // namespace dialog
