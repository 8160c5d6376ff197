#pragma once

#include "ui/menu/ItemType.h"

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyleOptionViewItem>

#include <vector>

class QPainter;

namespace menu {

class MenuItemBase;

// How a row is painted and sized.
class AbstractMenuItemPaint
{
public:
   AbstractMenuItemPaint() = default;
   virtual ~AbstractMenuItemPaint() = default;
   AbstractMenuItemPaint(const AbstractMenuItemPaint&) = delete;
   AbstractMenuItemPaint& operator=(const AbstractMenuItemPaint&) = delete;

   // Background, then the foreground in the text colour (highlighted text
   // when selected).
   virtual void Paint(QPainter* painter, const MenuItemBase* row, const QStyleOptionViewItem& option);
   virtual QSize GetSize(const MenuItemBase* row, const QStyleOptionViewItem& option) = 0;
   virtual void DrawBackground(QPainter& painter, const QStyleOptionViewItem& option);
   virtual void DrawForeground(QPainter& painter, const MenuItemBase* row, const QRect& rect, const QPen& pen,
                               const QFont& font) = 0;

   // Draws text into rect; the first occurrence of search (accents and case
   // ignored) is drawn again in green.
   static void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text, const QString& search);
};

// Lays a row out by its type bits.
class DefaultMenuItemPainter : public AbstractMenuItemPaint
{
public:
   // Where the parts of a row go, for a row rectangle and a font pixel size.
   struct Layout
   {
      int iconSide = 0;
      QRect iconLeft;  // null without IconLeft
      QRect iconRight; // null without IconRight or ToggleCell
      QRect text;
      QRect upper; // the bands of the two-line layout
      QRect lower;
      QRect valueBox; // the value box of BoxedValue
   };
   static Layout MakeLayout(ItemType type, const QRect& rect, int pixelSize);

   // One text of a row as it is drawn.
   struct PlacedText
   {
      enum class Part
      {
         Title,
         Description,
         InfoTop,
         InfoBottom,
      };
      Part part = Part::Title;
      QString whole; // the row's text
      QString shown; // what is drawn: whole, or elided where even the least font is too wide
      QFont font;
      QRect box; // the shown text's own rectangle
   };
   // Where a row's texts go in its rectangle. A text that does not fit its
   // room beside the others first takes a smaller font (down to three
   // quarters, the smaller texts to two thirds of the row's font) and only
   // then is elided; an info text leaves the title what it needs but keeps
   // at least half the line; a split label takes from its value what the
   // value does not need.
   static std::vector<PlacedText> PlaceTexts(const MenuItemBase* row, const QRect& rect, const QFont& font);

   QSize GetSize(const MenuItemBase* row, const QStyleOptionViewItem& option) override;
   // The row width that shows the whole title (0 for rows without one).
   static int GetTitleRoom(const MenuItemBase* row, const QFont& font);
   void DrawForeground(QPainter& painter, const MenuItemBase* row, const QRect& rect, const QPen& pen,
                       const QFont& font) override;
};

} // namespace menu
