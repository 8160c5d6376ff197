/*
 * Paints a gauge pointer once into an image and turns that image about the pivot on each draw. The
 * size and shape must be set before the first draw, because that draw creates the image and its
 * rectangle and keeps the atlas id. Later draws only add the stored image under a rotated matrix.
 * Round labels are separate atlas images found by their text, so needles with the same label share
 * one.
 */
#include "panel/gauges/classic/Needle.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <numbers>
#include <span>

namespace panel::gauge {

namespace {

// Outlines from the start (x 0) to the tip (x 1), y across the needle.
constexpr std::array<QPointF, 5> kBroadOutline = {{{0, -0.2}, {0.7, -0.5}, {1, 0}, {0.7, 0.5}, {0, 0.2}}};
constexpr std::array<QPointF, 10> kWedgeOutline = {{{0, 0.1},
                                                    {0.25, 0.1},
                                                    {0.25, 0.07},
                                                    {0.9, 0.07},
                                                    {1, 0.5},
                                                    {1, -0.5},
                                                    {0.9, -0.07},
                                                    {0.25, -0.07},
                                                    {0.25, -0.1},
                                                    {0, -0.1}}};
// The unit outlines have y from -0.5 to 0.5, so scaling by the width gives the full width across
// the axis.
constexpr std::array<QPointF, 5> kPlainOutline = {{{0, 0.5}, {0.95, 0.5}, {1, 0}, {0.95, -0.5}, {0, -0.5}}};

QPen NeedlePen()
{
   return QPen(QColor(0, 0, 0, 128), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// Tip and start are radii from the pivot: tip 85 and start 16 store length 69. An image already in
// the atlas stays as it is until Reset clears its id.
void Needle::SetSize(int tip, int start, int width)
{
   m_length = tip - start;
   m_start = start;
   m_width = width;
}

// Labelled has no outline of its own and falls through to the plain one.
QVector<QPointF> Needle::GetScaledPolygon(float length, float width) const
{
   std::span<const QPointF> outline = kPlainOutline;
   if (m_shape == Broad) {
      outline = kBroadOutline;
   } else if (m_shape == Wedge) {
      outline = kWedgeOutline;
   }
   QVector<QPointF> points;
   points.reserve(static_cast<int>(outline.size()));
   for (const QPointF& p : outline) {
      points.push_back(QPointF(p.x() * length, p.y() * width));
   }
   return points;
}

QImage Needle::CreateNeedleImage()
{
   const int w = std::max(1, m_length + 2);
   int h = m_width + 2;
   // The disc of radius 7 needs 14 pixels plus its pen, more than a needle of width 6 gives with
   // its height of 8.
   if (m_shape == Labelled) {
      h = std::max(h, 18);
   }
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, QSize(w, h), Qt::transparent);
   p.setRenderHint(QPainter::Antialiasing);
   p.translate(0, h / 2.0);
   p.setBrush(Qt::white);
   p.setPen(NeedlePen());
   p.drawConvexPolygon(GetScaledPolygon(static_cast<float>(m_length + 2), static_cast<float>(m_width)));
   if (m_shape == Labelled) {
      p.drawEllipse(QPointF(w / 2.0, 0.0), 7.0, 7.0);
   }
   p.end();
   // Places the image relative to the pivot: it begins at the start radius and is centred on the
   // needle's axis. Draw needs this rectangle, so it is set along with the image.
   m_imageRect = QRectF(m_start, -h / 2.0, w, h);
   return image;
}

QImage Needle::CreateLabelImage() const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, m_labelRect.size(), Qt::transparent);
   p.setRenderHint(QPainter::Antialiasing);
   p.setBrush(Qt::white);
   p.setPen(NeedlePen());
   p.drawEllipse(QRectF(1, 1, 22, 22));
   Commons::UseFont(p, FontSize::Note, Qt::black, false);
   p.drawText(QRect(QPoint(0, 0), m_labelRect.size()), Qt::AlignCenter, m_label);
   p.end();
   return image;
}

void Needle::Draw(PainterGL* painter, float angle)
{
   painter->PushMatrix();
   const float degrees = angle * 180.0f / std::numbers::pi_v<float>;
   // The angle counts counter-clockwise while the matrix turns clockwise on the screen, hence the
   // sign: pi/2 becomes -90 degrees and points up.
   painter->GetMatrix().rotate(-degrees, 0, 0, 1);
   // A negative id means no image yet; the painting happens here, on the first draw after
   // construction or Reset.
   if (m_imageId < 0) {
      m_imageId = painter->GetAtlas().AddImage(CreateNeedleImage(), std::string());
   }
   painter->AddImage(m_imageRect, m_imageId);
   if (m_shape == Labelled) {
      const std::string key = "NS-" + m_label.toLatin1().toStdString();
      opengl::TextureAtlas& atlas = painter->GetAtlas();
      int id = atlas.FindId(key);
      if (id < 0) {
         id = atlas.AddImage(CreateLabelImage(), key);
      }
      painter->GetMatrix().translate(static_cast<float>(GetTipRadius()) / 2.0f + 6.0f, 0, 0);
      // Turns back by the same angle after moving out along the needle, so the label travels with
      // it but its text stays upright.
      painter->GetMatrix().rotate(degrees, 0, 0, 1);
      painter->AddImage(QRectF(m_labelRect.x(), m_labelRect.y(), m_labelRect.width(), m_labelRect.height()), id);
   }
   painter->PopMatrix();
}

} // namespace panel::gauge
