/*
 * Shows a trim value as a knob on a horizontal track. PrepareDraw paints the track with its texts
 * and ticks into one image and the knob into another; Draw places the knob from the current value.
 * The track rectangle links the two: CreateBackground sets it, and GetSliderCentre reads it in
 * every frame.
 */
#include "panel/items/extras/Trim.h"

#include "panel/PainterGL.h"
#include "state/parameter/Parameter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace panel::item::param {

TrimHorizontal::TrimHorizontal(int height, const parameter::Parameter* trim, QString title, QString left, QString right)
   : AbstractParam(QStringLiteral("roll-trim"), trim),
     m_title(std::move(title)),
     m_left(std::move(left)),
     m_right(std::move(right))
{
   m_background = -1;
   SetAspectRatio(1.7f);
   SetGeometry(QRect(0, 0, static_cast<int>(1.7f * static_cast<float>(height)), height));
}

int TrimHorizontal::SuggestWidth(int) const
{
   // The asked height is ignored; the answer is the width the item has now.
   return GetWidth();
}

void TrimHorizontal::Arrange()
{
   // Halving before doubling keeps the track's centre on the whole pixel GetWidth() / 2. A width
   // of 171 gives a track from 10 to 160 with its centre at 85, exactly where the middle tick is
   // drawn.
   m_track = QRectF(10, GetHeight() / 2 - 6, 2 * (GetWidth() / 2 - 10), 12);
}

QImage TrimHorizontal::CreateBackground()
{
   const int w = GetWidth();
   const int h = GetHeight();
   QImage image(std::max(1, w), std::max(1, h), QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter p(&image);
   p.setRenderHint(QPainter::Antialiasing);

   // PrepareDraw does not call Arrange itself, so an override of this method must do so, or the
   // knob has no track to move on.
   Arrange();
   // The coordinates are shares of the shape, so the shade runs over the track's upper half and
   // keeps its last colour below.
   QLinearGradient shade(0, 0, 0, 0.5);
   shade.setCoordinateMode(QGradient::ObjectBoundingMode);
   shade.setColorAt(0, QColor(0, 0, 0, 200));
   shade.setColorAt(1, QColor(0x78, 0x78, 0x78, 200));
   p.setPen(Qt::darkGray);
   p.setBrush(shade);
   p.drawRoundedRect(m_track, 6, 6, Qt::AbsoluteSize);

   // A box 60 pixels high about the middle: at a height of 100 it covers rows 19 to 78. The title
   // takes its top and the end names its bottom, leaving the track free between them.
   const QRect texts(QPoint(4, (h - 1) / 2 - 30), QPoint(w - 5, (h - 1) / 2 + 29));
   QFont font = p.font();
   p.setPen(Qt::white);
   font.setPixelSize(15);
   p.setFont(font);
   p.drawText(texts, Qt::AlignTop | Qt::AlignHCenter, m_title);
   font.setPixelSize(13);
   p.setFont(font);
   p.drawText(texts, Qt::AlignBottom | Qt::AlignLeft, m_left);
   p.drawText(texts, Qt::AlignBottom | Qt::AlignRight, m_right);

   p.setPen(QPen(QBrush(Qt::gray), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   for (const float f : {-0.5f, 0.0f, 0.5f}) {
      // The same scale as GetSliderCentre, so the ticks mark the values -0.5, 0 and 0.5; at a
      // width of 171 they stand at 47.5, 85 and 122.5.
      const float x = static_cast<float>(w / 2) + f * static_cast<float>(w / 2 - 10);
      p.drawLine(QPointF(x, h / 2 - 6), QPointF(x, h / 2 - 3));
      p.drawLine(QPointF(x, h / 2 + 6), QPointF(x, h / 2 + 3));
   }
   p.end();
   return image;
}

QImage TrimHorizontal::CreateSlider() const
{
   // The size must match m_sliderRect, or the knob is drawn stretched.
   QImage image(12, 30, QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPainter p(&image);
   p.setRenderHint(QPainter::Antialiasing);
   QRadialGradient knob(QPointF(4, 6), 14, QPointF(4, 4));
   knob.setColorAt(0, Qt::white);
   knob.setColorAt(1, QColor(0xa0, 0xa0, 0xa0));
   p.setBrush(knob);
   p.setPen(Qt::white);
   p.drawRoundedRect(QRectF(1, 1, 10, 28), 6, 6, Qt::AbsoluteSize);
   p.end();
   return image;
}

void TrimHorizontal::PrepareDraw(PainterGL* painter)
{
   m_background = painter->GetAtlas().AddImage(CreateBackground(), std::string());
   m_slider = painter->GetAtlas().AddImage(CreateSlider(), std::string());
}

QPointF TrimHorizontal::GetSliderCentre(float value) const
{
   const QPointF c = m_track.center();
   return QPointF(c.x() + static_cast<float>(value * m_track.width() / 2.0), c.y());
}

void TrimHorizontal::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_background);
   // A copy is moved, because the member has to stay centred on the origin for the next frame.
   QRectF slider = m_sliderRect;
   slider.translate(GetSliderCentre(m_parameter->GetValueSystem(0)));
   painter->AddImage(slider, m_slider);
   DrawCross(painter);
}

} // namespace panel::item::param
