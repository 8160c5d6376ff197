#pragma once

#include "panel/gauges/classic/AbstractGaugeItem.h"

#include <QColor>
#include <QPointF>
#include <QString>

namespace panel::gauge {

// A fixed text painted on the dial; alignment gives the fractions of the
// text's box that land on the position ((0.5, 0.5) centres it).
class Label : public AbstractGaugeItem
{
public:
   Label(const QPointF& position, const QString& text, int fontPixelSize, const QPointF& alignment,
         const QColor& colour);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL*) const override {}

   const QString& GetText() const noexcept { return m_text; }
   const QPointF& GetPosition() const noexcept { return m_position; }

private:
   QPointF m_position;
   QString m_text;
   int m_fontPixelSize;
   QPointF m_alignment;
   QColor m_colour;
};

} // namespace panel::gauge
