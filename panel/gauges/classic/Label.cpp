/*
 * Paints one fixed text into the background while the gauge is being prepared; nothing is drawn
 * per frame, so a different text needs a new Label and another preparation.
 */
#include "panel/gauges/classic/Label.h"

#include "panel/Commons.h"

#include <QPainter>

namespace panel::gauge {

Label::Label(const QPointF& position, const QString& text, int fontPixelSize, const QPointF& alignment,
             const QColor& colour)
   : m_position(position), m_text(text), m_fontPixelSize(fontPixelSize), m_alignment(alignment), m_colour(colour)
{
}

void Label::PrepareDraw(QPainter& p, PainterGL*) const
{
   p.setPen(m_colour);
   p.setFont(Commons::GetFontPixel(m_fontPixelSize));
   Commons::DrawText(p, m_position, m_text, m_alignment);
}

} // namespace panel::gauge
