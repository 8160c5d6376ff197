#include "ui/widget/DoubleSpinBox.h"

#include "app/base/Icons.h"
#include "ui/widget/EditBox.h"
#include "ui/widget/Services.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace widget {

namespace {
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
   const int inset = 10;
   const int side = height() - 2 * inset;
   if (side > 0 && !ClassIcon().isNull()) {
      const QRect square(width() - inset - side, inset, side, side);
      ClassIcon().paint(&painter, square, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
   }
}

QString DoubleSpinBox::textFromValue(double value) const
{
   if (!m_maximumText.isEmpty() && std::fabs(value - maximum()) < 1e-5)
      return m_maximumText;
   if (!m_minimumText.isEmpty() && std::fabs(value - minimum()) < 1e-5)
      return m_minimumText;
   return QDoubleSpinBox::textFromValue(value) + m_suffix;
}

} // namespace widget
