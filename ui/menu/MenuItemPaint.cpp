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

namespace {

// The font, from its own size down to least pixels, at which text is at
// most width wide; the least when none is.
QFont FitFont(const QFont& font, const QString& text, int width, int least)
{
   QFont f(font);
   int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
   least = std::min(least, size);
   f.setPixelSize(size);
   while (size > least && QFontMetrics(f).horizontalAdvance(text) > width) {
      --size;
      f.setPixelSize(size);
   }
   return f;
}

using PlacedText = DefaultMenuItemPainter::PlacedText;

// The text at its font in room, aligned by flags; elided when allowed and
// still too wide.
PlacedText Place(PlacedText::Part part, const QString& text, const QFont& font, const QRect& room, int flags,
                 bool elide)
{
   PlacedText t;
   t.part = part;
   t.whole = text;
   t.font = font;
   const QFontMetrics fm(font);
   const bool fits = fm.horizontalAdvance(text) <= room.width();
   t.shown = elide && !fits ? fm.elidedText(text, Qt::ElideRight, std::max(0, room.width())) : text;
   // (A glyph's bearing may reach a pixel past the room: the box keeps to it.)
   t.box = fm.boundingRect(room, flags, t.shown).intersected(room);
   return t;
}

} // namespace

std::vector<DefaultMenuItemPainter::PlacedText> DefaultMenuItemPainter::PlaceTexts(const MenuItemBase* row,
                                                                                   const QRect& rect, const QFont& font)
{
   using Part = PlacedText::Part;
   std::vector<PlacedText> placed;
   const ItemType type = static_cast<ItemType>(row->GetType());
   const int s = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
   const Layout l = MakeLayout(type, rect, s);
   const int gap = Scaled(0.3, s);
   QFont small(font);
   small.setPixelSize(qMax(1, 4 * s / 5));
   const int leastTitle = qMax(1, 3 * s / 4);
   const int leastSmall = qMax(1, 2 * s / 3);

   if ((type & type::TwoLines) != 0) {
      const QRect& upper = l.upper;
      const QRect& lower = l.lower;
      // An info text at the right end leaves the text at the left what it
      // needs, but always takes at least half the line.
      const auto infoRoom = [gap](const QRect& band, const QString& left, const QFont& leftFont) {
         const int leftNeeds = left.isEmpty() ? 0 : QFontMetrics(leftFont).horizontalAdvance(left) + gap + 1;
         const int width = std::max(band.width() / 2, band.width() - leftNeeds);
         return QRect(QPoint(band.right() - width + 1, band.top()), band.bottomRight());
      };
      int wt = 0;
      if (!row->GetInfoTop().isEmpty()) {
         const QRect room = infoRoom(upper, row->GetTitle(), font);
         placed.push_back(Place(Part::InfoTop, row->GetInfoTop(),
                                FitFont(small, row->GetInfoTop(), room.width(), leastSmall), room,
                                Qt::AlignRight | Qt::AlignVCenter, true));
         wt = placed.back().box.width() + gap;
      }
      int wb = 0;
      // A description beside a boxed value is written in the value's font.
      QFont descriptionFont = small;
      if (!row->GetInfoBottom().isEmpty()) {
         if ((type & type::BoxedValue) != 0) {
            QFont valueFont(font);
            valueFont.setPixelSize(qMax(1, s - 1));
            descriptionFont = valueFont;
            const QRect box = l.valueBox;
            placed.push_back(Place(Part::InfoBottom, row->GetInfoBottom(),
                                   FitFont(valueFont, row->GetInfoBottom(), box.width(), leastSmall), box,
                                   Qt::AlignCenter, true));
            wb = box.width() + gap;
         } else {
            const QRect room = infoRoom(lower, row->GetDescription(), small);
            placed.push_back(Place(Part::InfoBottom, row->GetInfoBottom(),
                                   FitFont(small, row->GetInfoBottom(), room.width(), leastSmall), room,
                                   Qt::AlignRight | Qt::AlignVCenter, true));
            wb = placed.back().box.width() + gap;
         }
      }
      if (!row->GetDescription().isEmpty()) {
         const QString& text = row->GetDescription();
         const QRect room(lower.topLeft(), QSize(qMax(0, lower.width() - wb), lower.height()));
         placed.push_back(Place(Part::Description, text, FitFont(descriptionFont, text, room.width(), leastSmall), room,
                                Qt::AlignLeft | Qt::AlignBottom, (type & type::ElideDescription) != 0));
      }
      if (!row->GetTitle().isEmpty()) {
         const QString& text = row->GetTitle();
         const QRect room(upper.topLeft(), QSize(qMax(0, upper.width() - wt), upper.height()));
         placed.push_back(Place(Part::Title, text, FitFont(font, text, room.width(), leastTitle), room,
                                Qt::AlignLeft | Qt::AlignVCenter, (type & type::ElideTitle) != 0));
      }
      return placed;
   }

   if ((type & type::SplitLabel) != 0) {
      QFont f(font);
      f.setPixelSize(qMax(1, s - 1));
      f.setWeight(QFont::Normal);
      const QFontMetrics fm(f);
      const int p = gap;
      const QRect& t = l.text;
      const int w = t.width();
      // The label has two fifths, and more where its value leaves room.
      const int valueNeeds = row->GetDescription().isEmpty() ? 0 : fm.horizontalAdvance(row->GetDescription());
      const int labelNeeds = fm.horizontalAdvance(row->GetTitle()) + 1;
      const int share = static_cast<int>(0.4 * w - p);
      const int labelWidth = std::max(share, std::min(labelNeeds, w - p - valueNeeds));
      const QRect label(QPoint(t.left(), t.top()), QPoint(t.left() + labelWidth - 1, t.bottom()));
      const QRect value(QPoint(label.right() + 1 + p, t.top()), t.bottomRight());
      if (!row->GetDescription().isEmpty())
         placed.push_back(Place(Part::Description, row->GetDescription(),
                                FitFont(f, row->GetDescription(), value.width(), leastSmall), value,
                                Qt::AlignLeft | Qt::AlignVCenter, true));
      placed.push_back(Place(Part::Title, row->GetTitle(), FitFont(f, row->GetTitle(), label.width(), leastSmall),
                             label, Qt::AlignRight | Qt::AlignVCenter, true));
      return placed;
   }

   if (!row->GetTitle().isEmpty())
      placed.push_back(Place(Part::Title, row->GetTitle(), FitFont(font, row->GetTitle(), l.text.width(), leastTitle),
                             l.text, Qt::AlignLeft | Qt::AlignVCenter, true));
   return placed;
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

   if ((type & type::TwoLines) != 0 && (type & type::BoxedValue) != 0 && !row->GetInfoBottom().isEmpty()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(Qt::darkGray).darker(200));
      painter.drawRoundedRect(l.valueBox, 2, 2, Qt::AbsoluteSize);
   }
   painter.setPen(pen);
   for (const PlacedText& t : PlaceTexts(row, rect, font)) {
      painter.setFont(t.font);
      if (t.part == PlacedText::Part::Title || t.part == PlacedText::Part::Description)
         DrawText(painter, t.box, Qt::AlignLeft | Qt::AlignVCenter, t.shown, row->GetSearchText());
      else
         painter.drawText(t.box, Qt::AlignCenter, t.shown);
   }
}

} // namespace menu
