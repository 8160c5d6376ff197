// The route editor's profile: what makes a new image, the window under the
// finger and the knob, the drawing job on a worker and the item in a real GL
// context (Mesa under Xvfb).

#include "panel/chart/route/RouteProfile.h"

#include "foundation/parallel/TaskPool.h"
#include "panel/chart/tests/support/JobItemProbe.h"
#include "ui/tests/support/WidgetApp.h"

#include <gtest/gtest.h>


#include <chrono>
#include <memory>

namespace {

namespace re = panel::chart::route;

constexpr float RouteDeg = map::DegToRad;

vazu::navigation::Route MakeProfileRoute()
{
   return vazu::navigation::Route("PROF", {{"A", {10 * RouteDeg, 47 * RouteDeg, 500}},
                                           {"B", {10.5f * RouteDeg, 47 * RouteDeg, 600}},
                                           {"C", {11 * RouteDeg, 47.2f * RouteDeg, 700}}});
}

TEST(RouteProfileCriteriaTest, ChangesThatMakeANewImage)
{
   re::ViewRoute view(800);
   view.SetRoute(MakeProfileRoute());
   re::CriteriaNewImage criteria;
   EXPECT_TRUE(criteria.Update(view));
   EXPECT_FALSE(criteria.Update(view));
   view.GetRoute().waypoints[1].coordinate.altitude += 100; // only the altitude
   EXPECT_TRUE(criteria.Test(view));
   EXPECT_TRUE(criteria.Update(view));
   view.GetRoute().name = "OTHER";
   EXPECT_TRUE(criteria.Update(view));
   view.SetView({0.1f, 0.5f});
   EXPECT_TRUE(criteria.Update(view));
   view.GetRoute().Erase(2);
   EXPECT_TRUE(criteria.Update(view));
   EXPECT_FALSE(criteria.Test(view));
}

TEST(RouteProfileInputTest, DragAndKnobMoveTheWindow)
{
   parallel::TaskPool pool;
   re::ViewRoute view(800);
   view.SetRoute(MakeProfileRoute());
   re::RouteProfile profile(view, nullptr, pool);
   profile.SetGeometry(QRect(0, 0, 800, 200));

   view.SetView({0.5f, 0.4f});
   profile.OnTouchStart({300, 50});
   profile.OnPan({300, 50}, {400, 60});
   EXPECT_FLOAT_EQ(view.GetView().start, 0.45f);
   EXPECT_FLOAT_EQ(view.GetView().span, 0.4f);
   view.SetView({0, 0.4f});
   profile.OnTouchStart({300, 50});
   profile.OnPan({300, 50}, {500, 50});
   EXPECT_EQ(view.GetView().start, 0.0f);

   view.SetView({0.2f, 0.4f});
   profile.OnKnob({}, 1);
   EXPECT_FLOAT_EQ(view.GetView().start, 0.225f);
   EXPECT_FLOAT_EQ(view.GetView().span, 0.35f);
   view.SetView({0.2f, 0.05f});
   profile.OnKnob({}, 1);
   EXPECT_FLOAT_EQ(view.GetView().span, 0.05f);
   EXPECT_TRUE(profile.OnPinch({10, 10}, 1.5f));
   EXPECT_FLOAT_EQ(view.GetView().span, 0.05f);
}

TEST(RouteProfileJobTest, ShortOrPointPathsGiveATransparentImage)
{
   uitest::EnsureApplication(); // text needs one
   QImage image(100, 50, QImage::Format_RGBA8888);
   const map::Coordinate3D a(0.1f, 0.8f, 0);
   for (const std::vector<map::Coordinate3D>& path :
        {std::vector<map::Coordinate3D>{a}, std::vector<map::Coordinate3D>{a, map::Coordinate3D(0.1f, 0.8f, 900)}}) {
      image.fill(Qt::red);
      EXPECT_FALSE(re::DrawRouteProfile(image, {}, {}, path).IsValid());
      EXPECT_EQ(image.pixel(50, 25), 0u);
   }
   // Without terrain the range is the aircraft's: 1000 m below it, at
   // least 3000 m at the top; the sky fills the image.
   const re::ViewRoute::Split whole = [] {
      re::ViewRoute v(100);
      v.SetRoute(MakeProfileRoute());
      return v.SplitPathAtView();
   }();
   image.fill(Qt::transparent);
   map::path_profile::ProfileInputs inputs;
   inputs.aircraft = {0, 0, 500};
   const map::path_profile::HorizontalMapping m = re::DrawRouteProfile(image, {}, inputs, whole.inside);
   EXPECT_TRUE(m.IsValid());
   EXPECT_EQ(m.GetPath().size(), 3u);
   EXPECT_NE(qAlpha(image.pixel(50, 25)), 0);
}

class RouteProfileItemTest : public profiletest::JobItemProbe
{
protected:
   RouteProfileItemTest()
   {
      Width = 240;
      Height = 100;
   }
};

TEST_F(RouteProfileItemTest, ShowsTheImageAndFollowsChangesMadeDuringAJob)
{
   parallel::TaskPool pool;
   re::ViewRoute view(240);
   view.SetRoute(MakeProfileRoute());
   re::RouteProfile item(view, nullptr, pool);
   item.SetGeometry(QRect(0, 0, 240, 100));
   // No worker yet: the first job waits in the queue.
   Draw(item);
   ASSERT_TRUE(item.IsJobPending());
   view.SetView({0.5f, 0.5f}); // changed while the job runs
   pool.ConstructThreads(1);
   QImage image = DrawUntilIdle(item);
   // The finished job shows; the change is drawn by the next job.
   image = DrawUntilIdle(item);
   EXPECT_FALSE(item.IsJobPending());
   EXPECT_GT(Count(image, QRect(20, 10, 200, 60), itemtest::Shade::Any), 1000);
   const float half = item.GetMapping().GetTotalLength();
   view.SetView({0, 1});
   DrawUntilIdle(item);
   EXPECT_GT(item.GetMapping().GetTotalLength(), half * 1.5f);
}

TEST_F(RouteProfileItemTest, AnotherProfileOfTheSameSizeShowsOnlyItsOwnImage)
{
   parallel::TaskPool pool;
   pool.ConstructThreads(1);
   re::ViewRoute view(240);
   view.SetRoute(MakeProfileRoute());
   re::RouteProfile item(view, nullptr, pool);
   item.SetGeometry(QRect(0, 0, 240, 100));
   ASSERT_GT(Count(DrawUntilIdle(item), QRect(20, 10, 200, 60), itemtest::Shade::Any), 1000);
   // No route: nothing to draw, its image stays empty.
   re::ViewRoute empty(240);
   re::RouteProfile other(empty, nullptr, pool);
   other.SetGeometry(QRect(0, 0, 240, 100));
   EXPECT_EQ(Count(DrawUntilIdle(other), QRect(0, 0, 240, 100), itemtest::Shade::Any), 0);
}

TEST_F(RouteProfileItemTest, JobOutlivesItsItem)
{
   parallel::TaskPool pool;
   re::ViewRoute view(240);
   view.SetRoute(MakeProfileRoute());
   {
      re::RouteProfile item(view, nullptr, pool);
      item.SetGeometry(QRect(0, 0, 240, 100));
      Draw(item);
      ASSERT_TRUE(item.IsJobPending());
   }
   // The item is gone; the queued job still paints into its own share of
   // the image (the sanitizer build catches any write into freed memory).
   // Jobs start in order: once the next one ran, the profile's has too.
   pool.ConstructThreads(1);
   EXPECT_EQ(pool.Execute([] { return 7; }).get(), 7);
}

} // namespace
