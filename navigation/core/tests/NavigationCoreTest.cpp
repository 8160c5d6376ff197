// Leg switching, the result of the 50 ms update, the setters' modes and
// the prediction interval table.

#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/NavigationCore.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

namespace nav = vazu::navigation;

// Everything in metres east (x) and north (y) of one origin.
const map::FlatEarth g_flat(0.25f, 0.8f);

map::Coordinate2D At(float x, float y)
{
   return g_flat.GetWGSFromFlat(x, y);
}

nav::Waypoint Point(const std::string& name, float x, float y)
{
   return nav::Waypoint(name, {At(x, y), 300});
}

// North 10 km, east 10 km, north 10 km.
nav::Route Zigzag()
{
   return nav::Route("Zig",
                     {Point("W0", 0, 0), Point("W1", 0, 10000), Point("W2", 10000, 10000), Point("W3", 10000, 20000)});
}

class NavigationCoreTest : public ::testing::Test
{
protected:
   nav::CoreResult Fly(float x, float y, float speed = 50)
   {
      nav::CoreResult r;
      r.Update(core, At(x, y), speed, core.Update(At(x, y)));
      return r;
   }
   nav::Core core;
};

TEST_F(NavigationCoreTest, DirectToHasOneTargetAndNoLegs)
{
   core.SetDirectTo(Point("D", 0, 10000));
   EXPECT_EQ(core.lMode, nav::LMode::Navigation);
   const nav::CoreResult r = Fly(0, 0);
   EXPECT_FALSE(r.legChanged);
   EXPECT_EQ(r.leg, 0);
   EXPECT_EQ(r.target.name, "D");
   ASSERT_EQ(r.legs.size(), 1u);
   EXPECT_EQ(r.legs[0], nav::CoreResult::Leg{});
   EXPECT_FALSE(r.crossTrackValid);
   EXPECT_NEAR(r.distance, 10000, 20);
   EXPECT_NEAR(r.desiredAzimuth, 0, 1e-3f);
   EXPECT_NEAR(r.time, r.distance / 50, 1e-3f);

   // A direct-to an invalid waypoint empties the route and selects heading.
   core.SetDirectTo(nav::Waypoint());
   EXPECT_EQ(core.route.GetMode(), nav::Route::Mode::Empty);
   EXPECT_EQ(core.lMode, nav::LMode::Heading);
}

TEST_F(NavigationCoreTest, LegsSwitchAtTheSquareLineAndNearTheWaypoint)
{
   core.SetRoute(Zigzag());
   // Behind waypoint 0: fly to it, no cross-track yet.
   nav::CoreResult r = Fly(50, -2000);
   EXPECT_EQ(r.leg, 0);
   EXPECT_EQ(r.target.name, "W0");
   EXPECT_FALSE(r.crossTrackValid);
   // Across the line through waypoint 0 square to the first leg.
   r = Fly(50, 10);
   EXPECT_TRUE(r.legChanged);
   EXPECT_EQ(r.leg, 1);
   EXPECT_TRUE(r.crossTrackValid);
   EXPECT_NEAR(r.crossTrack, -50, 1); // right of a northbound leg
   r = Fly(-200, 5000);
   EXPECT_FALSE(r.legChanged);
   EXPECT_NEAR(r.crossTrack, 200, 1);
   // 900 m short of waypoint 1: next leg before its square line.
   r = Fly(0, 9100);
   EXPECT_TRUE(r.legChanged);
   EXPECT_EQ(r.leg, 2);
   EXPECT_EQ(r.target.name, "W2");
   // Distances per leg, times from now.
   EXPECT_EQ(r.legs[0], nav::CoreResult::Leg{});
   EXPECT_EQ(r.legs[1], nav::CoreResult::Leg{});
   EXPECT_NEAR(r.legs[3].distance, 10000, 20);
   EXPECT_NEAR(r.legs[3].time, r.legs[2].time + r.legs[3].distance / 50, 0.01f);
   EXPECT_NEAR(r.legs[3].azimuth, 0, 2e-3f);
}

// Standing still on a route being flown: no time to anything, but every
// leg's bearing and distance as when moving, and the target's.
TEST_F(NavigationCoreTest, AtSpeedZeroTheLegsKeepTheirBearingsAndDistances)
{
   core.SetRoute(Zigzag());
   ASSERT_EQ(Fly(100, 2000).leg, 1);
   const nav::CoreResult moving = Fly(100, 2000, 50);
   const nav::CoreResult still = Fly(100, 2000, 0);
   ASSERT_EQ(still.legs.size(), 4u);
   EXPECT_EQ(still.legs[0], nav::CoreResult::Leg{}); // behind
   for (std::size_t i = 1; i < still.legs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(still.legs[i].distance, 7000);
      EXPECT_EQ(still.legs[i].distance, moving.legs[i].distance);
      EXPECT_EQ(still.legs[i].azimuth, moving.legs[i].azimuth);
      EXPECT_GT(moving.legs[i].time, 0);
      EXPECT_EQ(still.legs[i].time, 0);
   }
   EXPECT_NEAR(still.legs[2].azimuth, map::Pi / 2, 2e-3f); // the eastbound leg
   const auto [azimuth, distance, time] = still.GetDesiredAzimuthDistanceTime();
   EXPECT_EQ(azimuth, moving.desiredAzimuth);
   EXPECT_NEAR(distance, 8000, 20);
   EXPECT_EQ(time, 0.0f);
}

TEST_F(NavigationCoreTest, FarAheadPassesSeveralWaypointsAtOnceAndFinishes)
{
   core.SetRoute(Zigzag());
   EXPECT_EQ(Fly(0, 10).leg, 1);
   nav::CoreResult r = Fly(10100, 12000);
   EXPECT_EQ(r.leg, 3);
   r = Fly(10000, 25000, 0);
   EXPECT_EQ(r.leg, 4);
   EXPECT_TRUE(r.IsRouteFinished());
   EXPECT_FALSE(r.crossTrackValid);
   for (const auto& leg : r.legs) {
      EXPECT_EQ(leg, nav::CoreResult::Leg{});
   }
   // Finished: still the last waypoint's bearing and distance, no time at speed 0.
   EXPECT_EQ(r.target.name, "W3");
   const auto [azimuth, distance, time] = r.GetDesiredAzimuthDistanceTime();
   EXPECT_NEAR(azimuth, map::Pi, 2e-3f);
   EXPECT_NEAR(distance, 5000, 20);
   EXPECT_EQ(time, 0.0f);
   EXPECT_FALSE(core.Update(At(0, 0)));
}

TEST_F(NavigationCoreTest, SettersAndModes)
{
   core.SetLMode(nav::LMode::Navigation);
   EXPECT_EQ(core.lMode, nav::LMode::Heading); // nothing to fly to
   core.SetRoute(Zigzag());
   core.SetRouteDirectTo(7);
   EXPECT_EQ(core.leg, 3);
   core.SetRoute(nav::Route("Three", {Point("A", 0, 0), Point("B", 0, 5000), Point("C", 0, 9000)}));
   EXPECT_EQ(core.leg, 0);
   core.SetRouteDirectTo(7);
   EXPECT_EQ(core.leg, 2);
   EXPECT_EQ(core.lMode, nav::LMode::Navigation);

   core.vMode = 3;
   core.SetBugAltitude(1500);
   EXPECT_EQ(core.vMode, 0);
   core.SetBugAzimuth(1.5f);
   EXPECT_EQ(core.lMode, nav::LMode::Heading);
   nav::CoreResult r;
   r.Update(core, At(0, 0), 50, false);
   EXPECT_EQ(r.GetDesiredAzimuthDistanceTime(), std::make_tuple(1.5f, 0.0f, 0.0f));
}

TEST_F(NavigationCoreTest, GuardUpdatesTheResultOfTheNavigation)
{
   nav::Navigation navigation;
   navigation.GetCoreGuard().SetRoute(Zigzag());
   navigation.Update(At(0, 10), 40);
   EXPECT_EQ(navigation.GetResult().leg, 1);
   EXPECT_TRUE(navigation.GetResult().legChanged);
   EXPECT_EQ(navigation.GetCoreGuard().GetCore().leg, 1);
   EXPECT_NEAR(navigation.GetResult().time, navigation.GetResult().distance / 40, 1e-2f);
   navigation.Update(At(0, 20), 40);
   EXPECT_FALSE(navigation.GetResult().legChanged);
}

// The result's change count moves with a change of the core and with an
// output that moved by a step; an update that moves nothing visibly leaves it.
TEST_F(NavigationCoreTest, TheChangeCountFollowsTheCoreAndTheStepsOfTheOutputs)
{
   nav::Navigation navigation;
   const common::ChangeCount& changes = navigation.GetChanges();
   navigation.Update(At(0, 10), 40);
   const std::uint32_t still = changes.Get();
   navigation.Update(At(0, 10), 40);
   EXPECT_EQ(changes.Get(), still); // heading, nothing to fly to

   navigation.GetCoreGuard().SetRoute(Zigzag());
   navigation.Update(At(0, 10), 40);
   const std::uint32_t routed = changes.Get();
   EXPECT_GT(routed, still);
   navigation.Update(At(0, 10.2f), 40); // 20 cm: below every step
   EXPECT_EQ(changes.Get(), routed);
   navigation.Update(At(0, 20), 40); // 10 m nearer the waypoint
   EXPECT_GT(changes.Get(), routed);
   const std::uint32_t moved = changes.Get();
   navigation.GetCoreGuard().SetBugAltitude(1000);
   navigation.Update(At(0, 20), 40);
   EXPECT_GT(changes.Get(), moved);
}

TEST(TimeIntervals, LowerBound)
{
   const nav::TimeInterval* row = nav::FindTimeIntervalLowerBound(50, 100000);
   ASSERT_NE(row, nullptr);
   EXPECT_EQ(row->major, 1800);
   EXPECT_STREQ(row->majorLabel, "30'");
   EXPECT_EQ(row->divisions, 3);
   EXPECT_EQ(nav::FindTimeIntervalLowerBound(50, 400), nullptr);
   EXPECT_EQ(nav::FindTimeIntervalLowerBound(0, 1), &nav::g_tiItems[0]);
   EXPECT_STREQ(nav::g_tiItems[13].minorLabel, "5\"");
}

// The marks the map's prediction and the path profile show, each row as the
// pilot reads it: times in seconds, labels and the divisions between marks.
TEST(TimeIntervals, TableWhole)
{
   struct Row
   {
      float major;
      std::string majorLabel;
      float minor;
      std::string minorLabel;
      int divisions;
   };
   const Row rows[] = {
      {7200, "2h", 3600, "1h", 3},   {5400, "1 30'", 2700, "45'", 3}, {3600, "1h", 1800, "30'", 3},
      {2400, "40'", 1200, "20'", 4}, {1800, "30'", 900, "15'", 3},    {1200, "20'", 600, "10'", 5},
      {600, "10'", 300, "5'", 5},    {360, "6'", 180, "3'", 3},       {240, "4'", 120, "2'", 2},
      {120, "2'", 60, "1'", 4},      {60, "1'", 30, "30\"", 3},       {30, "30\"", 15, "15\"", 3},
      {20, "20\"", 10, "10\"", 2},   {10, "10\"", 5, "5\"", 5},
   };
   ASSERT_EQ(std::size(nav::g_tiItems), std::size(rows));
   for (std::size_t i = 0; i < std::size(rows); ++i) {
      const nav::TimeInterval& have = nav::g_tiItems[i];
      EXPECT_EQ(have.major, rows[i].major) << i;
      EXPECT_EQ(have.majorLabel, rows[i].majorLabel) << i;
      EXPECT_EQ(have.minor, rows[i].minor) << i;
      EXPECT_EQ(have.minorLabel, rows[i].minorLabel) << i;
      EXPECT_EQ(have.divisions, rows[i].divisions) << i;
   }
}

} // namespace
