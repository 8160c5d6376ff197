/*
 * Draws one heading-rate value as a horizontal bar that grows left or right from the centre of the
 * item. GetOffset turns rates into pixels for the bar and the fixed marks alike, so both share one
 * scale. Draw paints the bar first, then the centre line and marks over it, and last the cross.
 */
#include "panel/gauges/modern/TurnRate.h"

#include "panel/PainterGL.h"
#include "panel/gauges/modern/ModernCommon.h"
#include "state/parameter/Parameter.h"
#include "state/parameter/ParameterContainer.h"

#include <cmath>

namespace panel::modern {

namespace {

constexpr float TurnThirtyDegrees = 0.5235988f;    // rad/s
constexpr float TurnMarks[] = {3.0f, 6.0f, 12.0f}; // degrees a second

} // namespace

TurnRate::TurnRate(const parameter::ParameterContainer& parameters)
   : AbstractItem(QStringLiteral("turn-rate"), QRect()), m_rate(parameters.Find(can::Id::HeadingRate))
{
}

int TurnRate::GetOffset(float rate) const
{
   // Markers and non-finite rates give 0, an empty bar; casting a NaN to int would be undefined.
   if (!std::isfinite(rate) || parameter::IsSpecial(rate)) {
      return 0;
   }
   const float k = static_cast<float>(GetWidth()) / TurnThirtyDegrees;
   return static_cast<int>(std::floor(rate * k + 0.5f));
}

void TurnRate::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const int w = GetWidth();
   const int h = GetHeight();
   const int cx = w / 2;
   const float rate = m_rate->GetValueSystem(0);
   const int e = GetOffset(rate);
   painter->AddArea(QRectF(e >= 0 ? cx : cx + e, h / 4, std::abs(e), h / 2), Pack(QColor(Qt::cyan)));
   painter->AddArea(QRectF(cx - 1, 0, 2, h), Pack(QColor(Qt::white)));
   const unsigned mark = Pack(QColor(30, 30, 30));
   for (const float p : TurnMarks) {
      // At a width of 200 the marks fall 20, 40 and 80 pixels from the centre.
      const int m = GetOffset(p * static_cast<float>(M_PI) / 180.0f);
      painter->AddArea(QRectF(cx + m - 1, 0, 2, h), mark);
      painter->AddArea(QRectF(cx - m - 1, 0, 2, h), mark);
   }
   // A stale or marker rate is no rate: the bar under a cross.
   if (!m_rate->IsFresh(0) || parameter::IsSpecial(rate)) {
      painter->AddCross(QRectF(0, 0, w, h));
   }
}

} // namespace panel::modern
