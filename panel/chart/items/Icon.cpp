/*
 * Draws a picture as a touch button and takes the touches that land on it, with a variant that
 * runs a callback on a tap.
 */
#include "panel/chart/items/Icon.h"

#include "gl/TextureAtlas.h"

#include <utility>

namespace panel::chart::items {

Icon::Icon(pixmap::Id image, int margin)
   : AbstractItem(QStringLiteral("icon"), QRect()), m_margin(margin), m_image(pixmap::Pixmaps::GetImage(image))
{
   // A 64 x 64 picture with margin 10 gives an item of 64 x 84, with the picture from y 10 to 74.
   SetGeometry(QRect(0, 0, m_image.width(), m_image.height() + 2 * m_margin));
}

QRectF Icon::GetIconRect() const
{
   return {0, static_cast<qreal>(m_margin), static_cast<qreal>(m_image.width()), static_cast<qreal>(m_image.height())};
}

void Icon::PrepareDraw(PainterGL* painter)
{
   // Must run before Draw; the id is 0 until then.
   m_imageId = painter->GetAtlas().AddImage(m_image, {});
}

void Icon::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(GetIconRect(), m_imageId);
}

bool Icon::OnTouchStart(const QPoint&)
{
   return true;
}

bool Icon::OnLongTouch(const QPoint& p)
{
   // The qualified call stays in this class: a subclass's own OnTouchStart is not run.
   return Icon::OnTouchStart(p);
}

bool Icon::OnPan(const QPoint&, const QPoint&)
{
   return true;
}

IconCallback::IconCallback(pixmap::Id image, std::function<void()> function)
   : Icon(image, 0), m_function(std::move(function))
{
}

bool IconCallback::OnTouch(const QPoint&)
{
   m_function();
   return true;
}

} // namespace panel::chart::items
