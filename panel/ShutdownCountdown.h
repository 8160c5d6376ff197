#pragma once

#include "app/base/AbstractInput.h"

#include <QDialog>
#include <QTimer>

class QLabel;

namespace panel {

// The shut-down countdown "Shutting down in N seconds": a modal dialog that
// accepts when it reaches 0; OK, Cancel, the knob or a tap cancel it
// (reject). Stands in for the dialog framework's countdown until that
// exists.
class ShutdownCountdown : public QDialog, public core::AbstractInput
{
public:
   ShutdownCountdown(QWidget* parent, int seconds);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

   int GetRemaining() const noexcept { return m_remaining; }
   QString GetText() const;

protected:
   void keyPressEvent(QKeyEvent* e) override;
   void mouseReleaseEvent(QMouseEvent* e) override;

private:
   void OnSecond();

   QTimer m_timer;
   QLabel* m_label;
   int m_remaining;
};

} // namespace panel
