// The edited route's window: its clamps and the split of the route at it.

#include "panel/chart/route/ViewRoute.h"

#include "mapdata/geo/FlatEarth.h"

#include <gtest/gtest.h>

namespace {

namespace re = panel::chart::route;

constexpr float ViewDeg = map::DegToRad;

// Three waypoints along the equator, 0, 0.5 and 1.5 degrees east (about
// 55.6 and 111.2 km legs).
vazu::navigation::Route MakeViewRoute()
{
   return vazu::navigation::Route(
      "TEST", {{"A", {0, 0, 500}}, {"B", {0.5f * ViewDeg, 0, 600}}, {"C", {1.5f * ViewDeg, 0, 700}}});
}

TEST(ViewTest, CenterSpanAndMoveClamp)
{
   struct Case
   {
      float center, span, start, resultSpan;
   };
   for (const Case& c : {Case{0.5f, 0.01f, 0.475f, 0.05f}, Case{0.99f, 0.2f, 0.8f, 0.2f}, Case{0.3f, 2, 0, 1}}) {
      re::View v;
      v.SetCenterSpan(c.center, c.span);
      EXPECT_FLOAT_EQ(v.start, c.start) << c.center;
      EXPECT_FLOAT_EQ(v.span, c.resultSpan) << c.center;
   }
   re::View v{0.5f, 0.4f};
   v.Move(-0.05f);
   EXPECT_FLOAT_EQ(v.start, 0.45f);
   v.Move(-1);
   EXPECT_EQ(v.start, 0.0f);
   v.Move(5);
   EXPECT_FLOAT_EQ(v.start, 0.6f);

   re::ViewRoute route(800);
   route.SetView({0.2f, 0.4f});
   route.SetViewSpanCentered(0.35f);
   EXPECT_FLOAT_EQ(route.GetView().start, 0.225f);
   EXPECT_FLOAT_EQ(route.GetView().span, 0.35f);
}

TEST(ViewRouteTest, SplitAtTheWindow)
{
   re::ViewRoute route(800);
   EXPECT_TRUE(route.SplitPathAtView().inside.empty());
   route.SetRoute(MakeViewRoute());
   route.SetRoute(route.GetRoute()); // itself: nothing changes
   ASSERT_EQ(route.GetRoute().waypoints.size(), 3u);
   const float total = route.GetMapping().GetTotalLength();
   ASSERT_NEAR(total, 166800, 300);

   // The whole route: all inside.
   re::ViewRoute::Split whole = route.SplitPathAtView();
   EXPECT_TRUE(whole.before.empty());
   EXPECT_TRUE(whole.after.empty());
   EXPECT_EQ(whole.inside, route.GetRoutePath());

   // A window in the second leg: before holds A, B and the start.
   route.SetView({0.5f, 0.25f});
   const re::ViewRoute::Split middle = route.SplitPathAtView();
   ASSERT_EQ(middle.before.size(), 3u);
   EXPECT_NEAR(map::GetDistanceFlat(middle.before[2], route.GetRoutePath()[0]), total * 0.5f, 30);
   ASSERT_EQ(middle.inside.size(), 2u);
   EXPECT_EQ(middle.inside.front(), middle.before.back());
   ASSERT_EQ(middle.after.size(), 2u);
   EXPECT_EQ(middle.inside.back(), middle.after.front());
   EXPECT_EQ(middle.after.back(), route.GetRoutePath()[2]);
   EXPECT_EQ(route.GetViewStartCoordinate().second, 1u);
   EXPECT_EQ(route.GetViewPath(), middle.inside);

   // Starting 50 m after the departure and ending 50 m before the
   // destination counts as the whole route.
   route.SetView({50 / total, 1 - 100 / total});
   const re::ViewRoute::Split near = route.SplitPathAtView();
   EXPECT_TRUE(near.before.empty());
   EXPECT_TRUE(near.after.empty());
   ASSERT_EQ(near.inside.size(), 3u);
   EXPECT_EQ(near.inside.front(), route.GetRoutePath()[0]);
   EXPECT_EQ(near.inside.back(), route.GetRoutePath()[2]);
   // 150 m is beyond the 100 m of either end.
   route.SetView({150 / total, 1 - 300 / total});
   const re::ViewRoute::Split away = route.SplitPathAtView();
   EXPECT_EQ(away.before.size(), 2u);
   EXPECT_EQ(away.after.size(), 2u);
}

TEST(ViewRouteTest, EditsKeepTheMapping)
{
   re::ViewRoute route(400);
   route.AddRouteWaypoint({"A", {0, 0, 0}});
   EXPECT_FALSE(route.GetMapping().IsValid()); // one waypoint: no mapping yet
   route.AddRouteWaypoint({"C", {1 * ViewDeg, 0, 0}});
   const float total = route.GetMapping().GetTotalLength();
   route.InsertRouteWaypoint(1, {"X", {0.5f * ViewDeg, 0.5f * ViewDeg, 0}});
   EXPECT_GT(route.GetMapping().GetTotalLength(), total);
   route.InsertRouteWaypoint(1, {"Y", {0.001f * ViewDeg, 0, 0}}); // 111 m from A
   EXPECT_TRUE(route.CleanupRoute(1000));
   ASSERT_EQ(route.GetRoute().waypoints.size(), 3u);
   EXPECT_EQ(route.GetMapping().GetPath().size(), 3u);
}

} // namespace
