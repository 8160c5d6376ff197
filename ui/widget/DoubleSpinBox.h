#pragma once

#include "app/base/AbstractInput.h"

#include <QDoubleSpinBox>
#include <QIcon>

namespace widget {

class EditBox;

// A decimal spin box the knob steps by its single step. Shown as a push
// button with the class-wide icon; the value text is in a disabled EditBox.
class DoubleSpinBox : public QDoubleSpinBox, public core::AbstractInput
{
   Q_OBJECT

public:
   explicit DoubleSpinBox(int decimals, QWidget* parent = nullptr);

   static void SetIcon(const QIcon& icon);

   void SetMaximumText(const QString& text) { m_maximumText = text; }
   void SetMinimumText(const QString& text) { m_minimumText = text; }
   void SetSuffix(const QString& text) { m_suffix = text; }
   EditBox* GetEditBox() const noexcept { return m_edit; }
   // The select mark's square at the right end.
   QRect GetMarkRect() const;
   // Where the value text may go: the edit field left of the mark.
   QRect GetTextRect() const;

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

Q_SIGNALS:
   void OKPressed();
   void CancelPressed();

protected:
   void mousePressEvent(QMouseEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;
   void paintEvent(QPaintEvent* event) override;
   void resizeEvent(QResizeEvent* event) override;
   void showEvent(QShowEvent* event) override;
   QString textFromValue(double value) const override;

private:
   // Keeps the value text off the mark, in a smaller font where its longest
   // value would not fit beside it.
   void FitText();

   QString m_maximumText;
   QString m_minimumText;
   QString m_suffix;
   EditBox* m_edit;
};

} // namespace widget
