#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "foundation/units/Unit.h"
#include "panel/gauges/classic/AbstractGaugeItem.h"

#include <QColor>
#include <QRectF>

#include <cstdint>
#include <utility>

namespace panel::gauge {

// A bar that grows in one direction by the value's place on its band scale,
// in the band's colour, with the value written over it.
class Bar : public AbstractGaugeParameterItem
{
public:
   enum Type : std::uint8_t
   {
      LeftToRight = 0,
      RightToLeft = 1,
      BottomToTop = 2,
      TopToBottom = 3,
   };

   Bar(const item::utils::ParIndTit& pit, const QRectF& rect, int fontHeight, std::uint8_t type,
       unit::FormatType format);

   void PrepareDraw(QPainter& p, PainterGL* painter) const override;
   void Draw(PainterGL* painter) const override;
   // The bar colour and the text colour.
   std::pair<QColor, QColor> GetBarTextColors() const;

   const QRectF& GetRect() const noexcept { return m_rect; }
   const geometry::ThickLineSegment2D<float>& GetSegment() const noexcept { return m_segment; }

private:
   QRectF m_rect;
   geometry::ThickLineSegment2D<float> m_segment;
   int m_fontHeight;
   std::uint8_t m_type;
   unit::FormatType m_format;
};

} // namespace panel::gauge
