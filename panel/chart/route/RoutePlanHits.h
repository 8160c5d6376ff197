#pragma once

#include "foundation/geometry/Vector2D.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>
#include <span>

// What the route plan finds under the finger and how it labels the route,
// over the screen points of the waypoints (item pixels). No map and no GL:
// the route plan feeds them the points of the frame it drew.
namespace panel::chart::route::plan {

// The waypoint marker's side for an item of that width: 5 % of it, at
// most 32 pixels.
int GetMarkerSize(int itemWidth) noexcept;
// The grab radius around a waypoint or a leg.
float GetHitRadius(int markerSize) noexcept;

// The waypoint grabbed by a touch start: the nearest closer than the
// radius (the earlier one on a tie); -1 for none.
int FindWaypointToDrag(std::span<const QPointF> points, const QPointF& touch, float radius) noexcept;

struct LegHit
{
   int leg = -1;       // from waypoint leg to leg + 1
   QPointF projection; // the foot of the touch on the leg
};
// The leg a touch start splits: closer than the radius across it and
// within its middle 90 % along it; of several the one nearest across (the
// first on a tie).
std::optional<LegHit> FindLegToSplit(std::span<const QPointF> points, const QPointF& touch, float radius) noexcept;

// The waypoint a tap offers for deletion: the first whose rounded position
// lies within the Manhattan distance of the marker size; -1 for none.
int FindDeleteCandidate(std::span<const QPointF> points, const QPoint& tap, int markerSize) noexcept;
// The delete button drawn over the marker and to its right (2:1).
QRectF GetDeleteButtonRect(const QPointF& point, int markerSize) noexcept;
// Its right half, where a tap deletes (edges inclusive).
bool IsOnDeleteButton(const QPointF& point, const QPoint& tap, int markerSize) noexcept;

// The angle (degrees) a leg's distance label is turned by, so that it never
// reads upside down; none for a leg shorter than 90 pixels.
std::optional<float> GetLegLabelAngle(const QPointF& a, const QPointF& b) noexcept;

// The step (longitude, latitude in radians) the map moves by while a drag
// is in the 50-pixel band along the item's edges; none inside it.
std::optional<geometry::Vector2D<float>> GetEdgeScroll(const QPoint& point, const QSize& item,
                                                       float cameraHeight) noexcept;

} // namespace panel::chart::route::plan
