/*
 * Shows slip as a ball sliding over a fixed background. PrepareDraw renders both images and sets
 * the ball's rest position and the pixel scale; Draw then only shifts the ball sideways, so it
 * depends on PrepareDraw having run for the current size.
 */
#include "panel/gauges/modern/SideSlip.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace panel::modern {

namespace {

constexpr float SlipTenDegrees = 0.17453294f;

} // namespace

SideSlip::SideSlip(const parameter::ParameterContainer& parameters)
   : AbstractItem(QStringLiteral("modern-side-slip"), QRect()), m_slip(parameters.Find(can::Id::SideSlip))
{
}

void SideSlip::PrepareDraw(PainterGL* painter)
{
   const int w = GetWidth();
   const int h = GetHeight();
   // For 200 x 30 this is a 26-pixel square at (88, 3).
   m_ball = QRect(w / 2 - (h - 1) / 2 + 2, h / 2 - (h - 1) / 2 + 2, h - 4, h - 4);

   QPainter p;
   QImage background = Commons::CreateBackgroundAndPainter(p, QSize(w, h), GetDarkBackColor());
   p.setPen(Qt::NoPen);
   p.setBrush(QColor(Qt::darkGray));
   const double d = 0.18 * h;
   // The outer discs lie 0.4 of the width from the middle, the same share as in m_pixelsPerRadian
   // below; change them together.
   for (const double x : {0.1, 0.3, 0.7, 0.9}) {
      p.drawEllipse(QPointF(x * w, h / 2.0), d / 2, d / 2);
   }
   p.setBrush(Qt::white);
   const int l = (w - 1) / 2 - m_ball.width() / 2;
   p.drawRect(QRect(l - 3, 0, 2, h));
   p.drawRect(QRect(w - l + 1, 0, 2, h));
   // A QPainter serves one device at a time, so it must end here before it starts on the ball
   // image.
   p.end();
   m_backgroundId = painter->GetAtlas().AddImage(background, std::string());

   m_pixelsPerRadian = 0.4f * static_cast<float>(w) / SlipTenDegrees;

   QImage ball = Commons::CreateBackgroundAndPainter(p, m_ball.size(), Qt::transparent);
   QColor outline(Qt::darkGray);
   outline.setAlpha(128);
   p.setPen(QPen(outline, 1));
   p.setBrush(Qt::white);
   p.drawEllipse(QRectF(ball.rect()).adjusted(1, 1, -1, -1));
   p.end();
   m_ballId = painter->GetAtlas().AddImage(ball, std::string());
}

int SideSlip::GetBallOffset(float slip) const
{
   // A width of 200 and a ball of 26 allow 87 pixels either way. std::clamp needs this not to be
   // negative, so the item must be at least as wide as the ball.
   const float limit = static_cast<float>(GetWidth() - m_ball.width()) / 2.0f;
   const float offset = std::isfinite(slip) && !parameter::IsSpecial(slip) ? slip * m_pixelsPerRadian : 0.0f;
   return static_cast<int>(std::clamp(offset, -limit, limit));
}

void SideSlip::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   painter->AddImage(QRectF(0, 0, GetWidth(), GetHeight()), m_backgroundId);
   const float slip = m_slip->GetValueSystem(0);
   painter->AddImage(QRectF(m_ball.translated(GetBallOffset(slip), 0)), m_ballId);
   // A marker value centres the ball, so the cross is what tells it from zero slip.
   if (!m_slip->IsFresh(0) || parameter::IsSpecial(slip)) {
      painter->AddCross(QRectF(0, 0, GetWidth(), GetHeight()));
   }
}

} // namespace panel::modern
