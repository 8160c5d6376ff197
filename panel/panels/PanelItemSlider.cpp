/*
 * Runs a drag test: a square handle follows the finger along the longer side of the item, from a
 * start zone to a target zone. The constructor derives the three squares from the geometry, OnPan
 * moves the handle or sends it home, and Draw shows the result by asking IsInTarget. The handle's
 * rectangle is the whole state of the drag, so a new touch resets it through ToStart. PrepareDraw
 * must run before Draw, which uses the pen it makes.
 */
#include "panel/panels/PanelItemSlider.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QPointF>

#include <algorithm>
#include <array>

namespace panel {

namespace {

QPoint Centre(const QRect& r)
{
   return {(r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2};
}

void Outline(PainterGL* painter, const QRect& r, int pen, float width)
{
   const std::array<QPointF, 5> points{QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
                                       QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom()),
                                       QPointF(r.left(), r.top())};
   painter->AddPolyline(points, pen, width, false, 0);
}

} // namespace

PanelItemSlider::PanelItemSlider(const QRect& geometry) : AbstractItem(QStringLiteral("Slide"), geometry)
{
   const int w = geometry.width();
   const int h = geometry.height();
   // The zones are squares on the shorter side. At 300 x 60, g is 60: the start zone spans x 3 to
   // 56, the target 243 to 296, and the handle 6 to 53, leaving 3 pixels of play on each side.
   const int g = std::min(w, h);
   m_start = QRect(QPoint(3, 3), QPoint(g - 4, g - 4));
   m_target = QRect(QPoint(w - g + 3, h - g + 3), QPoint(w - 4, h - 4));
   m_handle = QRect(QPoint(6, 6), QPoint(g - 7, g - 7));
}

void PanelItemSlider::PrepareDraw(PainterGL* painter)
{
   m_pen = painter->GetAtlas().AddImage(16, {{0.0f, QColor(Qt::yellow)}}, "SliderPen");
}

void PanelItemSlider::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   Outline(painter, GetLocalRect(), m_pen, 3);
   Outline(painter, m_handle, m_pen, 4);
   if (IsInTarget()) {
      painter->SetFont(18, QColor(Qt::white), 1.1f, QColor(Qt::black), 0.3f);
      painter->AddText("OK", QRectF(m_target), 0.5f, 0.5f);
      painter->AddArea(QRectF(m_handle), 0xFF28A028u);
   } else {
      painter->AddArea(QRectF(m_handle), 0xFF0A6482u); // #82640a: red in the lowest byte
   }
}

bool PanelItemSlider::OnTouch(const QPoint&)
{
   return true;
}

bool PanelItemSlider::OnTouchStart(const QPoint&)
{
   ToStart();
   return true;
}

void PanelItemSlider::ToStart()
{
   m_handle.translate(Centre(m_start) - Centre(m_handle));
}

bool PanelItemSlider::OnPan(const QPoint& start, const QPoint& now)
{
   // A pan that began outside the start zone is consumed without moving the handle.
   if (!m_start.contains(start)) {
      return true;
   }
   if (!GetLocalRect().contains(now)) {
      ToStart();
      return true;
   }
   const bool horizontal = IsHorizontal();
   const QPoint centre = Centre(m_handle);
   const QPoint target = Centre(m_target);
   const int finger = horizontal ? now.x() : now.y();
   // Overshooting is harmless: past the target's centre the handle stops there, within the target.
   const int wanted = std::clamp(finger, 0, horizontal ? target.x() : target.y());
   const int d = wanted - (horizontal ? centre.x() : centre.y());
   // Too fast, or back: the drag starts again.
   if (d > Commons::GetPixel(15) || d < -1) {
      ToStart();
      return true;
   }
   const QPoint home = Centre(m_start);
   const QPoint to = horizontal ? QPoint(wanted, home.y()) : QPoint(home.x(), wanted);
   m_handle.translate(to - centre);
   return true;
}

} // namespace panel
