/*
 * Lets the knob choose a list row, with m_editMode deciding whether input acts on the list or goes
 * out as signals. A list made with alwaysEdit enters edit mode at once and never leaves it.
 */
#include "ui/widget/ListWidget.h"

namespace widget {

ListWidget::ListWidget(bool alwaysEdit, QWidget* parent) : QListWidget(parent), m_alwaysEdit(alwaysEdit)
{
   setSelectionMode(QAbstractItemView::SingleSelection);
   setSelectionBehavior(QAbstractItemView::SelectRows);
   setResizeMode(QListView::Fixed);
   if (m_alwaysEdit)
      SetEditMode();
}

void ListWidget::SetEditMode()
{
   if (IsEditMode())
      return;
   m_editMode = 1;
   m_startRow = currentRow();
}

void ListWidget::MoveLine(bool clockwise)
{
   if (count() == 0)
      return;
   // With no current row (-1) a turn either way ends on row 0.
   setCurrentRow(qBound(0, currentRow() + (clockwise ? 1 : -1), count() - 1));
}

bool ListWidget::HandleKnob(bool clockwise)
{
   if (IsEditMode())
      MoveLine(clockwise);
   else
      Q_EMIT TarvoKnob(clockwise);
   return true;
}

bool ListWidget::HandleOk()
{
   if (!IsEditMode()) {
      SetEditMode();
      return true;
   }
   // Cleared before the signal, so a slot finds the list in browse mode and can start a new edit.
   if (!m_alwaysEdit)
      m_editMode = 0;
   // Also without a current row: the list's owner decides what OK on an
   // empty list means.
   Q_EMIT itemActivated(currentItem());
   return true;
}

bool ListWidget::HandleCancel()
{
   if (!IsEditMode()) {
      Q_EMIT TarvoCancel();
      return true;
   }
   if (!m_alwaysEdit) {
      m_editMode = 0;
      // A start without a current row stored -1, which leaves none current again.
      setCurrentRow(m_startRow);
   }
   Q_EMIT TarvoEditCancel();
   return true;
}

QSize ListWidget::sizeHint() const
{
   int height = 6;
   for (int i = 0; i < count(); ++i)
      height += sizeHintForRow(i);
   return QSize(sizeHintForColumn(0), height);
}

} // namespace widget
