#pragma once

#include "app/base/AbstractInput.h"

#include <QListWidget>

namespace widget {

// A list whose rows the knob chooses. In browse mode the knob, OK and
// cancel only emit signals; OK enters edit mode, in which the knob moves the
// current row, OK activates it and cancel returns to the row of the start.
class ListWidget : public QListWidget, public core::AbstractInput
{
   Q_OBJECT

public:
   explicit ListWidget(bool alwaysEdit, QWidget* parent = nullptr);

   bool IsEditMode() const noexcept { return m_editMode != 0; }
   // One row down (clockwise) or up, stopping at either end.
   void MoveLine(bool clockwise);

   QSize sizeHint() const override;
   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
   bool IsFikoReversed() const override { return true; }

public Q_SLOTS:
   void SetEditMode();

Q_SIGNALS:
   void TarvoKnob(bool bCW);
   void TarvoOk();
   void TarvoCancel();
   void TarvoEditCancel();

private:
   int m_editMode = 0;
   int m_startRow = -1;
   bool m_alwaysEdit;
};

} // namespace widget
