#pragma once

#include "app/base/Pixmaps.h"
#include "panel/AbstractItem.h"

#include <QImage>
#include <QPoint>
#include <QRectF>

#include <functional>

namespace panel::chart::items {

// A touch button over the map: one picture of the image folder with a margin
// above and below it. It takes touch starts, long touches and drags, so they
// never reach the map below; a tap is left to the subclasses.
class Icon : public AbstractItem
{
public:
   Icon(pixmap::Id image, int margin);

   void Draw(PainterGL* painter) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   void PrepareDraw(PainterGL* painter) override;

   // Where the picture lies in the item.
   QRectF GetIconRect() const;
   int GetImageId() const noexcept { return m_imageId; }

private:
   int m_imageId = 0;
   int m_margin;
   QImage m_image;
};

// A button that runs what its owner gives.
class IconCallback : public Icon
{
public:
   // An empty function is the owner's mistake: a tap then throws
   // std::bad_function_call.
   IconCallback(pixmap::Id image, std::function<void()> function);

   bool OnTouch(const QPoint& p) override;

private:
   std::function<void()> m_function;
};

} // namespace panel::chart::items
