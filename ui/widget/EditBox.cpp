#include "ui/widget/EditBox.h"

#include "app/base/FocusRequest.h"
#include "foundation/log/Log.h"
#include "ui/widget/Services.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace widget {

namespace {

QString WheelOf(EditBox::Keyboard keyboard)
{
   QString chars;
   switch (keyboard) {
   case EditBox::Integer: chars = QStringLiteral("-0123456789"); break;
   case EditBox::Decimal: chars = QStringLiteral("-0123456789."); break;
   case EditBox::Letters: chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"); break;
   case EditBox::Full:
      chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-0123456789abcdefghijklmnopqrstuvwxyz");
      break;
   case EditBox::Identifier:
   default: chars = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ_-0123456789"); break;
   }
   return QString(EditBox::Pilcrow) + chars;
}

} // namespace

EditBox::EditBox(const QString& text, Keyboard keyboard, QWidget* parent)
   : QLineEdit(text, parent), m_keyboard(keyboard)
{
   setFocusProxy(nullptr);
   setClearButtonEnabled(true);
   setTextMargins(4, 0, 4, 0);
   m_wheel = WheelOf(keyboard);
   setReadOnly(true);
   connect(this, &QLineEdit::cursorPositionChanged, this, &EditBox::OnCursorChanged);
   // Only an explicit OK ends the entry: Return while editing is one.
   // editingFinished is not, since focus loss sends it too, and a pop-up
   // taking the focus must not accept a half-typed text.
   connect(this, &QLineEdit::returnPressed, this, [this] {
      if (IsEditMode())
         FinishEntry();
   });
}

EditBox::~EditBox()
{
   Services::HideKeyboard();
}

void EditBox::SetKeyboard(Keyboard keyboard)
{
   m_keyboard = keyboard;
   m_wheel = WheelOf(keyboard);
   m_wheelIndex = 0;
}

int EditBox::GetLayout(Keyboard keyboard) noexcept
{
   switch (keyboard) {
   case Integer:
   case Decimal: return 1;
   case Identifier: return 2;
   default: return 0;
   }
}

void EditBox::SetEditMode()
{
   m_wheelIndex = 0;
   m_editMode = 1;
   setReadOnly(false);
   deselect();
   // The focus coming in shows the keyboard; without it (a box not shown
   // yet, or one that had the focus) it shows here.
   const bool had = hasFocus();
   core::FocusRequest::Keys(this, Qt::OtherFocusReason);
   if (had || !hasFocus()) {
      ShowKeyboard();
   }
   update();
}

void EditBox::ShowKeyboard()
{
   Services::ShowKeyboard(this, GetLayout(m_keyboard));
}

void EditBox::FinishEntry()
{
   m_editMode = 0;
   Q_EMIT TarvoOk();
   Services::HideKeyboard();
   setReadOnly(true);
   update();
}

bool EditBox::HandleKnob(bool clockwise)
{
   if (!IsEditMode()) {
      Q_EMIT TarvoKnob(clockwise);
      return true;
   }
   const int n = static_cast<int>(m_wheel.size());
   m_wheelIndex = (m_wheelIndex + (clockwise ? 1 : n - 1)) % n;
   update();
   return true;
}

bool EditBox::HandleOk()
{
   if (!IsEditMode()) {
      SetEditMode();
      return true;
   }
   if (m_wheelIndex == 0) {
      FinishEntry();
      return true;
   }
   Insert(m_wheel.at(m_wheelIndex));
   m_wheelIndex = 0;
   update();
   return true;
}

void EditBox::Insert(const QChar& c)
{
   insert(c == QLatin1Char('_') ? QStringLiteral(" ") : QString(c));
}

bool EditBox::HandleCancel()
{
   if (!IsEditMode()) {
      Q_EMIT TarvoCancel();
      return true;
   }
   if (!text().isEmpty()) {
      backspace();
      return true;
   }
   m_editMode = 0;
   Q_EMIT TarvoEditCancel();
   setReadOnly(true);
   update();
   return true;
}

void EditBox::OnCursorChanged(int, int newPos)
{
   const QString t = text();
   if (newPos < 0 || newPos >= t.size()) {
      m_wheelIndex = 0;
      update();
      return;
   }
   QChar c = t.at(newPos);
   if (c == QLatin1Char(' '))
      c = QLatin1Char('_');
   const int at = static_cast<int>(m_wheel.indexOf(c, 1));
   if (at < 0) {
      m_wheelIndex = 0;
      // The position only: the text may be a password or a PIN.
      TARVO_LOG(ui, "EditBox::OnCursorChanged: Invalid char at {}", newPos);
   } else {
      m_wheelIndex = at;
   }
   update();
}

void EditBox::focusInEvent(QFocusEvent* event)
{
   QLineEdit::focusInEvent(event);
   // Back to an entry (a tap on it, its window active again): its keyboard
   // with it, on the page the pilot left it when it stayed up meanwhile.
   if (IsEditMode() && !Services::IsKeyboardShownFor(this)) {
      ShowKeyboard();
   }
}

void EditBox::focusOutEvent(QFocusEvent* event)
{
   QLineEdit::focusOutEvent(event);
   // A message pop-up borrows the keys only until it is acknowledged, and a
   // window that lost the X focus gets it back: the entry and its keyboard
   // wait meanwhile. The keyboard goes with the focus moving on inside the
   // display, or with the box's window.
   const bool borrowed = QApplication::activePopupWidget() != nullptr
                      || (event->reason() == Qt::ActiveWindowFocusReason && !window()->isHidden());
   if (!borrowed) {
      Services::HideKeyboard();
   }
}

void EditBox::mouseReleaseEvent(QMouseEvent* event)
{
   QLineEdit::mouseReleaseEvent(event);
   // A tap on the entry brings its keyboard back.
   if (IsEditMode() && !Services::IsKeyboardShownFor(this)) {
      ShowKeyboard();
   }
}

void EditBox::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   Draw(&painter, rect());
   event->accept();
}

void EditBox::Draw(QPainter* painter, const QRect&)
{
   QStyleOptionFrame option;
   initStyleOption(&option);
   if (hasFrame())
      style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, painter, this);
   const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
   painter->setClipRect(contents);
   const QMargins margins = textMargins();
   const QFontMetrics fm(font());
   const Qt::Alignment va = alignment() & Qt::AlignVertical_Mask;
   int y = contents.top() + (contents.height() - fm.height()) / 2;
   if (va == Qt::AlignTop)
      y = contents.top() + margins.top();
   else if (va == Qt::AlignBottom)
      y = contents.bottom() - margins.bottom() - fm.height() + 1;
   const QRect textRect(contents.left() + margins.left(), y, contents.width() - 2 * margins.left(), fm.height());
   painter->setPen(palette().color(QPalette::Text));
   // displayText: a password box shows its mask, never the text.
   painter->drawText(textRect, static_cast<int>(alignment() & Qt::AlignHorizontal_Mask), displayText());
   if (!IsEditMode())
      return;
   QRect cell = cursorRect();
   const Qt::Alignment ha = alignment() & Qt::AlignHorizontal_Mask;
   int dx = 2;
   if (ha == Qt::AlignHCenter)
      dx = textRect.width() / 2 + 2;
   else if (ha == Qt::AlignRight)
      dx = textRect.width() + 1;
   cell = QRect(cell.left() + dx, textRect.top(), fm.horizontalAdvance(QLatin1Char('X')) + 2, textRect.height());
   painter->fillRect(cell, palette().brush(QPalette::Text));
   QFont bold = QApplication::font();
   bold.setWeight(QFont::Bold);
   painter->setFont(bold);
   painter->setPen(palette().color(QPalette::Window));
   painter->drawText(cell.adjusted(1, 0, 0, 0), Qt::AlignCenter, QString(GetWheelChar()));
}

} // namespace widget
