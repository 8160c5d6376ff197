#pragma once

#include "panel/AbstractItem.h"

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace panel::chart {
class PanelItemMap;
}

namespace panel::chart::route {

class ViewRoute;

// The edited route over the route editor's map, edited with the finger:
// drag a waypoint (it snaps to the database), pull a new one out of a leg,
// tap a waypoint for its delete button, tap the map to append. Legs carry
// their length, waypoints the elapsed time from the departure at the
// cruising speed. GUI thread only.
class RoutePlan : public AbstractItem
{
public:
   static constexpr int DeleteShowMs = 3000;
   // Closer waypoints merge while dragging.
   static constexpr float MergeDistance = 1000.0f; // m

   RoutePlan(chart::PanelItemMap* map, ViewRoute& view);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnLongTouch(const QPoint& p) override;
   bool OnPinch(const QPoint& p, float scale) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   void PrepareDraw(PainterGL* painter) override;

   // The map pixels of the waypoints in the last frame drawn.
   const std::vector<QPointF>& GetScreenPoints() const noexcept { return m_screenPoints; }
   int GetDraggedIndex() const noexcept { return m_dragged; }
   int GetDeleteCandidate() const noexcept { return m_deleteCandidate; }
   int GetMarkerSize() const noexcept { return m_markerSize; }

   // {bearing, distance (m), time (s)} of every leg at the cruising speed.
   std::vector<std::tuple<float, float, float>> GetLegs() const;
   // The cruising speed of the aircraft settings, at least the minimum.
   float GetSpeed() const;
   // The elapsed time from the departure at each waypoint after it.
   std::vector<std::string> GetElapsedTexts(const std::vector<std::tuple<float, float, float>>& legs) const;
   // Recomputes the screen points from the map (Draw does it every frame).
   void UpdateScreenPoints();

private:
   bool HandleTouchStartMoveWptOrSplitLeg(const QPoint& p);
   void DrawRoute(PainterGL* painter);
   void DrawPaths(PainterGL* painter);
   void DrawPath(PainterGL* painter, const std::vector<QPointF>& polyline, int pen, float width);
   void DrawLegDistances(PainterGL* painter, const std::vector<std::tuple<float, float, float>>& legs);
   void DrawEET(PainterGL* painter, const std::vector<std::tuple<float, float, float>>& legs);
   void DrawDeleteWpt(PainterGL* painter);
   // Appends the waypoint the pilot picks around the tap; false when none.
   bool AppendFromSearch(const QPoint& p);

   chart::PanelItemMap* m_map;
   ViewRoute& m_view;
   std::vector<QPointF> m_screenPoints;
   int m_penInView = -1;
   int m_penOutOfView = -1;
   int m_marker = -1;
   int m_dot = -1;
   int m_delete = -1;
   int m_markerSize = 25;
   int m_dotSize = 18;
   int m_dragged = -1;
   int m_deleteCandidate = -1;
   std::uint32_t m_deleteDeadline;
};

} // namespace panel::chart::route
