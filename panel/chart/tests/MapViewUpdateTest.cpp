#include "panel/chart/map/ViewUpdate.h"
#include "panel/chart/tests/support/FakeMapLayers.h"

#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using panel::chart::ViewInput;
using panel::chart::ViewUpdate;

constexpr map::Coordinate3D ViewAircraft{0.29f, 0.86f, 500.0f};

// A view update whose passes run at once on the test's thread.
class ViewUpdates : public ::testing::Test
{
protected:
   ViewInput At(float height, float dLon = 0, const map::Coordinate3D& aircraft = ViewAircraft) const
   {
      return ViewInput{map::Coordinate3D(aircraft.longitude + dLon, aircraft.latitude, height), aircraft, 4.0f / 3.0f,
                       height * 5277909.5f / 600.0f};
   }
   // Decides; whether a pass ran.
   bool Decide(const ViewInput& input)
   {
      bool started = false;
      EXPECT_TRUE(update.Decide(input, layers, [&] {
         started = true;
         update.RunPass(layers);
      }));
      EXPECT_FALSE(update.IsPending());
      return started;
   }

   common::FakeMonotonicClock clock{500000};
   maptest::FakeMapLayers layers;
   ViewUpdate update{ViewAircraft};
};

TEST_F(ViewUpdates, ARequestKeepsTheEarlierDeadline)
{
   EXPECT_TRUE(update.IsPending()) << "the first draw builds everything";
   Decide(At(0.012f));
   update.Request(1500);
   update.Request(0);
   clock.Advance(1499);
   EXPECT_FALSE(update.IsDue());
   clock.Advance(1);
   EXPECT_TRUE(update.IsDue());
}

// The levels of the tile windows by camera height: the optimal level of the
// view capped at 13, the terrain's at 8 and none at level 2 or below; the
// terrain falls back to the finest level present.
TEST_F(ViewUpdates, TileLevelsFollowTheViewWithTheirCaps)
{
   struct Case
   {
      float height;
      std::uint32_t vector;
      std::uint32_t terrain;
   };
   for (const Case c :
        {Case{0.0005f, 13, 8}, Case{0.012f, 8, 8}, Case{0.05f, 6, 6}, Case{0.3f, 3, 3}, Case{3.3f, 2, 0}}) {
      layers.vectors = layers.spheres = 0;
      update.SetRebuildTerrain();
      update.Request(0);
      EXPECT_TRUE(Decide(At(c.height)));
      EXPECT_EQ(update.GetDecision().vectorArea.GetLevel().level, c.vector) << c.height;
      EXPECT_EQ(update.GetDecision().terrainArea.GetLevel().level, c.terrain) << c.height;
      EXPECT_EQ(update.GetDecision().terrainArea.GetRowCount() > 0, c.terrain > 0) << c.height;
      EXPECT_EQ(layers.spheres, 1) << c.height;
      EXPECT_FALSE(update.IsRebuildTerrain());
   }
   layers.terrainPresent = 6;
   update.SetRebuildTerrain();
   update.Request(0);
   Decide(At(0.0005f));
   EXPECT_EQ(update.GetDecision().terrainArea.GetLevel().level, 6u);
   EXPECT_EQ(layers.sphereLevel, 6u);
}

// What each kind of change rebuilds; with nothing changed the request is
// cleared without a pass, and the shared layers update on every pass.
TEST_F(ViewUpdates, EachChangeRebuildsWhatDependsOnIt)
{
   Decide(At(0.012f));
   const int vectors = layers.vectors;
   const int spheres = layers.spheres;

   update.Request(0);
   EXPECT_FALSE(Decide(At(0.012f))) << "nothing changed";

   // Zooming within the same tile window still rebuilds the vector map.
   update.Request(0);
   EXPECT_TRUE(Decide(At(0.0125f)));
   EXPECT_EQ(layers.vectors, vectors + 1);
   EXPECT_EQ(layers.spheres, spheres);

   // The aircraft: 2000 m leaves the vector map, 2600 m or 150 m of climb
   // rebuild it.
   struct Move
   {
      float metresEast;
      float climb;
      bool rebuild;
   };
   float east = 0;
   float altitude = ViewAircraft.altitude;
   for (const Move mv : {Move{2000, 0, false}, Move{600, 0, true}, Move{0, 150, true}, Move{0, 90, false}}) {
      east += mv.metresEast;
      altitude += mv.climb;
      const float dLon = east / (map::EarthRadius * std::cos(ViewAircraft.latitude));
      const map::Coordinate3D aircraft(ViewAircraft.longitude + dLon, ViewAircraft.latitude, altitude);
      const int before = layers.vectors;
      update.Request(0);
      ViewInput input = At(0.0125f);
      input.aircraft = aircraft;
      Decide(input);
      EXPECT_EQ(layers.vectors, before + (mv.rebuild ? 1 : 0)) << mv.metresEast << " " << mv.climb;
   }

   // A raster change alone runs a pass that rebuilds the raster and the
   // shared layers, and weather news alone runs one too.
   const int globals = layers.globals;
   layers.raster = {true, 3};
   update.Request(0);
   ViewInput same = At(0.0125f);
   same.aircraft = update.GetVectorAircraft();
   EXPECT_TRUE(Decide(same));
   EXPECT_EQ(layers.rasterArgument, 3);
   EXPECT_EQ(layers.globals, globals + 1);
   layers.raster = {false, 3};
   layers.global = true;
   update.Request(0);
   EXPECT_TRUE(Decide(same));
   EXPECT_EQ(layers.globals, globals + 2);
   // News the frame's own check took (the check reports it once) still
   // runs a pass at the next decision.
   layers.global = false;
   update.NoteGlobalNews();
   update.Request(0);
   EXPECT_TRUE(Decide(same));
   EXPECT_EQ(layers.globals, globals + 3);
   update.Request(0);
   EXPECT_FALSE(Decide(same)) << "taken once";
}

// The windows move when the view nears their edge: within 5 % of it the
// terrain and vector windows are placed again.
TEST_F(ViewUpdates, TheWindowsMoveNearTheirEdge)
{
   Decide(At(0.012f));
   const qvz::TileArea4x4 window = update.GetDecision().vectorArea;
   EXPECT_GT(ViewUpdate::GetEdgeDistance(window, At(0.012f).target), 0.05f);
   // Far beyond the window's east edge: a negative fraction.
   const map::Coordinate3D outside(window.GetBoundingRect().GetEast() + 0.2f, 0.86f, 0.012f);
   EXPECT_LT(ViewUpdate::GetEdgeDistance(window, outside), 0.0f);

   const int spheres = layers.spheres;
   const int vectors = layers.vectors;
   update.Request(0);
   ViewInput moved = At(0.012f);
   moved.target.longitude = outside.longitude;
   EXPECT_TRUE(Decide(moved));
   EXPECT_EQ(layers.spheres, spheres + 1);
   EXPECT_EQ(layers.vectors, vectors + 1);
   EXPECT_FALSE(update.GetDecision().vectorArea == window);
}

// While a pass runs the request stays and no decision is made; the first
// decision after the pass goes ahead.
TEST_F(ViewUpdates, ARunningPassKeepsTheRequestPending)
{
   bool started = false;
   EXPECT_TRUE(update.Decide(At(0.012f), layers, [&] { started = true; }));
   ASSERT_TRUE(started);
   EXPECT_TRUE(update.IsRunning());
   update.Request(0);
   EXPECT_FALSE(update.Decide(At(0.0125f), layers, [] { ADD_FAILURE() << "a second pass"; }));
   EXPECT_TRUE(update.IsPending());
   update.RunPass(layers);
   EXPECT_FALSE(update.IsRunning());
   EXPECT_TRUE(Decide(At(0.0125f)));
}

// A terrain change or vector repaint announced while the pass rebuilds
// that layer is not lost: the flag stays set for the next decision.
TEST_F(ViewUpdates, ARebuildAskedDuringThePassIsKept)
{
   layers.during = [this](const std::string& step) {
      if (step == "sphere") {
         update.SetRebuildTerrain();
      }
      if (step == "vector") {
         update.SetRebuildVector();
      }
   };
   Decide(At(0.012f));
   EXPECT_TRUE(update.IsRebuildTerrain());
   EXPECT_TRUE(update.IsRebuildVector());
   layers.during = nullptr;
   const int spheres = layers.spheres;
   update.Request(0);
   EXPECT_TRUE(Decide(At(0.012f)));
   EXPECT_EQ(layers.spheres, spheres + 1);
   EXPECT_FALSE(update.IsRebuildTerrain());
}

} // namespace
