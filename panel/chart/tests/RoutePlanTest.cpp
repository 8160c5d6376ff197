// The route plan over a real map item: grabbing, splitting, dragging with
// snapping and merging, deleting and appending waypoints by touch, the
// waypoint limit of the split, and the times it labels.

#include "panel/chart/route/RoutePlan.h"

#include "app/ConsolePopup.h"
#include "app/TarvoModel.h"
#include "can/DirectNOD.h"
#include "dialogs/base/tests/support/RegisteredWaypointDialogs.h"
#include "foundation/file/MemoryFile.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/NavigationStore.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/route/ViewRoute.h"
#include "tools/wptgen/WaypointGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace re = panel::chart::route;
namespace nav = vazu::navigation;

constexpr float PlanDeg = map::DegToRad;

// The tap's waypoint search as the dialogs would run it: what it was asked
// for, and the chosen waypoint (the first found within the radius) or none.
struct PlanSearchDialogs
{
   explicit PlanSearchDialogs(const vazu::waypoint::HashContainer& waypoints)
   {
      dialogs.answer = [this, &waypoints](const dialogtest::RegisteredWaypointDialogs::WaypointRequest& request) {
         masks.push_back(request.mask);
         hits = waypoints.Search(request.point, request.radius, {}, request.mask,
                                 vazu::waypoint::HashContainer::SortType::Distance, nullptr, false);
         const vazu::waypoint::AbstractWaypoint* first = hits.empty() ? nullptr : hits[0].waypoint;
         return dialogtest::RegisteredWaypointDialogs::Chose(choose ? first : nullptr, first != nullptr ? 1 : 0);
      };
   }

   dialogtest::RegisteredWaypointDialogs dialogs;
   std::vector<vazu::waypoint::ClassType> masks;
   bool choose = true;
   vazu::waypoint::HashContainer::SearchResults hits;
};

// An 800 x 600 north-up map at 10 E 47 N, about 88 m a pixel, with one
// airfield ("ZT01") at the pixel (400, 200) and the plan over it.
class RoutePlanTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { file::SharedMemFile::CreateInstance(10 * 1024 * 1024); }

   void SetUp() override
   {
      model = std::make_unique<tarvo::Model>(78, store);
      model->SetPopup(&popup);
      map = std::make_unique<panel::chart::PanelItemMap>(panel::PanelHost{model.get(), nullptr});
      map->SetGeometry(QRect(0, 0, 800, 600));
      map->SetOrientationOverride(panel::chart::MapOrientation::NorthUp);
      map->SetTargetCamera({10 * PlanDeg, 47 * PlanDeg, 0.01f});
      map->GetPan().SetActive(0.01f);
      plan = new re::RoutePlan(map.get(), view);
      map->AddChartItem(plan, 2, 3, false);
      // The camera eases to its target.
      for (int i = 0; i < 40; ++i) {
         clock.Advance(5000);
         map->GetPan().KeepActive();
         map->UpdateGeometry();
      }
      vazu::waypoint::HashContainer airfields;
      wptgen::AddAirfieldsAlong(airfields, {At(400, 200)}, 0, 1);
      std::filesystem::create_directories(root.Get() / "air");
      std::filesystem::create_directories(root.Get() / "wpt");
      ASSERT_TRUE(airfields.Save(root.Get() / "wpt" / "Plan-V3.wpt", 2));
      const auto failed = model->GetNavigationStore().Load(root.Get() / "air", root.Get() / "wpt",
                                                           [](const std::string&) {});
      EXPECT_TRUE(failed.empty()) << failed.front();
      searches = std::make_unique<PlanSearchDialogs>(model->GetWaypoints());
   }
   void TearDown() override
   {
      searches.reset();
      model->SetPopup(nullptr);
   }

   map::Coordinate3D At(double x, double y) const { return map->GetGeodeticCoordinate(QPointF(x, y)); }
   nav::Waypoint Point(const char* name, double x, double y) const { return nav::Waypoint(name, At(x, y)); }

   // The route on the plan as a frame would show it.
   void Show(const nav::Route& route)
   {
      view.SetRoute(route);
      plan->UpdateScreenPoints();
   }
   std::vector<std::string> Names() const
   {
      std::vector<std::string> names;
      for (const nav::Waypoint& w : view.GetRoute().waypoints) {
         names.push_back(w.name);
      }
      return names;
   }
   std::vector<std::string> Said()
   {
      model->Update50ms();
      return lines;
   }

   common::FakeMonotonicClock clock{1000000};
   scratch::Folder root{"route-plan"};
   can::DirectNOD store;
   std::unique_ptr<tarvo::Model> model;
   std::vector<std::string> lines;
   tarvo::ConsolePopup popup{[this](const std::string& line) { lines.push_back(line); }};
   std::unique_ptr<panel::chart::PanelItemMap> map;
   re::ViewRoute view{800};
   re::RoutePlan* plan = nullptr;
   std::unique_ptr<PlanSearchDialogs> searches;
};

TEST_F(RoutePlanTest, TheMapAndThePlanAgreeOnThePoints)
{
   const QPointF p = map->GetScreenCoordinate(At(123, 456));
   EXPECT_NEAR(p.x(), 123, 0.5);
   EXPECT_NEAR(p.y(), 456, 0.5);
   EXPECT_NEAR(map->GetPixelLength(), 88, 1);
}

TEST_F(RoutePlanTest, ATouchStartGrabsAWaypointSplitsALegOrPansTheMap)
{
   Show(nav::Route("Box", {Point("A", 200, 400), Point("B", 600, 400), Point("C", 600, 100)}));
   ASSERT_EQ(plan->GetScreenPoints().size(), 3u);
   // 10 px from B (within 0.65 of the 25 px marker).
   EXPECT_TRUE(plan->OnTouchStart({610, 400}));
   EXPECT_EQ(plan->GetDraggedIndex(), 1);

   // 8 px off the middle of A-B: a "WPT" there, being dragged.
   EXPECT_TRUE(plan->OnTouchStart({400, 408}));
   EXPECT_EQ(Names(), (std::vector<std::string>{"A", "WPT", "B", "C"}));
   EXPECT_EQ(plan->GetDraggedIndex(), 1);
   const QPointF inserted = map->GetScreenCoordinate(view.GetRoute().waypoints[1].coordinate);
   EXPECT_NEAR(inserted.x(), 400, 0.5);
   EXPECT_NEAR(inserted.y(), 400, 0.5);

   // Open map: nothing taken, the map pans (and stays panned).
   plan->UpdateScreenPoints();
   map->GetPan().SetInactive();
   EXPECT_FALSE(plan->OnTouchStart({300, 200}));
   EXPECT_EQ(plan->GetDraggedIndex(), -1);
   EXPECT_TRUE(map->GetPan().IsActive());
   EXPECT_EQ(view.GetRoute().waypoints.size(), 4u);
   // A drag without a grabbed waypoint is the map's.
   EXPECT_FALSE(plan->OnPan({300, 200}, {320, 200}));
   EXPECT_FALSE(plan->OnLongTouch({300, 200}));
   EXPECT_FALSE(plan->OnKnob({0, 0}, 1));
   EXPECT_FALSE(plan->OnPinch({0, 0}, 1.5f));
}

TEST_F(RoutePlanTest, ATouchStartAfterTheListShortenedTheRouteActsOnTheRouteAsItIs)
{
   Show(nav::Route("Four", {Point("A", 100, 400), Point("B", 300, 400), Point("C", 500, 400), Point("D", 700, 400)}));
   // The list removes C and D between two frames.
   view.GetRoute().Erase(3);
   view.GetRoute().Erase(2);
   view.Update();
   // On the leg C-D as last drawn: nothing there any more, the map pans.
   EXPECT_FALSE(plan->OnTouchStart({600, 405}));
   EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
   EXPECT_FALSE(plan->OnPan({600, 405}, {620, 405}));
}

TEST_F(RoutePlanTest, ADraggedWaypointSnapsToTheDatabaseOrBecomesAPlainPoint)
{
   Show(nav::Route("Drag", {Point("A", 200, 400), Point("B", 600, 400), Point("C", 600, 100)}));
   ASSERT_TRUE(plan->OnTouchStart({600, 400}));
   EXPECT_TRUE(plan->OnLongTouch({600, 400})); // a long touch while dragging stays with the drag
   // 6 px from the airfield: its name and exact place.
   EXPECT_TRUE(plan->OnPan({600, 400}, {406, 200}));
   const nav::Waypoint& b = view.GetRoute().waypoints[1];
   EXPECT_EQ(b.name, "ZT01");
   const auto& airfield = model->GetWaypoints().Search(At(400, 200), 100, {}, vazu::waypoint::class_type::Airfield,
                                                       vazu::waypoint::HashContainer::SortType::Distance, nullptr,
                                                       false);
   ASSERT_EQ(airfield.size(), 1u);
   EXPECT_EQ(b.coordinate.longitude, airfield[0].waypoint->GetCoordinate().longitude);
   EXPECT_EQ(b.coordinate.latitude, airfield[0].waypoint->GetCoordinate().latitude);
   // Open country.
   EXPECT_TRUE(plan->OnPan({600, 400}, {450, 300}));
   EXPECT_EQ(view.GetRoute().waypoints[1].name, "WPT");
   EXPECT_EQ(plan->GetDraggedIndex(), 1);
}

TEST_F(RoutePlanTest, DraggingCloseToANeighbourMergesAndEndsTheDrag)
{
   Show(nav::Route("Four", {Point("A", 100, 400), Point("B", 300, 400), Point("C", 500, 400), Point("D", 700, 400)}));
   ASSERT_TRUE(plan->OnTouchStart({500, 400}));
   ASSERT_EQ(plan->GetDraggedIndex(), 2);
   // 5 px (about 440 m) from B: the dragged one goes.
   EXPECT_TRUE(plan->OnPan({500, 400}, {305, 400}));
   EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "D"}));
   EXPECT_EQ(plan->GetDraggedIndex(), -1);
   EXPECT_FALSE(plan->OnPan({500, 400}, {310, 400}));

   // A route of two stays whole.
   Show(nav::Route("Two", {Point("A", 100, 400), Point("B", 300, 400)}));
   ASSERT_TRUE(plan->OnTouchStart({300, 400}));
   EXPECT_TRUE(plan->OnPan({300, 400}, {103, 400}));
   EXPECT_EQ(view.GetRoute().waypoints.size(), 2u);
   EXPECT_EQ(plan->GetDraggedIndex(), 1);
}

TEST_F(RoutePlanTest, DraggingIntoTheEdgeScrollsTheMap)
{
   Show(nav::Route("Edge", {Point("A", 200, 300), Point("B", 600, 300)}));
   ASSERT_TRUE(plan->OnTouchStart({600, 300}));
   const map::Coordinate3D before = map->GetTargetCamera();
   EXPECT_TRUE(plan->OnPan({600, 300}, {790, 300}));
   EXPECT_NEAR(map->GetTargetCamera().longitude - before.longitude, 1e-4, 1e-6);
   EXPECT_FLOAT_EQ(map->GetTargetCamera().latitude, before.latitude);
}

TEST_F(RoutePlanTest, ATapOffersDeletionAndASecondTapOnTheButtonDeletes)
{
   Show(nav::Route("Del", {Point("A", 200, 400), Point("B", 600, 400), Point("C", 600, 100)}));
   EXPECT_TRUE(plan->OnTouch({605, 395}));
   EXPECT_EQ(plan->GetDeleteCandidate(), 1);
   // While it is offered every touch start is the plan's.
   EXPECT_TRUE(plan->OnTouchStart({300, 200}));
   // The button's hit square is right of the marker (m = 25: x 612 to 637).
   EXPECT_TRUE(plan->OnTouch({620, 400}));
   EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
   EXPECT_EQ(plan->GetDeleteCandidate(), -1);
   EXPECT_TRUE(searches->masks.empty());

   // Tapping beside the button clears it and searches instead.
   plan->UpdateScreenPoints();
   EXPECT_TRUE(plan->OnTouch({200, 400}));
   EXPECT_EQ(plan->GetDeleteCandidate(), 0);
   searches->choose = false;
   EXPECT_FALSE(plan->OnTouch({300, 250}));
   EXPECT_EQ(plan->GetDeleteCandidate(), -1);
   EXPECT_EQ(searches->masks.size(), 1u);
   EXPECT_EQ(view.GetRoute().waypoints.size(), 2u);
}

TEST_F(RoutePlanTest, ATapAppendsTheChosenWaypoint)
{
   // An empty route searches airfields and user waypoints only.
   Show(nav::Route());
   EXPECT_TRUE(plan->OnTouch({402, 203}));
   EXPECT_EQ(Names(), (std::vector<std::string>{"ZT01"}));
   // Nothing found (open country): the tap is the map's.
   EXPECT_FALSE(plan->OnTouch({100, 500}));
   ASSERT_EQ(searches->masks.size(), 2u);
   EXPECT_EQ(searches->masks[0], vazu::waypoint::class_type::Airfield | vazu::waypoint::class_type::User);
   EXPECT_EQ(searches->masks[1], vazu::waypoint::class_type::All);
   EXPECT_TRUE(plan->GetScreenPoints().empty());
   // A cancelled choice adds nothing.
   searches->choose = false;
   EXPECT_FALSE(plan->OnTouch({400, 200}));
   EXPECT_EQ(view.GetRoute().waypoints.size(), 1u);
}

TEST_F(RoutePlanTest, AFullRouteTakesNoSplitButATapStillAppends)
{
   std::vector<nav::Waypoint> points;
   // A long first leg, then the others 15 px apart.
   points.push_back(Point("P", 50, 500));
   for (int i = 0; i < 31; ++i) {
      points.push_back(Point("P", 250 + 15 * i, 500));
   }
   const nav::Route full("Full", std::move(points));
   Show(full);
   // Splitting the first leg (8 px off its middle) is refused with the
   // route-full message.
   EXPECT_TRUE(plan->OnTouchStart({150, 508}));
   EXPECT_EQ(plan->GetDraggedIndex(), -1);
   EXPECT_EQ(view.GetRoute(), full);
   const std::vector<std::string> said = Said();
   ASSERT_EQ(said.size(), 1u);
   EXPECT_NE(said[0].find("Route limit of 32 waypoins has been reached."), std::string::npos) << said[0];
   // A tap on the airfield searches and appends it: the limit is the
   // split's alone.
   EXPECT_TRUE(plan->OnTouch({400, 200}));
   EXPECT_EQ(searches->masks.size(), 1u);
   ASSERT_EQ(view.GetRoute().waypoints.size(), 33u);
   EXPECT_EQ(view.GetRoute().waypoints.back().name, "ZT01");
   EXPECT_EQ(Said().size(), 1u);
}

TEST_F(RoutePlanTest, TimesFromTheDepartureAtTheCruisingSpeed)
{
   // 27.78 km at the slowest speed the settings allow: 2000 s.
   option::Aircraft& aircraft = model->GetOptions().aircraft;
   aircraft.Set(aircraft.cruisingSpeed, 10.0f);
   const map::Coordinate3D a(10 * PlanDeg, 47 * PlanDeg, 0);
   const map::Coordinate2D b = map::GetCoordinate(a, 0, 27780.0f);
   const map::Coordinate2D c = map::GetCoordinate(b, 0, 27780.0f);
   view.SetRoute(nav::Route("Slow", {nav::Waypoint("A", a), nav::Waypoint("B", {b.longitude, b.latitude, 0}),
                                     nav::Waypoint("C", {c.longitude, c.latitude, 0})}));
   EXPECT_FLOAT_EQ(plan->GetSpeed(), option::Aircraft::MinCruisingSpeed);
   EXPECT_EQ(plan->GetElapsedTexts(plan->GetLegs()), (std::vector<std::string>{"00:33", "01:06"}));
   aircraft.Set(aircraft.cruisingSpeed, 27.78f);
   EXPECT_EQ(plan->GetElapsedTexts(plan->GetLegs()), (std::vector<std::string>{"00:16", "00:33"}));
}

} // namespace
