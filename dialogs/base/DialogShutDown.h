#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

class QLabel;
class QProgressBar;
class QTimer;

namespace dialog {

// The power-down countdown "Shutting down in N seconds": accepted when it
// runs out; any key or knob step rejects it. It stands over the message
// pop-up (core::KeyFocus::Kind::OverMessages).
class DialogShutDown : public AbstractDialog, public core::AbstractInput
{
public:
   static constexpr int TickMs = 1000;

   DialogShutDown(QWidget* parent, int seconds);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
   bool TakesLongOk() const override { return true; }

   // One step of the countdown.
   void OnUpdate();
   QString GetText() const;

private:
   QLabel* m_label;
   QProgressBar* m_bar;
   QTimer* m_timer;
   int m_remaining;
};

} // namespace dialog
