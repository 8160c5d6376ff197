#pragma once

#include "panel/AbstractItem.h"

#include <QImage>
#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The compass rose around the aircraft's point of the map, north of the
// display's azimuth reference, with the desired-track bug on its ring. A
// long touch on the ring sets the azimuth bug there.
class Compass : public AbstractItem
{
public:
   explicit Compass(const PanelItemMap& map);

   void Draw(PainterGL* painter) override;
   bool OnLongTouch(const QPoint& p) override;
   bool IsVisible() const override;
   void Initialize(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   // The two halves of the bug for a rose of radius r, its tip on the ring.
   void CreateBug(float r);
   // The upper-left quarter of the rose, centred on its bottom-right corner.
   static QImage CreateQuadrant(float r);

   float GetRadius() const noexcept { return m_radius; }
   QPointF GetCentre() const noexcept { return {m_cx, m_cy}; }
   const QPolygonF& GetBugLeft() const noexcept { return m_bugLeft; }
   const QPolygonF& GetBugRight() const noexcept { return m_bugRight; }

private:
   const PanelItemMap& m_map;
   float m_radius = 0;
   QPolygonF m_bugLeft;
   QPolygonF m_bugRight;
   std::vector<unsigned int> m_bugLeftIndices;
   std::vector<unsigned int> m_bugRightIndices;
   int m_quadrant = -1;
   double m_cx = 0;
   double m_cy = 0;
};

} // namespace panel::chart::items
