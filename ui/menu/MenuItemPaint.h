#pragma once

#include "ui/menu/ItemType.h"

#include <QFont>
#include <QPen>
#include <QRect>
#include <QSize>
#include <QStyleOptionViewItem>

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

   QSize GetSize(const MenuItemBase* row, const QStyleOptionViewItem& option) override;
   // The row width that shows the whole title (0 for rows without one).
   static int GetTitleRoom(const MenuItemBase* row, const QFont& font);
   void DrawForeground(QPainter& painter, const MenuItemBase* row, const QRect& rect, const QPen& pen,
                       const QFont& font) override;
};

} // namespace menu
