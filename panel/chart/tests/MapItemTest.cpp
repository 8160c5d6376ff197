#include "dialogs/base/WaypointSelector.h"
#include "dialogs/base/tests/support/RegisteredWaypointDialogs.h"
#include "gl/map/FullSphereRenderer.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "panel/chart/layers/ChartItemGlobal.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/chart/tests/support/FakeMapLayers.h"
#include "panel/chart/tests/support/MapModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using panel::chart::PanelItemMap;

constexpr int MapW = 800;
constexpr int MapH = 600;

// An 800 x 600 map over the test model, its aircraft at (0.29, 0.86).
class MapItem : public ::testing::Test
{
protected:
   void SetUp() override
   {
      map = std::make_unique<PanelItemMap>(panel::PanelHost{m.model.get(), nullptr});
      map->SetGeometry(QRect(0, 0, MapW, MapH));
      map->PrepareDraw(nullptr);
   }

   // n frames of 50 ms.
   void Frames(int n)
   {
      for (int i = 0; i < n; ++i) {
         m.Advance(50);
         map->UpdateGeometry();
      }
   }

   QPointF Aircraft() const
   {
      return map->GetScreenCoordinate({maptest::MapModel::Longitude, maptest::MapModel::Latitude});
   }

   maptest::MapModel m;
   std::unique_ptr<PanelItemMap> map;
};

TEST_F(MapItem, NorthUpCentresTheAircraftTheOtherOrientationsPutItAt65PercentByEasing)
{
   m.SetOrientation(2);
   EXPECT_FLOAT_EQ(map->GetCurrentCamera().altitude, 5.0f);
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, 0.012f);
   Frames(1);
   // The globe zooms in over frames, not at once.
   EXPECT_GT(map->GetCurrentCamera().altitude, 1.0f);
   Frames(200);
   EXPECT_NEAR(map->GetCurrentCamera().altitude, 0.012f, 1e-5f);
   EXPECT_NEAR(Aircraft().x(), 400.0, 0.5);
   EXPECT_NEAR(Aircraft().y(), 300.0, 0.5);

   for (const std::uint8_t orientation : {0, 1}) {
      m.SetOrientation(orientation);
      Frames(1);
      EXPECT_GT(Aircraft().y(), 300.5) << int(orientation);
      EXPECT_LT(Aircraft().y(), 389.0) << int(orientation);
      Frames(200);
      EXPECT_NEAR(Aircraft().x(), 400.0, 0.5) << int(orientation);
      EXPECT_NEAR(Aircraft().y(), 390.0, 0.5) << int(orientation);
      EXPECT_NEAR(map->GetVerticalOffset(), -0.3f, 1e-4f);
      m.SetOrientation(2);
      Frames(200);
   }
}

// Heading up turns the map so that the heading points up the screen: with
// the aircraft heading east, a point east of it lies straight above it.
TEST_F(MapItem, HeadingUpPutsTheGroundAheadAboveTheAircraft)
{
   m.SetOrientation(0);
   m.Turn(map::HalfPi, map::HalfPi, true);
   Frames(300);
   const QPointF a = Aircraft();
   const QPointF east = map->GetScreenCoordinate({maptest::MapModel::Longitude + 0.001f, maptest::MapModel::Latitude});
   EXPECT_NEAR(east.x(), a.x(), 1.0);
   EXPECT_LT(east.y(), a.y() - 10.0);
   const QPointF north = map->GetScreenCoordinate({maptest::MapModel::Longitude, maptest::MapModel::Latitude + 0.001f});
   EXPECT_LT(north.x(), a.x() - 10.0) << "north lies to the left";
}

TEST_F(MapItem, ScreenToEarthAndBackAgreeAndOffTheGlobeIsZero)
{
   for (const std::uint8_t orientation : {2, 0}) {
      m.SetOrientation(orientation);
      m.Turn(1.0f, 1.0f, true);
      Frames(300);
      for (const QPointF s : {QPointF(400, 300), QPointF(10, 20), QPointF(790, 580), QPointF(600, 150)}) {
         const map::Coordinate3D g = map->GetGeodeticCoordinate(s);
         ASSERT_NE(g, map::Coordinate3D()) << s.x() << "," << s.y();
         const QPointF back = map->GetScreenCoordinate(g);
         EXPECT_NEAR(back.x(), s.x(), 0.5) << int(orientation) << " " << s.x() << "," << s.y();
         EXPECT_NEAR(back.y(), s.y(), 0.5) << int(orientation) << " " << s.x() << "," << s.y();
      }
   }
   // Zoomed out as far as it goes, the corners look past the globe.
   map->SetAltitude(PanelItemMap::MaxHeight);
   Frames(300);
   EXPECT_EQ(map->GetGeodeticCoordinate(QPointF(0, 0)), map::Coordinate3D());
   EXPECT_NE(map->GetGeodeticCoordinate(QPointF(400, 300)), map::Coordinate3D());
   // 2 tan(22.5 degrees) earth radii over the height, per unit of height.
   EXPECT_NEAR(map->GetPixelLength(), 3.3f * 5277909.5f / 600.0f, 1.0f);
}

TEST_F(MapItem, GreatCircleLegsBecomeScreenPolylines)
{
   m.SetOrientation(2);
   Frames(300);
   const map::Coordinate2D a(0.29f, 0.86f);
   const map::Coordinate2D b(0.2905f, 0.8605f);
   const QVector<QPointF> line = map->GetScreenPolyline(a, b, 0.0001f);
   ASSERT_GE(line.size(), 2);
   EXPECT_NEAR(line.front().x(), 400.0, 0.5);
   EXPECT_NEAR(line.back().x(), map->GetScreenCoordinate(b).x(), 0.5);
   EXPECT_TRUE(map->GetScreenPolyline(a, a, 0.0001f).isEmpty());
}

// The smoothed {map, aircraft} directions once settled, per orientation
// and state of heading and motion.
// The map asks for a frame while it eases only once the step a frame would
// take has grown to half a pixel: a small turn waits for time to pass (the
// main window's tick asks again), a large one is drawn at once, and a
// settled map asks for none.
TEST_F(MapItem, EasingAsksForAFrameOnlyOnceItsStepIsVisible)
{
   // Layers without GL: the view updates the map asks for run and end.
   map->UseLayers(std::make_unique<maptest::FakeMapLayers>());
   const auto settle = [&] {
      Frames(400);
      while (map->GetViewUpdate().IsPending() || map->IsPassRunning()) {
         map->UpdateView();
         std::this_thread::yield();
      }
   };
   m.SetOrientation(0); // heading up
   m.Turn(1.0f, 1.0f, true);
   settle();
   EXPECT_FALSE(map->NeedsFrame()) << "settled";

   // Half a pixel at the map's edge is 1/600 rad. A turn of 0.02 rad, once
   // the heading value is read (past its 30 ms cache) and a frame drawn,
   // eases by 16/366 of what is left in a 16 ms frame: less than half a
   // pixel, no frame yet; 350 ms on the step is half of it: a frame.
   m.Turn(1.02f, 1.02f, true);
   m.Advance(40);
   map->UpdateGeometry();
   m.Advance(16);
   EXPECT_FALSE(map->NeedsFrame()) << "a sub-pixel step";
   m.Advance(334);
   EXPECT_TRUE(map->NeedsFrame()) << "the step grew visible";
   map->UpdateGeometry();
   EXPECT_FALSE(map->NeedsFrame()) << "drawn just now";

   // A large turn is drawn at the next frame.
   m.Turn(2.0f, 2.0f, true);
   m.Advance(40);
   EXPECT_TRUE(map->NeedsFrame());
   settle();
   EXPECT_FALSE(map->NeedsFrame()) << "settled again";
}

TEST_F(MapItem, DirectionsFollowTheOrientationTable)
{
   constexpr float H = 1.0f; // magnetic heading
   constexpr float D = 0.1f; // declination: true heading 1.1
   constexpr float T = 2.0f; // track
   struct Case
   {
      std::uint8_t orientation;
      bool fresh;
      bool flying;
      float map;
      float aircraft;
   };
   const std::vector<Case> cases = {
      {0, true, true, H + D, H + D}, {0, false, true, T, T},     {0, false, false, 0, 0}, {1, true, true, T, H + D},
      {1, false, true, T, T},        {1, true, false, 0, H + D}, {1, false, false, 0, 0}, {3, true, true, T, H + D},
      {3, false, false, 0, 0},       {2, true, true, 0, H + D},  {2, false, true, 0, T},  {2, false, false, 0, T},
   };
   m.SetDeclination(D);
   for (const Case& c : cases) {
      m.SetOrientation(c.orientation);
      m.SetFlying(c.flying);
      m.Turn(H, T, c.fresh);
      for (int i = 0; i < 40; ++i) {
         m.Advance(c.fresh ? 1000 : 0);
         m.clock.Advance(c.fresh ? 0 : 1000);
         map->GetMapAircraftDirection();
      }
      const auto [mapDir, aircraftDir] = map->GetMapAircraftDirection();
      const std::string what = std::to_string(c.orientation) + (c.fresh ? " fresh" : " stale")
                             + (c.flying ? " moving" : " standing");
      EXPECT_NEAR(map::SignedWrap(mapDir - c.map), 0.0f, 1e-3f) << what;
      EXPECT_NEAR(map::SignedWrap(aircraftDir - c.aircraft), 0.0f, 1e-3f) << what;
   }
}

TEST_F(MapItem, KnobZoomsOneStepWhateverTheCountAndPinchAndKnobStopAtTheLimits)
{
   const float h = map->GetTargetCamera().altitude;
   EXPECT_TRUE(map->OnKnob(QPoint(0, 0), 5));
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, h / 1.1f);
   EXPECT_TRUE(map->OnKnob(QPoint(0, 0), -3));
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, h / 1.1f * 1.1f);
   const float before = map->GetTargetCamera().altitude;
   EXPECT_TRUE(map->OnKnob(QPoint(0, 0), 0));
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, before);

   for (int i = 0; i < 100; ++i) {
      map->OnKnob(QPoint(0, 0), 1);
   }
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, PanelItemMap::MinHeight);
   for (int i = 0; i < 200; ++i) {
      map->OnKnob(QPoint(0, 0), -1);
   }
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, PanelItemMap::MaxHeight);
   EXPECT_TRUE(map->OnPinch(QPoint(400, 300), 1e6f));
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, PanelItemMap::MinHeight);
   EXPECT_TRUE(map->OnPinch(QPoint(400, 300), 1e-6f));
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, PanelItemMap::MaxHeight);
}

// A touch looks up what lies under the finger: a waypoint found becomes the
// direct-to target; with none, the airspace list opens when the point lies
// in a zone; zoomed out beyond 0.038 nothing is looked up.
TEST_F(MapItem, ATouchOpensTheWaypointOrAirspaceUnderTheFinger)
{
   dialogtest::RegisteredWaypointDialogs dialogs;
   std::vector<std::unique_ptr<vazu::waypoint::WaypointUser>> found;
   dialogs.answer = [&found](const dialogtest::RegisteredWaypointDialogs::WaypointRequest&) {
      return dialogtest::RegisteredWaypointDialogs::Chose(found.empty() ? nullptr : found.front().get(),
                                                         static_cast<int>(found.size()));
   };
   m.SetOrientation(2);
   map->SetAltitude(0.004f);
   Frames(300);
   const map::Coordinate3D under = map->GetGeodeticCoordinate(QPointF(420, 310));

   dialogs.zones = 2;
   EXPECT_TRUE(map->OnTouch(QPoint(420, 310)));
   ASSERT_EQ(dialogs.zonesAsked.size(), 1u);
   EXPECT_NEAR(dialogs.zonesAsked[0].longitude, under.longitude, 1e-6f);
   EXPECT_NEAR(dialogs.zonesAsked[0].altitude, 500.0f, 1.0f) << "at the aircraft's altitude";
   ASSERT_EQ(dialogs.asked.size(), 1u);
   EXPECT_EQ(dialogs.asked[0].mask, 0xffff);
   EXPECT_FLOAT_EQ(dialogs.asked[0].radius, dialog::WaypointSelector::GetSearchRadius(map->GetPixelLength()));
   EXPECT_TRUE(dialogs.asked[0].screen.has_value()) << "placed at the finger";
   EXPECT_FALSE(dialogs.asked[0].emptyShown);
   dialogs.zones = 0;
   EXPECT_FALSE(map->OnTouch(QPoint(420, 310))) << "neither waypoint nor zone";

   // Two found: the first chosen goes straight to direct-to.
   for (const char* name : {"FIELD", "OTHER"}) {
      found.push_back(vazu::waypoint::MakeUserWaypoint(
         vazu::waypoint::User(map::Coordinate3D(under, 300.0f), name, "", vazu::waypoint::UserType::Imported)));
   }
   EXPECT_TRUE(map->OnTouch(QPoint(420, 310)));
   EXPECT_EQ(m.model->GetNavigation().GetCoreGuard().GetDirectTo().name, "FIELD");

   const std::size_t asked = dialogs.asked.size() + dialogs.zonesAsked.size();
   map->SetAltitude(0.04f);
   EXPECT_FALSE(map->OnTouch(QPoint(420, 310)));
   EXPECT_EQ(dialogs.asked.size() + dialogs.zonesAsked.size(), asked) << "nothing looked up zoomed out";
}

// A drag keeps the ground under the finger; while the finger is off the
// globe nothing moves, and back on it the drag goes on from its anchor.
TEST_F(MapItem, DragMovesTheGroundUnderTheFinger)
{
   m.SetOrientation(2);
   Frames(300);
   map->GetPan().SetActive(map->GetTargetCamera().altitude);
   const map::Coordinate3D grabbed = map->GetGeodeticCoordinate(QPointF(400, 300));
   EXPECT_TRUE(map->OnPan(QPoint(400, 300), QPoint(500, 350)));
   Frames(300);
   const map::Coordinate3D under = map->GetGeodeticCoordinate(QPointF(500, 350));
   EXPECT_NEAR(under.longitude, grabbed.longitude, 2e-5f);
   EXPECT_NEAR(under.latitude, grabbed.latitude, 2e-5f);

   map->SetAltitude(PanelItemMap::MaxHeight);
   Frames(300);
   const map::Coordinate3D camera = map->GetTargetCamera();
   EXPECT_TRUE(map->OnPan(QPoint(400, 300), QPoint(0, 0)));
   EXPECT_EQ(map->GetTargetCamera(), camera) << "off the globe nothing moves";
}

// The pan mode: a long touch starts it and hides the items that ask so; in
// flight it ends a minute after the last activity and the camera returns to
// the aircraft at the height from before; Cancel ends it at once.
TEST_F(MapItem, PanStartsByLongTouchAndEndsByTimeOutInFlightOrByCancel)
{
   auto* compass = new panel::SimpleGroup(QStringLiteral("compass"));
   map->AddChartItem(compass, 2, 3, true);
   m.SetFlying(true);
   Frames(10);
   const float height = map->GetTargetCamera().altitude;
   EXPECT_TRUE(map->OnLongTouch(QPoint(400, 300)));
   EXPECT_TRUE(map->GetPan().IsActive());
   EXPECT_FALSE(compass->IsVisible());
   map->OnKnob(QPoint(0, 0), 1);
   map->OnPan(QPoint(400, 300), QPoint(200, 100));
   Frames(1);
   EXPECT_NE(map->GetTargetCamera().longitude, maptest::MapModel::Longitude);

   m.Advance(59000);
   Frames(1);
   EXPECT_TRUE(map->GetPan().IsActive()) << "not yet a minute";
   m.Advance(1000);
   Frames(1);
   EXPECT_FALSE(map->GetPan().IsActive());
   EXPECT_FLOAT_EQ(map->GetTargetCamera().longitude, maptest::MapModel::Longitude);
   EXPECT_FLOAT_EQ(map->GetTargetCamera().latitude, maptest::MapModel::Latitude);
   EXPECT_FLOAT_EQ(map->GetTargetCamera().altitude, height);
   EXPECT_TRUE(compass->IsVisible());

   EXPECT_TRUE(map->OnLongTouch(QPoint(400, 300)));
   EXPECT_TRUE(map->OnCancel());
   EXPECT_FALSE(map->GetPan().IsActive());
   EXPECT_FALSE(map->OnCancel()) << "nothing left to cancel";
}

// A terrain change marks the shared globe and the map's terrain for a
// rebuild after the gesture delay; a vector repaint the vector map; the
// laid-out notification gives the chart items the map's size.
TEST_F(MapItem, NotificationsAskForTheirRebuilds)
{
   panel::chart::layers::ChartItemGlobal global(panel::ChartSources(m.model.get()), QStringLiteral("images"));
   PanelItemMap shared(panel::PanelHost{m.model.get(), nullptr}, &global);
   auto* item = new panel::SimpleGroup(QStringLiteral("item"));
   shared.AddChartItem(item, 0, 0);
   global.GetFullSphere().Update(); // loads once and clears the mark
   ASSERT_FALSE(global.GetFullSphere().IsReloadMarked());

   shared.Notify(PanelItemMap::NotifyTerrainChange);
   EXPECT_TRUE(global.GetFullSphere().IsReloadMarked());
   EXPECT_TRUE(shared.GetViewUpdate().IsRebuildTerrain());
   EXPECT_TRUE(shared.GetViewUpdate().IsPending());
   EXPECT_EQ(shared.GetViewUpdate().GetDeadline(), m.clock.Now()) << "pending since construction, deadline kept";

   shared.Notify(PanelItemMap::NotifyVectorRepaint);
   EXPECT_TRUE(shared.GetViewUpdate().IsRebuildVector());

   shared.SetGeometry(QRect(0, 0, 640, 480));
   shared.Notify(PanelItemMap::NotifyLaidOut);
   EXPECT_EQ(item->GetGeometry(), QRect(0, 0, 640, 480));
}

} // namespace
