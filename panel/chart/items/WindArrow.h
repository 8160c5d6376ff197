#pragma once

#include "panel/AbstractItem.h"
#include "panel/ChartSources.h"

#include <QRectF>
#include <QSize>

namespace parameter {
class Parameter;
}
namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// A box with the wind: an arrow pointing where the wind blows to, turned to
// the display's orientation (the map's direction, or the track without a
// map), the direction as an azimuth and the speed. Hidden at light wind.
class WindArrow : public AbstractItem
{
public:
   static constexpr float PreferredAspectRatio = 1.3f;

   WindArrow(const ChartSources& model, const PanelItemMap* map);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool IsVisible() const override;
   void PrepareDraw(PainterGL* painter) override;

   // Renders the arrow, pointing right, into the painter's atlas.
   void PrepareArrow(PainterGL* painter, QSize size, int shaft);

   // The arrow's turn on the screen (radians, clockwise from pointing right).
   float GetArrowRotation() const;
   QPointF GetArrowCentre() const noexcept { return {m_cx, m_cy}; }

private:
   ChartSources m_model;
   const PanelItemMap* m_map;
   const parameter::Parameter* m_direction;
   const parameter::Parameter* m_speed;
   const parameter::Parameter* m_track;
   double m_cx = 0;
   double m_cy = 0;
   QRectF m_arrowRect;
   QRectF m_directionRect;
   QRectF m_speedRect;
   int m_arrow = -1;
};

} // namespace panel::chart::items
