/*
 * Paints a framed text into an image in PrepareDraw and afterwards only draws that image from the
 * atlas. PrepareDraw must run before the first Draw, since the image index is -1 until then.
 */
#include "panel/items/extras/Designation.h"

#include "panel/PainterGL.h"

#include <QPainter>

#include <algorithm>

namespace panel::item {

// QRect's corner points are inclusive, so this default is 120 wide and 58 high.
Designation::Designation(std::string text)
   : AbstractItemConfig(QStringLiteral("designation"), QRect(QPoint(0, 0), QPoint(119, 57))), m_text(std::move(text))
{
}

QString Designation::GetStripKind() const
{
   return QStringLiteral("designation");
}

std::vector<can::Id> Designation::GetStripParameters() const
{
   return {};
}

int Designation::TextPixelSize(int height) noexcept
{
   // A height of 30 gives 10; 56 already gives 18, so the size does not jump where the fixed value
   // takes over.
   return height < 57 ? height / 3 : 18;
}

QImage Designation::CreateBackground() const
{
   const int w = GetWidth();
   const int h = GetHeight();
   // At least one pixel each way, because QPainter cannot paint on a null image.
   QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter p(&image);
   p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
   p.setPen(QColor(128, 128, 128));
   p.setBrush(QColor(20, 20, 20));
   const QRect box(QPoint(2, 2), QPoint(w - 3, h - 3));
   p.drawRect(box);
   p.setPen(Qt::white);
   QFont font = p.font();
   font.setPixelSize(std::max(1, TextPixelSize(h)));
   p.setFont(font);
   p.drawText(box, Qt::AlignCenter, QString::fromStdString(m_text));
   p.end();
   return image;
}

void Designation::PrepareDraw(PainterGL* painter)
{
   m_image = painter->GetAtlas().AddImage(CreateBackground(), std::string());
}

void Designation::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_image);
}

} // namespace panel::item
