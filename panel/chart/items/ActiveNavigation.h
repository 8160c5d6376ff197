#pragma once

#include "panel/AbstractItem.h"
#include "panel/Commons.h"
#include "panel/chart/items/NavigationLines.h"

#include <QPoint>
#include <QPointF>

namespace tarvo {
class Model;
}

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::items {

// The active route or direct-to line on the map, with the estimated times
// of arrival at its waypoints. A chart item: it leaves every touch to the
// map.
class ActiveNavigation : public AbstractItem
{
public:
   // Great-circle lines are sampled every 360 km of arc.
   static constexpr float ArcStep = 0.056506041f;

   // The map's model feeds the lines; without one nothing is drawn.
   explicit ActiveNavigation(const PanelItemMap& map);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   void PrepareDraw(PainterGL* painter) override;

   void DrawDirectTo(PainterGL* painter);
   void DrawRoute(PainterGL* painter);
   // A box ending 5 px left of and 3 px above the point with the clock time
   // of arrival in it.
   void DrawTimeLabel(PainterGL* painter, const QPointF& p, float seconds, Color text, Color background);

   int GetPenId(NavigationLines::Pen pen) const noexcept;

private:
   void DrawLines(PainterGL* painter, const NavigationLines& lines);

   const PanelItemMap& m_map;
   int m_activePen = -1;
   int m_aheadPen = -1;
   int m_inactivePen = -1;
};

} // namespace panel::chart::items
