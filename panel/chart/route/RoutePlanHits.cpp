/*
 * Holds the geometry behind the route editor's touches and labels, as functions without state that
 * work on item pixels. The marker size derived from the item width sets the scale for the hit
 * radius and the delete button, so callers must pass the same size for drawing and testing.
 * Indices returned refer to the points passed in, with -1 or an empty optional for no hit.
 */
#include "panel/chart/route/RoutePlanHits.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <limits>

namespace panel::chart::route::plan {

namespace {

float PlanDistance(const QPointF& a, const QPointF& b) noexcept
{
   return static_cast<float>(std::hypot(a.x() - b.x(), a.y() - b.y()));
}

} // namespace

int GetMarkerSize(int itemWidth) noexcept
{
   // A twentieth of the width, at most 32: an item 400 pixels wide gets 20, and from 640 on it
   // stays 32.
   return std::min(32, static_cast<int>(itemWidth * 0.05));
}

float GetHitRadius(int markerSize) noexcept
{
   return static_cast<float>(markerSize) * 0.65f;
}

int FindWaypointToDrag(std::span<const QPointF> points, const QPointF& touch, float radius) noexcept
{
   if (points.empty()) {
      return -1;
   }
   // Point 0 is taken without a test and rejected at the end if it is too far. With a radius of
   // 13, distances of 15 and 12 give index 1, while 15 and 14 give -1.
   int candidate = 0;
   float best = PlanDistance(points[0], touch);
   for (std::size_t i = 1; i < points.size(); ++i) {
      const float d = PlanDistance(points[i], touch);
      if (d < radius && d < best) {
         candidate = static_cast<int>(i);
         best = d;
      }
   }
   return best < radius ? candidate : -1;
}

std::optional<LegHit> FindLegToSplit(std::span<const QPointF> points, const QPointF& touch, float radius) noexcept
{
   std::optional<LegHit> hit;
   float best = std::numeric_limits<float>::max();
   for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const QPointF d = points[i + 1] - points[i];
      const double length = std::hypot(d.x(), d.y());
      // Two waypoints on the same pixel have no direction, and the divisions below would be by
      // zero.
      if (!(length > 0)) {
         continue;
      }
      const QPointF t = touch - points[i];
      // Projects the touch onto the leg: from (0, 0) to (100, 0) a touch at (30, 4) has along 30
      // and cross 4, and the hit is at (30, 0). The outer 5% at either end do not count, which
      // leaves them to the waypoints.
      const double along = (t.x() * d.x() + t.y() * d.y()) / length;
      const double cross = std::abs(t.x() * d.y() - t.y() * d.x()) / length;
      if (cross < radius && along > 0.05 * length && along < 0.95 * length && cross < best) {
         best = static_cast<float>(cross);
         hit = LegHit{static_cast<int>(i), points[i] + d * (along / length)};
      }
   }
   return hit;
}

int FindDeleteCandidate(std::span<const QPointF> points, const QPoint& tap, int markerSize) noexcept
{
   for (std::size_t i = 0; i < points.size(); ++i) {
      const QPoint p = points[i].toPoint();
      // The sum of both offsets is compared, and the first match in route order wins, not the
      // nearest. With a marker of 20, offsets of 12 and 8 hit, 15 and 10 miss.
      if (std::abs(p.x() - tap.x()) + std::abs(p.y() - tap.y()) <= markerSize) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

QRectF GetDeleteButtonRect(const QPointF& point, int markerSize) noexcept
{
   const int half = markerSize / 2;
   // Twice as wide as the marker: the left half covers the marker, the right half is the part that
   // IsOnDeleteButton accepts. For a marker of 20 at (100, 100) the picture spans x 90 to 130, and
   // taps count from 110 to 130.
   return {point.x() - half, point.y() - half, 2.0 * markerSize, static_cast<double>(markerSize)};
}

bool IsOnDeleteButton(const QPointF& point, const QPoint& tap, int markerSize) noexcept
{
   const QPoint p = point.toPoint();
   const int half = markerSize / 2;
   const int left = p.x() + half;
   const int top = p.y() - half;
   return tap.x() >= left && tap.x() <= left + markerSize && tap.y() >= top && tap.y() <= top + markerSize;
}

std::optional<float> GetLegLabelAngle(const QPointF& a, const QPointF& b) noexcept
{
   const double dx = b.x() - a.x();
   const double dy = b.y() - a.y();
   // Compares squares, so legs under 90 pixels get no label.
   if (dx * dx + dy * dy < 8100) {
      return std::nullopt;
   }
   double angle = std::atan2(dy, dx) * 180.0 / M_PI;
   // Turns the text by half a circle where it would stand upside down: a leg going left at 174
   // degrees is labelled at -6.
   if (angle < -90) {
      angle += 180;
   } else if (angle > 90) {
      angle -= 180;
   }
   return static_cast<float>(angle);
}

std::optional<geometry::Vector2D<float>> GetEdgeScroll(const QPoint& point, const QSize& item,
                                                       float cameraHeight) noexcept
{
   constexpr int Band = 50;
   const QRect inner(Band, Band, item.width() - 2 * Band, item.height() - 2 * Band);
   if (inner.contains(point)) {
      return std::nullopt;
   }
   const float dx = static_cast<float>(point.x() - item.width() / 2);
   const float dy = static_cast<float>(item.height() / 2 - point.y());
   const float d = std::hypot(dx, dy);
   // In an item of 100 by 100 pixels the bands leave no inner area, so even the centre gets here;
   // it has no direction and would divide by zero.
   if (!(d > 0)) {
      return std::nullopt;
   }
   // The step is 1% of the camera height whatever the distance from the centre. At a height of
   // 10000, a finger at the middle of the right edge gives (100, 0). The y axis was flipped above,
   // so a finger near the top gives a positive y.
   const float step = cameraHeight * 0.01f / d;
   return geometry::Vector2D<float>(dx * step, dy * step);
}

} // namespace panel::chart::route::plan
