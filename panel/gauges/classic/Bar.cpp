/*
 * Shows one value as a bar with its text on top. The constructor fixes the bar's segment from the
 * rectangle and direction; PrepareDraw paints the empty trough once into the gauge's background,
 * and Draw adds the coloured bar, the text and, if needed, a cross each frame. Since the segment
 * is computed only once, a changed rectangle needs a new Bar.
 */
#include "panel/gauges/classic/Bar.h"

#include "panel/Commons.h"
#include "panel/PainterGL.h"
#include "panel/gauges/classic/ValueBox.h"

#include <QLinearGradient>
#include <QPainter>

namespace panel::gauge {

namespace {

// Keeps one pixel free on each side so the frame stays visible. A rectangle at (10, 20) of 102 x
// 22 filled from the left starts at (11, 31), runs 100 and has half thickness 10; from the right
// it starts at (111, 31) and runs -100. An unknown type gives a default segment.
geometry::ThickLineSegment2D<float> BarSegment(const QRectF& r, std::uint8_t type)
{
   const auto x = static_cast<float>(r.x());
   const auto y = static_cast<float>(r.y());
   const auto w = static_cast<float>(r.width());
   const auto h = static_cast<float>(r.height());
   switch (type) {
   case Bar::LeftToRight: return {x + 1, y + h / 2, w - 2, 0, (h - 2) / 2};
   case Bar::RightToLeft: return {x + w - 1, y + h / 2, -(w - 2), 0, (h - 2) / 2};
   case Bar::BottomToTop: return {x + w / 2, y + h - 1, 0, -(h - 2), (w - 2) / 2};
   case Bar::TopToBottom: return {x + w / 2, y + 1, 0, h - 2, (w - 2) / 2};
   default: return {};
   }
}

} // namespace

Bar::Bar(const item::utils::ParIndTit& pit, const QRectF& rect, int fontHeight, std::uint8_t type,
         unit::FormatType format)
   : AbstractGaugeParameterItem(pit),
     m_rect(rect),
     m_segment(BarSegment(rect, type)),
     m_fontHeight(fontHeight),
     m_type(type),
     m_format(format)
{
}

void Bar::PrepareDraw(QPainter& p, PainterGL*) const
{
   ValueBox::PaintBox(p, m_rect);
   // The shading runs across the bar's direction, so a horizontal bar is shaded from top to
   // bottom.
   const bool across = m_type == LeftToRight || m_type == RightToLeft;
   QLinearGradient gradient = across ? QLinearGradient(0, m_rect.top(), 0, m_rect.bottom())
                                     : QLinearGradient(m_rect.left(), 0, m_rect.right(), 0);
   gradient.setColorAt(0, Qt::white);
   gradient.setColorAt(0.5, Qt::gray);
   gradient.setColorAt(1, Qt::white);
   p.setPen(QPen(Qt::white, 1.0));
   p.setBrush(gradient);
   p.drawRect(m_rect);
}

std::pair<QColor, QColor> Bar::GetBarTextColors() const
{
   // Draw has already returned when there is no parameter; the test serves direct callers of this
   // public method.
   const parameter::Color c = m_pit.parameter != nullptr ? m_pit.GetColor() : parameter::Color::None;
   return {Commons::GetColor(c), QColor(0x14, 0x14, 0x14)};
}

void Bar::Draw(PainterGL* painter) const
{
   if (m_pit.parameter == nullptr) {
      painter->AddCross(m_rect);
      return;
   }
   const auto [bar, text] = GetBarTextColors();
   Commons::DrawBar(painter, m_segment, 0.0f, m_pit.GetRelativeSystem(), bar);
   painter->SetFont(static_cast<float>(m_fontHeight), text, 1.05f, Qt::black, -1.0f);
   // Translating before rotating makes the text turn about the bar's centre; the other order would
   // swing the centre itself away. Vertical text reads along the bar's growth, while a
   // right-to-left bar keeps upright text.
   painter->PushMatrix();
   const QPointF c = m_rect.center();
   painter->GetMatrix().translate(static_cast<float>(c.x()), static_cast<float>(c.y()));
   if (m_type == BottomToTop) {
      painter->GetMatrix().rotate(270.0f, 0, 0, 1);
   } else if (m_type == TopToBottom) {
      painter->GetMatrix().rotate(90.0f, 0, 0, 1);
   }
   painter->AddText(m_pit.FormatUser(m_format), QPointF(0, 0), 0.5f, 0.5f);
   painter->PopMatrix();
   // Comes after PopMatrix because the cross uses gauge coordinates. A stale value stays readable
   // beneath it, unlike a missing parameter, which shows the cross alone.
   if (IsStale(m_pit)) {
      painter->AddCross(m_rect);
   }
}

} // namespace panel::gauge
