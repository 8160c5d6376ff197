#pragma once

#include "foundation/geometry/ThickShape2D.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <initializer_list>
#include <vector>

namespace parameter {
class Parameter;
}

namespace panel {
class PainterGL;
}

namespace panel::item::param {

// The rotating pointer of the arc gauges: one image per colour in the
// painter's atlas, drawn rotated about the pivot onto an arc. The outline is
// given in unit coordinates, x from the pivot (0) to the tip (1), y across.
class Needle
{
public:
   // One image per colour, in the colours' order.
   void CreateOnAtlas(PainterGL* painter, const QPointF* outline, int count, int length, int width,
                      std::initializer_list<QColor> colours);
   // White, yellow and red.
   void CreateOnAtlas(PainterGL* painter, const QPointF* outline, int count, int length, int width);

   // The needle of one value of the parameter on the arc: white in a green
   // band, red and white blinking in a red band, yellow otherwise.
   void Draw(PainterGL* painter, const geometry::ThickArc2D<float>& arc, const parameter::Parameter* parameter,
             int index) const;
   // The angle (radians, clockwise on the screen, in [0, 2 pi)) of a relative
   // position on the arc.
   static float GetAngle(const geometry::ThickArc2D<float>& arc, float relative);

   const std::vector<int>& GetImages() const noexcept { return m_images; }
   const QRectF& GetImageRect() const noexcept { return m_rect; }

private:
   std::vector<int> m_images;
   QRectF m_rect;
};

} // namespace panel::item::param
