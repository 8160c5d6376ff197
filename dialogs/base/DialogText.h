#pragma once

#include "app/base/AbstractInput.h"
#include "dialogs/base/AbstractDialog.h"

#include <QScrollArea>

class QLabel;

namespace dialog {

// The scroll area of the viewers: the knob scrolls it three steps at a time,
// OK and Cancel both close (accept) the dialog that holds it. It alone takes
// the focus, so knob and keys reach it.
class ScrollArea : public QScrollArea, public core::AbstractInput
{
public:
   static constexpr int KnobSteps = 3;

   explicit ScrollArea(QWidget* parent);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;
};

// A scrollable read-only text.
class DialogText : public AbstractDialog
{
public:
   DialogText(const QString& title, const QString& text, bool wordWrap, float fontScale, QSize size,
              QWidget* parent = nullptr);

   QLabel* GetLabel() const noexcept { return m_label; }
   ScrollArea* GetScrollArea() const noexcept { return m_area; }

private:
   ScrollArea* m_area;
   QLabel* m_label;
};

// The font's pixel size times a factor, to the nearest pixel.
QFont ScaledFont(const QFont& font, double factor);

} // namespace dialog
