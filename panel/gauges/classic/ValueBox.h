#pragma once

#include "panel/gauges/classic/AbstractGaugeItem.h"

#include <QColor>
#include <QRectF>

namespace vazu::engine {
class AbstractEngineSource;
}

namespace panel::gauge {

// A framed value on the dial: black text on grey, or the band's colour when
// the value is outside the normal (green) band.
class ValueBox : public AbstractGaugeParameterItem
{
public:
   ValueBox(const item::utils::ParIndTit& pit, const QRectF& box, int fontHeight);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;
   virtual QColor GetColor() const;

   // The grey box with its dark frame (bars are framed the same way).
   static void PaintBox(QPainter& p, const QRectF& box);
   const QRectF& GetBox() const noexcept { return m_box; }

protected:
   QRectF m_box;
   int m_fontHeight;
};

// The throttle position box, coloured by the engine's start-throttle advice.
class ValueBoxThrottlePos : public ValueBox
{
public:
   ValueBoxThrottlePos(const item::utils::ParIndTit& pit, const QRectF& box, int fontHeight,
                       const vazu::engine::AbstractEngineSource* engine);

   QColor GetColor() const override;

private:
   const vazu::engine::AbstractEngineSource* m_engine; // not owned; may be null
};

} // namespace panel::gauge
