/*
 * Shows a flap position by turning a pre-painted profile over a pre-painted scale. PrepareDraw
 * reads the flap stops, derives the geometry from the item's height and stores both images in the
 * atlas; Draw then only sets a rotation from the current value. Scale, profile and hinge share the
 * unit m_s, so a change to one proportion must be made in all of them.
 */
#include "panel/items/extras/Flap.h"

#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "state/parameter/Parameter.h"

#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <cmath>
#include <numbers>

namespace panel::item {

Flap::Flap(bool light, const parameter::Parameter& flap, const AbstractFlightSource* flight)
   : AbstractItem(QStringLiteral("flap"), QRect()), m_flap(&flap), m_flight(flight), m_light(light)
{
   SetAspectRatio(1.3f);
   SetMinimumSize(80, 50);
}

bool Flap::IsStale() const
{
   return common::GetMonotonicMs() - m_flap->GetTimeStamp(0) > StaleMs;
}

bool Flap::IsVisible() const
{
   // A latch: after the first fresh value the age no longer matters here. It is set from a const
   // method, which is why m_seen is mutable.
   if (!m_seen && !IsStale()) {
      m_seen = true;
   }
   return m_seen;
}

void Flap::Arrange()
{
   // At a height of 100 the unit is 13.5, the hinge lies at (18.5, 18.5) and the profile is 94.5
   // by 27. The profile's rectangle is relative to the hinge, so that a rotation about the origin
   // turns it about the hinge.
   m_s = 0.135f * static_cast<float>(GetHeight());
   m_hinge = QPointF(m_s + 5.0f, m_s + 5.0f);
   m_profile = QRectF(-m_s, -m_s, 7.0f * m_s, 2.0f * m_s);
}

QImage Flap::CreateBackground(float s) const
{
   QPainter p;
   QImage image = Commons::CreateBackgroundAndPainter(p, GetSize(), Qt::transparent);
   // The same point as m_hinge, so the arc is centred where the profile turns.
   p.translate(s + 5.0f, s + 5.0f);
   const int e = static_cast<int>(6.0f * s);
   const QRect sector(-e, -e, 2 * e, 2 * e);
   constexpr int Span = -672; // 42 degrees clockwise, in sixteenths
   p.setPen(Qt::NoPen);
   p.setBrush(m_light ? QColor(Qt::gray) : QColor(0x28, 0x28, 0x28));
   if (m_stops.empty()) {
      p.drawPie(sector, 0, Span);
   }
   Commons::UseFont(p, FontSize::Small, Qt::yellow, true);
   p.setBrush(Qt::NoBrush);
   p.drawArc(sector, 0, Span);
   const int h = p.fontMetrics().height();
   for (std::size_t i = 0; i < m_stops.size(); ++i) {
      // A stop is a fraction of the full travel: 0.5 lies at 21 degrees.
      const qreal degrees = m_stops[i] * FullDegrees;
      p.save();
      p.rotate(degrees);
      p.drawLine(e, 0, e + 4, 0);
      p.translate(e + 8, 0);
      // Turning back by the same angle keeps the number upright at its place on the arc.
      p.rotate(-degrees);
      p.drawText(0, h / 3, QString::number(i));
      p.restore();
   }
   p.end();
   return image;
}

QImage Flap::CreateFlap(float s) const
{
   QImage image(std::max(1, qRound(7.0f * s)), std::max(1, qRound(2.0f * s)), QImage::Format_RGBA8888);
   image.fill(Qt::transparent);
   QPolygonF outline;
   // From the top of the hinge circle to the tip at 6 s; the loop then adds 13 points, 15 degrees
   // apart, from the circle's bottom round its left side back to the top.
   outline << QPointF(0, -s) << QPointF(6.0f * s, 0);
   float theta = 0.0f;
   for (int k = 0; k <= 12; ++k) {
      outline << QPointF(-std::sin(theta) * s, std::cos(theta) * s);
      theta += std::numbers::pi_v<float> / 12.0f;
   }
   QPainter p(&image);
   p.setBrush(m_light ? Qt::white : Qt::darkGray);
   p.setPen(Qt::darkGray);
   // Puts the hinge at (s, s) in the image, matching the -s offsets of m_profile.
   p.translate(s, s);
   p.setRenderHint(QPainter::Antialiasing);
   p.drawConvexPolygon(outline);
   p.end();
   return image;
}

void Flap::PrepareDraw(PainterGL* painter)
{
   // The stops and the unit must be set before the images are painted, as CreateBackground reads
   // the stops and both images take the unit.
   m_stops = m_flight != nullptr ? m_flight->GetFlapStops() : std::vector<float>();
   Arrange();
   m_scale = painter->GetAtlas().AddImage(CreateBackground(m_s), std::string());
   m_profileImage = painter->GetAtlas().AddImage(CreateFlap(m_s), std::string());
}

void Flap::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_scale);
   // The matrix is restored before the cross, which therefore stays upright over the whole item.
   painter->PushMatrix();
   painter->GetMatrix().translate(static_cast<float>(m_hinge.x()), static_cast<float>(m_hinge.y()));
   painter->GetMatrix().rotate(m_flap->GetValueSystem(0) * FullDegrees, 0.0f, 0.0f, 1.0f);
   painter->AddImage(m_profile, m_profileImage);
   painter->PopMatrix();
   if (IsStale()) {
      painter->AddCross(QRectF(5, 5, GetWidth() - 10, GetHeight() - 10));
   }
}

} // namespace panel::item
