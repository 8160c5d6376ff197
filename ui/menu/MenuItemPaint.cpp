#include "ui/menu/MenuItemPaint.h"

#include "foundation/text/Strings.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemToggle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace menu {

void AbstractMenuItemPaint::Paint(QPainter* painter, const MenuItemBase* row, const QStyleOptionViewItem& option)
{
   DrawBackground(*painter, option);
   const QPalette::ColorRole role = option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text;
   const QPen pen(option.palette.brush(role).color());
   DrawForeground(*painter, row, option.rect, pen, option.font);
}

void AbstractMenuItemPaint::DrawBackground(QPainter& painter, const QStyleOptionViewItem& option)
{
   const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
   QStyleOptionViewItem copy(option);
   style->drawPrimitive(QStyle::PE_PanelItemViewItem, &copy, &painter, option.widget);
}

void AbstractMenuItemPaint::DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text,
                                     const QString& search)
{
   const QFontMetrics fm = painter.fontMetrics();
   const QRect bound = fm.boundingRect(rect, flags, text);
   const QPoint base(bound.left(), bound.bottom() - fm.descent());
   painter.drawText(base, text);
   if (search.isEmpty())
      return;
   const int at = common::DecomposedIndexOf(text, search, 0, Qt::CaseInsensitive);
   if (at < 0)
      return;
   const QPen old = painter.pen();
   painter.setPen(QPen(Qt::green));
   painter.drawText(QPoint(base.x() + fm.horizontalAdvance(text, at), base.y()), text.mid(at, search.size()));
   painter.setPen(old);
}

namespace {

int Scaled(double factor, int size)
{
   return static_cast<int>(factor * size + 0.5);
}

// An icon of side i centred in the cell from left to right.
QRect IconCell(int left, int right, int y1, int y2, int side)
{
   const int half = side / 2;
   return QRect((left + right) / 2 - half, (y1 + y2) / 2 - half, side, side);
}

} // namespace

DefaultMenuItemPainter::Layout DefaultMenuItemPainter::MakeLayout(ItemType type, const QRect& rect, int s)
{
   Layout l;
   const int icon = Scaled(1.6, s);
   const int m = Scaled(0.25, s);
   const int p = Scaled(0.3, s);
   l.iconSide = icon;
   const int x1 = rect.left(), x2 = rect.right(), y1 = rect.top(), y2 = rect.bottom();
   int left = x1 - 1;
   if ((type & type::IconLeft) != 0) {
      left = x1 + icon + 3 * m - 1;
      l.iconLeft = IconCell(x1 + m, left, y1, y2, icon);
   }
   int right = x2 + 1;
   if ((type & (type::IconRight | type::ToggleCell)) != 0) {
      right = x2 - icon - 3 * m + 1;
      l.iconRight = IconCell(right, x2 - m, y1, y2, icon);
   }
   l.text = QRect(QPoint(left + p, y1), QPoint(right - p, y2));
   const int h = rect.height();
   l.upper = QRect(l.text.left(), y1, l.text.width(), h - h / 2);
   l.lower = QRect(l.text.left(), y1 + h - h / 2, l.text.width(), h / 2);
   l.valueBox = QRect(QPoint(l.lower.left() + l.lower.width() / 3, l.lower.top()),
                      QPoint(l.lower.right(), l.lower.bottom() - 2));
   return l;
}

QSize DefaultMenuItemPainter::GetSize(const MenuItemBase* row, const QStyleOptionViewItem& option)
{
   const QFontMetrics& fm = option.fontMetrics;
   const int x = fm.horizontalAdvance(QLatin1Char('X'));
   if (row->GetType() == static_cast<int>(type::GroupHeader))
      return QSize(22 * x, static_cast<int>(fm.height() * 1.2));
   return QSize(std::max(20 * x, GetTitleRoom(row, option.font)), static_cast<int>(std::lround(fm.height() * 2.3)));
}

int DefaultMenuItemPainter::GetTitleRoom(const MenuItemBase* row, const QFont& font)
{
   // The width a row needs to show its whole title beside its icons (and on
   // two lines beside its top info), as DrawForeground lays them out.
   const ItemType type = static_cast<ItemType>(row->GetType());
   if ((type & type::SplitLabel) != 0 || row->GetTitle().isEmpty())
      return 0;
   const int s = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
   const Layout l = MakeLayout(type, QRect(0, 0, 1000, 2 * s), s);
   const int around = 1000 - l.text.width();
   int need = QFontMetrics(font).horizontalAdvance(row->GetTitle()) + around + 1;
   if ((type & type::TwoLines) != 0 && !row->GetInfoTop().isEmpty()) {
      QFont small(font);
      small.setPixelSize(qMax(1, 4 * s / 5));
      need += QFontMetrics(small).horizontalAdvance(row->GetInfoTop()) + Scaled(0.5, s);
   }
   return need;
}

void DefaultMenuItemPainter::DrawForeground(QPainter& painter, const MenuItemBase* row, const QRect& rect,
                                            const QPen& pen, const QFont& font)
{
   const ItemType type = static_cast<ItemType>(row->GetType());
   const int s = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
   const Layout l = MakeLayout(type, rect, s);

   const auto drawIcon = [&painter, &l](const QIcon& icon, const QRect& cell) {
      if (!icon.isNull() && !cell.isNull())
         painter.drawPixmap(cell.topLeft(), icon.pixmap(l.iconSide, l.iconSide, QIcon::Normal, QIcon::Off));
   };
   if ((type & type::IconLeft) != 0)
      drawIcon(row->GetIcon(), l.iconLeft);
   if ((type & type::IconRight) != 0) {
      drawIcon(row->GetIcon(), l.iconRight);
   } else if ((type & type::ToggleCell) != 0) {
      if (const auto* toggle = dynamic_cast<const MenuItemToggle*>(row))
         drawIcon(toggle->GetToggleIcon(), l.iconRight);
   }

   QFont small(font);
   small.setPixelSize(qMax(1, 4 * s / 5));
   painter.setFont(small);
   painter.setPen(pen);

   if ((type & type::TwoLines) != 0) {
      QRect upper = l.upper;
      QRect lower = l.lower;
      int wt = 0;
      if (!row->GetInfoTop().isEmpty()) {
         QRect used;
         painter.drawText(upper, Qt::AlignRight | Qt::AlignVCenter, row->GetInfoTop(), &used);
         wt = used.width();
      }
      int wb = 0;
      if (!row->GetInfoBottom().isEmpty()) {
         if ((type & type::BoxedValue) != 0) {
            const QRect box = l.valueBox;
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(Qt::darkGray).darker(200));
            painter.drawRoundedRect(box, 2, 2, Qt::AbsoluteSize);
            painter.setPen(pen);
            QFont valueFont(font);
            valueFont.setPixelSize(qMax(1, s - 1));
            painter.setFont(valueFont);
            const QString text = painter.fontMetrics().elidedText(row->GetInfoBottom(), Qt::ElideRight, box.width());
            painter.drawText(box, Qt::AlignCenter, text);
            wb = box.width();
         } else {
            QRect used;
            painter.drawText(lower, Qt::AlignRight | Qt::AlignVCenter, row->GetInfoBottom(), &used);
            wb = used.width();
         }
      }
      if (!row->GetDescription().isEmpty()) {
         QString text = row->GetDescription();
         if ((type & type::ElideDescription) != 0) {
            const int w = qMax(0, lower.width() - wb);
            text = painter.fontMetrics().elidedText(text, Qt::ElideRight, w);
            lower.setWidth(w);
         }
         DrawText(painter, lower, Qt::AlignLeft | Qt::AlignBottom, text, row->GetSearchText());
      }
      if (!row->GetTitle().isEmpty()) {
         painter.setFont(font);
         QString text = row->GetTitle();
         if ((type & type::ElideTitle) != 0) {
            const int w = qMax(0, upper.width() - wt);
            text = painter.fontMetrics().elidedText(text, Qt::ElideRight, w);
            upper.setWidth(w);
         }
         DrawText(painter, upper, Qt::AlignLeft | Qt::AlignVCenter, text, row->GetSearchText());
      }
      return;
   }

   if ((type & type::SplitLabel) != 0) {
      QFont f(font);
      f.setPixelSize(qMax(1, s - 1));
      f.setWeight(QFont::Normal);
      painter.setFont(f);
      const int p = Scaled(0.3, s);
      const QRect& t = l.text;
      const int w = t.width();
      const QRect label(QPoint(t.left(), t.top()), QPoint(t.left() + static_cast<int>(0.4 * w - p) - 1, t.bottom()));
      const QRect value(QPoint(t.right() - static_cast<int>(0.6 * w - p / 2) + 1, t.top()), t.bottomRight());
      const QFontMetrics fm = painter.fontMetrics();
      if (!row->GetDescription().isEmpty())
         painter.drawText(value, Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(row->GetDescription(), Qt::ElideRight, value.width()));
      painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                       fm.elidedText(row->GetTitle(), Qt::ElideRight, label.width()));
      return;
   }

   painter.setFont(font);
   painter.drawText(l.text, Qt::AlignLeft | Qt::AlignVCenter,
                    painter.fontMetrics().elidedText(row->GetTitle(), Qt::ElideRight, l.text.width()));
}

} // namespace menu
