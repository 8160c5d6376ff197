/*
 * Paints a pointer once per colour into the atlas and afterwards only picks, turns and places one
 * of those images. CreateOnAtlas has to run before Draw, which shows nothing until then. The order
 * of the colours is the link between the two, since Draw chooses by index.
 */
#include "panel/items/param/Needle.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/utils/Blink.h"
#include "state/parameter/Parameter.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace panel::item::param {

void Needle::CreateOnAtlas(PainterGL* painter, const QPointF* outline, int count, int length, int width,
                           std::initializer_list<QColor> colours)
{
   // Starting afresh keeps the indices 0, 1 and 2 right when the needle is created again.
   m_images.clear();
   QPolygonF polygon;
   for (int i = 0; i < count; ++i) {
      polygon << QPointF(length * outline[i].x(), width * outline[i].y());
   }
   const QSize size(qRound(length + 2.0), qRound(width + 2.0));
   for (const QColor& colour : colours) {
      QImage image(size, QImage::Format_RGBA8888);
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      // One pixel of margin leaves room for the smoothed edge. Length 100 and width 10 give a 102
      // x 12 image with the pivot at (1, 6); m_rect starts at (-1, -6), which puts the pivot on
      // the origin, the point Draw rotates about.
      p.translate(1.0, (width + 2.0) / 2.0);
      p.setBrush(colour);
      p.setPen(QPen(QColor(0, 0, 0, 0x80), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      p.drawConvexPolygon(polygon);
      p.end();
      m_images.push_back(painter->GetAtlas().AddImage(image, std::string()));
   }
   m_rect = QRectF(-1.0, -(width + 2.0) / 2.0, length + 2.0, width + 2.0);
}

void Needle::CreateOnAtlas(PainterGL* painter, const QPointF* outline, int count, int length, int width)
{
   CreateOnAtlas(
      painter, outline, count, length, width,
      {QColor(Qt::white), Commons::GetColor(parameter::Color::Yellow), Commons::GetColor(parameter::Color::Red)});
}

float Needle::GetAngle(const geometry::ThickArc2D<float>& arc, float relative)
{
   constexpr float full = 2.0f * static_cast<float>(M_PI);
   // fmod keeps the sign of its first argument, hence the correction below: -1 becomes about 5.28,
   // while 7 becomes about 0.72.
   float angle = std::fmod(arc.start + relative * arc.span, full);
   if (angle < 0.0f) {
      angle += full;
   }
   return angle;
}

void Needle::Draw(PainterGL* painter, const geometry::ThickArc2D<float>& arc, const parameter::Parameter* parameter,
                  int index) const
{
   if (m_images.empty()) {
      return;
   }
   const float v = parameter->GetValueSystem(index);
   const float rel = parameter->GetBands().GetRelative(v);
   const parameter::Color colour = parameter->GetBands().GetColorType(v);
   std::size_t image = 1; // yellow
   if (colour == parameter::Color::Red) {
      image = utils::IsBlinkBitSet() ? 2 : 0;
   } else if (colour == parameter::Color::Green) {
      image = 0;
   }
   // A needle created with fewer colours falls back to its first image.
   if (image >= m_images.size()) {
      image = 0;
   }
   painter->PushMatrix();
   // The translation comes first in code but acts last: the image turns about its pivot, then
   // moves to the arc's centre.
   painter->GetMatrix().translate(arc.x, arc.y);
   painter->GetMatrix().rotate(qRadiansToDegrees(GetAngle(arc, rel)), 0.0f, 0.0f, 1.0f);
   painter->AddImage(m_rect, m_images[image]);
   painter->PopMatrix();
}

} // namespace panel::item::param
