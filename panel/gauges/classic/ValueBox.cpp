/*
 * Shows a parameter's value as text in a framed box. PrepareDraw paints the frame once into the
 * face, and Draw adds the text and, for stale data, a cross over it. Draw asks the virtual
 * GetColor for the text colour, which is how the throttle box replaces the band colour by the
 * engine's advice without drawing anything itself.
 */
#include "panel/gauges/classic/ValueBox.h"

#include "foundation/time/MonotonicClock.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"

#include <QPainter>

namespace panel::gauge {

ValueBox::ValueBox(const item::utils::ParIndTit& pit, const QRectF& box, int fontHeight)
   : AbstractGaugeParameterItem(pit), m_box(box), m_fontHeight(fontHeight)
{
}

void ValueBox::PaintBox(QPainter& p, const QRectF& box)
{
   p.setPen(QPen(Qt::darkGray, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
   p.setBrush(QColor(0xc8, 0xc8, 0xc8));
   p.drawRect(box);
}

void ValueBox::PrepareDraw(QPainter& p, PainterGL*) const
{
   PaintBox(p, m_box);
}

QColor ValueBox::GetColor() const
{
   if (m_pit.parameter == nullptr) {
      return Qt::black;
   }
   const parameter::Color c = m_pit.GetColor();
   // Both no band and the green band count as normal and stay black.
   if (c == parameter::Color::None || c == parameter::Color::Green) {
      return Qt::black;
   }
   return Commons::GetColor(c);
}

void ValueBox::Draw(PainterGL* painter) const
{
   // Without a parameter there is nothing to format, so the cross stands in the box alone.
   if (m_pit.parameter == nullptr) {
      painter->AddCross(m_box);
      return;
   }
   painter->SetFont(static_cast<float>(m_fontHeight), GetColor(), 1.1f, Qt::black, -1.0f);
   painter->AddText(m_pit.FormatUser(unit::FormatType{}), m_box.center(), 0.5f, 0.5f);
   // The last text stays readable under the cross when the data is stale.
   if (IsStale(m_pit)) {
      painter->AddCross(m_box);
   }
}

ValueBoxThrottlePos::ValueBoxThrottlePos(const item::utils::ParIndTit& pit, const QRectF& box, int fontHeight,
                                         const vazu::engine::AbstractEngineSource* engine)
   : ValueBox(pit, box, fontHeight), m_engine(engine)
{
}

QColor ValueBoxThrottlePos::GetColor() const
{
   // Either the source or its status may be null; the box then falls back to the band colour.
   const vazu::engine::AbstractEngineStatus* status = m_engine != nullptr ? m_engine->GetEngineStatus() : nullptr;
   if (status == nullptr) {
      return ValueBox::GetColor();
   }
   switch (status->GetStartThrottlePos()) {
   case vazu::engine::StartThrottle::Green: return Commons::GetColor(parameter::Color::Green);
   case vazu::engine::StartThrottle::Yellow: return Commons::GetColor(parameter::Color::Yellow);
   case vazu::engine::StartThrottle::Red:
      // Blinks by one bit of the clock, which changes every 1024 counts: black for 0 to 1023, red
      // for 1024 to 2047. This works only if the box is drawn again while the advice lasts.
      return (common::GetTime() & 0x400u) != 0 ? Commons::GetColor(parameter::Color::Red) : QColor(Qt::black);
   default: return Qt::black;
   }
}

} // namespace panel::gauge
