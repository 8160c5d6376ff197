#include "dialogs/base/AbstractDialog.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace dialog {

AbstractDialog::AbstractDialog(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
   setContentsMargins(0, GetTitleHeight(), 0, 0);
}

void AbstractDialog::SetTitle(const QString& title)
{
   m_title = title;
   setWindowTitle(title);
   update();
}

int AbstractDialog::GetTitleHeight() const
{
   return fontMetrics().height() + 10;
}

void AbstractDialog::CenterRelative(const QPoint& point)
{
   adjustSize();
   QRect frame(QPoint(0, 0), size());
   frame.moveCenter(point);
   const QScreen* screen = QGuiApplication::screenAt(point);
   if (screen == nullptr)
      screen = QGuiApplication::primaryScreen();
   if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
      frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
   }
   move(frame.topLeft());
}

void AbstractDialog::mouseReleaseEvent(QMouseEvent* event)
{
   const int h = GetTitleHeight();
   if (event->pos().y() <= static_cast<int>(1.2 * h) && width() - event->pos().x() <= static_cast<int>(1.5 * h))
      reject();
   QWidget::mouseReleaseEvent(event);
}

void AbstractDialog::paintEvent(QPaintEvent* event)
{
   QPainter painter(this);
   const QRect bar(0, 0, width(), GetTitleHeight());
   painter.fillRect(bar, palette().color(QPalette::Highlight).darker(150));
   painter.setPen(palette().color(QPalette::HighlightedText));
   painter.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, m_title);
   painter.drawText(bar.adjusted(8, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("X"));
   QDialog::paintEvent(event);
}

} // namespace dialog
