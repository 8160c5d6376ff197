#pragma once

#include "app/base/AbstractInput.h"

#include <QLineEdit>

namespace widget {

// A line edit for the knob: in edit mode the knob turns a wheel of
// characters shown in the cell at the cursor, OK inserts the shown one, and
// OK on the wheel's first entry (a pilcrow) ends the entry. On a touch
// display the on-screen keyboard types into it as well. In browse mode the
// knob, OK and cancel only emit signals for the dialog around it.
class EditBox : public QLineEdit, public core::AbstractInput
{
   Q_OBJECT

public:
   enum Keyboard
   {
      Default = 0,
      Integer = 1,    // "-0123456789"
      Decimal = 2,    // "-0123456789."
      Letters = 3,    // "A".."Z", "_"
      Identifier = 4, // letters, "_", "-", digits
      Full = 5,       // and the lower-case letters
   };

   static constexpr QChar Pilcrow = QChar(0x00B6);

   EditBox(const QString& text, Keyboard keyboard, QWidget* parent = nullptr);
   ~EditBox() override;

   void SetKeyboard(Keyboard keyboard);
   bool IsEditMode() const noexcept { return m_editMode != 0; }
   const QString& GetWheel() const noexcept { return m_wheel; }
   QChar GetWheelChar() const { return m_wheel.at(m_wheelIndex); }
   // The on-screen keyboard layout of a keyboard kind.
   static int GetLayout(Keyboard keyboard) noexcept;

   void Insert(const QChar& c);
   void Draw(QPainter* painter, const QRect& rect);

   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

public Q_SLOTS:
   void SetEditMode();
   void OnCursorChanged(int oldPos, int newPos);

Q_SIGNALS:
   void TarvoKnob(bool bCW);
   void TarvoOk();
   void TarvoCancel();
   void TarvoEditCancel();

protected:
   void focusInEvent(QFocusEvent* event) override;
   void focusOutEvent(QFocusEvent* event) override;
   void mouseReleaseEvent(QMouseEvent* event) override;
   void paintEvent(QPaintEvent* event) override;

private:
   void FinishEntry();
   // The on-screen keyboard for this box while it edits.
   void ShowKeyboard();

   int m_editMode = 0;
   QString m_wheel;
   int m_wheelIndex = 0;
   Keyboard m_keyboard;
};

} // namespace widget
