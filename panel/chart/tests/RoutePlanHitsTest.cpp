// What the route plan finds under the finger and how it labels legs and
// times, over screen points as the map gives them.

#include "panel/chart/route/RoutePlanHits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace plan = panel::chart::route::plan;

TEST(RoutePlanHitsTest, MarkerSizeAndRadiusFollowTheItemWidth)
{
   EXPECT_EQ(plan::GetMarkerSize(1024), 32);
   EXPECT_EQ(plan::GetMarkerSize(600), 30);
   EXPECT_EQ(plan::GetMarkerSize(10), 0);
   EXPECT_FLOAT_EQ(plan::GetHitRadius(32), 20.8f);
}

TEST(RoutePlanHitsTest, ATouchGrabsTheNearestWaypointWithinTheRadius)
{
   const std::vector<QPointF> points{{100, 100}, {300, 100}, {112, 100}};
   const float r = plan::GetHitRadius(32); // 20.8
   // 10 pixels from the first, 2 from the third: the nearer one wins.
   EXPECT_EQ(plan::FindWaypointToDrag(points, {110, 100}, r), 2);
   EXPECT_EQ(plan::FindWaypointToDrag(points, {90, 100}, r), 0);
   EXPECT_EQ(plan::FindWaypointToDrag(points, {300, 120}, r), 1);
   EXPECT_EQ(plan::FindWaypointToDrag(points, {300, 121}, r), -1);
   // A tie keeps the earlier point.
   EXPECT_EQ(plan::FindWaypointToDrag(std::vector<QPointF>{{0, 0}, {20, 0}}, {10, 0}, r), 0);
   EXPECT_EQ(plan::FindWaypointToDrag({}, {0, 0}, r), -1);
}

TEST(RoutePlanHitsTest, ATouchSplitsTheMiddleOfTheNearestLeg)
{
   const float r = plan::GetHitRadius(32);
   // A route that turns back 30 px north of itself: legs 0 and 2 run
   // parallel; a touch between them splits the one nearer across.
   const std::vector<QPointF> points{{0, 0}, {400, 0}, {400, 30}, {0, 30}};
   std::optional<plan::LegHit> hit = plan::FindLegToSplit(points, {200, 12}, r);
   ASSERT_TRUE(hit);
   EXPECT_EQ(hit->leg, 0);
   EXPECT_EQ(hit->projection, QPointF(200, 0));
   hit = plan::FindLegToSplit(points, {200, 20}, r);
   ASSERT_TRUE(hit);
   EXPECT_EQ(hit->leg, 2);
   EXPECT_EQ(hit->projection, QPointF(200, 30));
   EXPECT_FALSE(plan::FindLegToSplit(points, {200, -21}, r));
   // Within the first 5 % of a leg (and farther than R from the waypoint):
   // nothing; a touch start there pans the map.
   EXPECT_FALSE(plan::FindLegToSplit(std::vector<QPointF>{{0, 0}, {1000, 0}}, {40, 5}, r));
   // A leg of no length on the screen is never split.
   EXPECT_FALSE(plan::FindLegToSplit(std::vector<QPointF>{{5, 5}, {5, 5}}, {5, 5}, r));
}

TEST(RoutePlanHitsTest, DeleteCandidateAndItsButton)
{
   const std::vector<QPointF> points{{100.4, 100.6}, {200, 100}};
   // Manhattan distance up to the marker size, from the rounded position.
   EXPECT_EQ(plan::FindDeleteCandidate(points, {116, 117}, 32), 0);
   EXPECT_EQ(plan::FindDeleteCandidate(points, {117, 117}, 32), -1);
   EXPECT_EQ(plan::FindDeleteCandidate(points, {200, 132}, 32), 1);
   EXPECT_EQ(plan::FindDeleteCandidate(points, {200, 133}, 32), -1);
   // Drawn over the marker and to its right; taps count on the right half.
   EXPECT_EQ(plan::GetDeleteButtonRect({100, 100}, 32), QRectF(84, 84, 64, 32));
   EXPECT_TRUE(plan::IsOnDeleteButton({100, 100}, {116, 84}, 32));
   EXPECT_TRUE(plan::IsOnDeleteButton({100, 100}, {148, 116}, 32));
   EXPECT_FALSE(plan::IsOnDeleteButton({100, 100}, {115, 100}, 32));
   EXPECT_FALSE(plan::IsOnDeleteButton({100, 100}, {149, 100}, 32));
   EXPECT_FALSE(plan::IsOnDeleteButton({100, 100}, {130, 117}, 32));
}

TEST(RoutePlanHitsTest, LegLabelsReadLeftToRightAndSkipShortLegs)
{
   struct Case
   {
      QPointF a, b;
      std::optional<float> angle;
   };
   for (const Case& c : {
           Case{{0, 0}, {80, 0}, std::nullopt}, // 80 px: no label
           Case{{0, 0}, {89, 0}, std::nullopt},
           Case{{0, 0}, {90, 0}, 0.0f},
           Case{{100, 0}, {0, 0}, 0.0f},     // right to left: turned by 180
           Case{{0, 0}, {100, 100}, 45.0f},  // down the screen
           Case{{100, 100}, {0, 0}, 45.0f},  // up and left
           Case{{0, 100}, {100, 0}, -45.0f}, // up and right
           Case{{0, 0}, {0, 100}, 90.0f},
        }) {
      const std::optional<float> angle = plan::GetLegLabelAngle(c.a, c.b);
      ASSERT_EQ(angle.has_value(), c.angle.has_value()) << c.b.x();
      if (angle) {
         EXPECT_NEAR(*angle, *c.angle, 1e-4) << c.a.x() << "," << c.a.y() << " -> " << c.b.x() << "," << c.b.y();
      }
   }
}

TEST(RoutePlanHitsTest, DraggingIntoTheEdgeBandScrollsTowardsIt)
{
   const QSize item(800, 600);
   EXPECT_FALSE(plan::GetEdgeScroll({400, 300}, item, 0.01f));
   EXPECT_FALSE(plan::GetEdgeScroll({50, 50}, item, 0.01f));
   // Right edge: east by 1 % of the camera height.
   std::optional<geometry::Vector2D<float>> step = plan::GetEdgeScroll({780, 300}, item, 0.01f);
   ASSERT_TRUE(step);
   EXPECT_FLOAT_EQ(step->x, 1e-4f);
   EXPECT_FLOAT_EQ(step->y, 0);
   // Top edge: north.
   step = plan::GetEdgeScroll({400, 10}, item, 0.02f);
   ASSERT_TRUE(step);
   EXPECT_FLOAT_EQ(step->x, 0);
   EXPECT_FLOAT_EQ(step->y, 2e-4f);
}

} // namespace
