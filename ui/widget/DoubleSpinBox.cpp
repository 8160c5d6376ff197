/*
 * Shows a number as a push button with a mark at its right end and lets the knob step it. The text
 * sits in a disabled EditBox child, while this widget paints the button and the mark. A turn
 * changes the value at once; OK and cancel leave it alone and only tell the owner by signal.
 * FitText reserves the mark's room as a text margin of the edit, which GetTextRect reads back.
 */
#include "ui/widget/DoubleSpinBox.h"

#include "app/base/Icons.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/ScreenScale.h"
#include "ui/widget/Services.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

namespace widget {

namespace {
// The mark's distance from the edges (design pixels) and the room between value and mark.
constexpr int MarkInset = 10;
constexpr int MarkGap = 4;

// One icon for the whole class. A null one, also when it came through SetIcon, is looked up again
// at the next call.
QIcon& ClassIcon()
{
   static QIcon icon;
   if (icon.isNull()) {
      // Set before the icon catalogue was there (the main window is made
      // before the program's services): the catalogue's select mark, once
      // it has it.
      icon = Services::Icon(icon::Number(icon::Id::Select));
   }
   return icon;
}
} // namespace

DoubleSpinBox::DoubleSpinBox(int decimals, QWidget* parent)
   : QDoubleSpinBox(parent), m_edit(new EditBox(QString(), EditBox::Integer, this))
{
   setDecimals(decimals);
   setButtonSymbols(QAbstractSpinBox::NoButtons);
   setKeyboardTracking(false);
   setAlignment(Qt::AlignHCenter);
   // A step up from the maximum goes on at the minimum, and the reverse.
   setWrapping(true);
   m_edit->setEnabled(false);
   m_edit->setFocusPolicy(Qt::NoFocus);
   m_edit->setClearButtonEnabled(false);
   setLineEdit(m_edit);
   setReadOnly(true);
}

void DoubleSpinBox::SetIcon(const QIcon& icon)
{
   ClassIcon() = icon;
}

bool DoubleSpinBox::HandleOk()
{
   m_edit->deselect();
   Q_EMIT OKPressed();
   return true;
}

bool DoubleSpinBox::HandleCancel()
{
   m_edit->deselect();
   Q_EMIT CancelPressed();
   return true;
}

bool DoubleSpinBox::HandleKnob(bool clockwise)
{
   if (clockwise)
      stepUp();
   else
      stepDown();
   return true;
}

void DoubleSpinBox::mousePressEvent(QMouseEvent* event)
{
   event->accept();
}

void DoubleSpinBox::mouseReleaseEvent(QMouseEvent* event)
{
   event->accept();
   HandleOk();
}

void DoubleSpinBox::paintEvent(QPaintEvent*)
{
   QPainter painter(this);
   QStyleOptionButton option;
   option.initFrom(this);
   style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
   const QRect square = GetMarkRect();
   if (!square.isEmpty() && !ClassIcon().isNull())
      ClassIcon().paint(&painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

QRect DoubleSpinBox::GetMarkRect() const
{
   const int inset = ScreenScale::Pixel(MarkInset);
   const int side = height() - 2 * inset;
   // A box no higher than two insets has no room for the mark: on the empty rectangle paintEvent
   // draws none and FitText reserves nothing.
   return side > 0 ? QRect(width() - inset - side, inset, side, side) : QRect();
}

QRect DoubleSpinBox::GetTextRect() const
{
   const QRect edit = m_edit->geometry();
   const QMargins margins = m_edit->textMargins();
   return edit.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
}

void DoubleSpinBox::resizeEvent(QResizeEvent* event)
{
   QDoubleSpinBox::resizeEvent(event);
   FitText();
}

void DoubleSpinBox::showEvent(QShowEvent* event)
{
   QDoubleSpinBox::showEvent(event);
   FitText();
}

void DoubleSpinBox::FitText()
{
   const QRect mark = GetMarkRect();
   const QRect edit = m_edit->geometry();
   // right() is the last pixel inside, hence the + 1: an edit from 0 to 199 with the mark at 150
   // gives 200 - 150 + 4 = 54.
   const int right = mark.isEmpty() ? 0 : std::max(0, edit.right() + 1 - mark.left() + MarkGap);
   m_edit->setTextMargins(0, 0, right, 0);
   // The line edit's own frame and padding take a few pixels more.
   const int room = edit.width() - right - 8;
   // Starts from the widget's own font, not the edit's, so that repeated calls do not shrink it
   // further.
   QFont font = this->font();
   const int size = font.pixelSize();
   if (size <= 0 || room <= 0) {
      m_edit->setFont(font);
      return;
   }
   const QFontMetrics metrics(font);
   int widest = 0;
   for (const double v : {minimum(), maximum(), value()})
      widest = std::max(widest, metrics.horizontalAdvance(textFromValue(v)));
   // Size 20 with a text 150 wide in a room of 100 gives 13. The floor is three fifths, here 12,
   // so a very long text can still be too wide.
   if (widest > room)
      font.setPixelSize(std::max(size * 3 / 5, size * room / widest));
   m_edit->setFont(font);
}

// The limit texts replace the number and get no suffix. FitText measures through here, so they
// count for the font size too.
QString DoubleSpinBox::textFromValue(double value) const
{
   if (!m_maximumText.isEmpty() && std::fabs(value - maximum()) < 1e-5)
      return m_maximumText;
   if (!m_minimumText.isEmpty() && std::fabs(value - minimum()) < 1e-5)
      return m_minimumText;
   return QDoubleSpinBox::textFromValue(value) + m_suffix;
}

} // namespace widget
