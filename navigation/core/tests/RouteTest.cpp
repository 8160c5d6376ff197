// Navigation waypoints, routes and the stored route list.

#include "mapdata/geo/FlatEarth.h"
#include "navigation/core/Route.h"

#include <gtest/gtest.h>

namespace {

using vazu::navigation::Route;
using vazu::navigation::Routes;
using vazu::navigation::Waypoint;

// Degrees of freedom are in radians here, and 0.8 is far enough from the equator and the poles
// that metres east turn into ordinary longitude steps.
constexpr float Lat = 0.8f;

// A waypoint x metres east of a fixed point.
Waypoint East(const std::string& name, float metres, float altitude = 300)
{
   // The projection is built anew from the same origin on each call, so equal metres give equal
   // coordinates; the equality and search tests rely on that.
   const map::Coordinate2D c = map::FlatEarth(0.25f, Lat).GetWGSFromFlat(metres, 0);
   return Waypoint(name, {c, altitude});
}

// Points are named P0, P1 and so on in list order, so a test can tell by name which ones survived
// an edit. All get the default altitude of 300.
Route Line(const std::string& name, std::initializer_list<float> metres)
{
   std::vector<Waypoint> w;
   int i = 0;
   for (const float m : metres) {
      w.push_back(East("P" + std::to_string(i++), m));
   }
   return Route(name, std::move(w));
}

TEST(NavigationWaypoint, ValidityAndSameness)
{
   EXPECT_FALSE(Waypoint().IsValid());
   // The lower altitude limit is exclusive: -512 is refused while -511.9 passes.
   EXPECT_FALSE(Waypoint("A", {0.1f, 0.2f, -512}).IsValid());
   EXPECT_TRUE(Waypoint("A", {0.1f, 0.2f, -511.9f}).IsValid());
   EXPECT_FALSE(Waypoint("A", {map::Pi, 0.2f, 0}).IsValid());
   EXPECT_EQ(Waypoint("ABCDEFGHIJKL", {}).name, "ABCDEFGHIJ");

   const Waypoint a("A", {0.1f, 0.2f, 100});
   // An offset of 4e-5 rad on both axes still counts as the same place; 6e-5 on one axis does not.
   const Waypoint near("B", {0.1f + 4e-5f, 0.2f + 4e-5f, 200});
   EXPECT_TRUE(a.IsEqual2DCoordinate(near));
   // Sameness has three grades: position alone, position with name, and those two with altitude.
   EXPECT_FALSE(a.IsEqual2D(near));
   EXPECT_FALSE(a.IsEqual2DCoordinate(Waypoint("A", {0.1f + 6e-5f, 0.2f, 100})));
   EXPECT_TRUE(a.IsEqual2D(Waypoint("A", {0.1f, 0.2f + 4e-5f, 200})));
   EXPECT_FALSE(a.IsEqual3D(Waypoint("A", {0.1f, 0.2f, 200})));

   Waypoint cleared = a;
   cleared.Clear();
   EXPECT_EQ(cleared, Waypoint());
}

TEST(NavigationRoute, ModesValidityAndTitles)
{
   EXPECT_EQ(Route().GetMode(), Route::Mode::Empty);
   EXPECT_EQ(Route("", {East("A", 0)}).GetMode(), Route::Mode::DirectTo);
   EXPECT_EQ(Route(std::string(20, 'R'), {}).name, std::string(15, 'R'));

   // The minimum length lies between 999 m and 1001 m.
   EXPECT_FALSE(Line("Short", {0, 999}).IsValidMultiPoint());
   EXPECT_TRUE(Line("Long", {0, 1001}).IsValidMultiPoint());
   Route nameless = Line("", {0, 5000});
   // At 5000 m the length is sufficient, so the empty names are what fails the route.
   nameless.waypoints[1].name.clear();
   EXPECT_FALSE(nameless.IsValidMultiPoint());
   EXPECT_FALSE(Route("", {Waypoint("", {0.1f, 0.2f, 0})}).IsValidDirectTo());
   EXPECT_TRUE(Route("", {Waypoint("D", {0.1f, 0.2f, 0})}).IsValidDirectTo());

   EXPECT_EQ(Route("", {East("A", 0)}).GetTitle(), "[auto]");
   // An unnamed route takes its title from its first and last points; BRAVO does not appear.
   EXPECT_EQ(Route("", {East("ALPHA", 0), East("BRAVO", 5000), East("DELTA", 9000)}).GetTitle(), "ALPHA-DELTA");
   EXPECT_EQ(Line("Trip", {0, 5000}).GetTitle(), "Trip");

   const Route r = Line("R", {0, 5000, 9000});
   // The search goes by position, so "X" finds P1. Starting from index 2 passes over it.
   EXPECT_EQ(r.FindIndex(East("X", 5000), 0), 1u);
   EXPECT_EQ(r.FindIndex(East("X", 5000), 2), Route::NotFound);
   EXPECT_EQ(r.FindIndex(Waypoint(), 0), Route::NotFound);
}

TEST(NavigationRoute, CleanupComparesWithTheLastKeptWaypoint)
{
   // P1 is 600 m from P0 and goes. P2 is only 600 m from P1 but 1200 m from the kept P0, so it
   // stays.
   Route r = Line("R", {0, 600, 1200, 3000});
   EXPECT_TRUE(r.Cleanup(1000));
   ASSERT_EQ(r.waypoints.size(), 3u);
   EXPECT_EQ(r.waypoints[0].name, "P0");
   EXPECT_EQ(r.waypoints[1].name, "P2");
   EXPECT_EQ(r.waypoints[2].name, "P3");
   EXPECT_FALSE(r.Cleanup(1000));

   // Two coinciding points are left alone.
   Route same = Line("S", {0, 0});
   EXPECT_FALSE(same.Cleanup(1000));
   EXPECT_EQ(same.waypoints.size(), 2u);

   Route edit = Line("E", {0, 5000});
   // The names run P0 M P1, then P0 M P1 Z, S M P1 Z, S M Z, and reversed Z M S.
   edit.Insert(1, East("M", 2500));
   edit.Add(East("Z", 9000));
   edit.Set(0, East("S", 10));
   edit.Erase(2);
   edit.Reverse();
   ASSERT_EQ(edit.waypoints.size(), 3u);
   EXPECT_EQ(edit.waypoints[0].name, "Z");
   EXPECT_EQ(edit.waypoints[2].name, "S");
}

TEST(NavigationRoutes, ListOperationsAndTheModifiedFlag)
{
   Routes list;
   EXPECT_EQ(list.Append(Line("One", {0})), nullptr);
   EXPECT_EQ(list.AddToFront(Line("Short", {0, 900})), nullptr);
   EXPECT_FALSE(list.IsModified());

   ASSERT_NE(list.Append(Line("A", {0, 5000})), nullptr);
   ASSERT_NE(list.Append(Line("B", {0, 7000})), nullptr);
   EXPECT_TRUE(list.IsModified());
   list.SetModified(false);
   // An equal route (same name, same points within the tolerance) is found.
   Route again = Line("A", {0, 5000});
   // Append ignores altitude when it looks for an equal route, so it returns the stored entry and
   // leaves the flag down.
   again.waypoints[0].coordinate.altitude = 999;
   EXPECT_EQ(list.Append(std::move(again)), &list.Get(0));
   EXPECT_FALSE(list.IsModified());

   Route higher = Line("A", {0, 5000});
   EXPECT_TRUE(list.Set(0, Route(higher)));
   EXPECT_FALSE(list.IsModified()); // identical
   // Set does compare altitude: one unit more is a change.
   higher.waypoints[1].coordinate.altitude = 301;
   EXPECT_TRUE(list.Set(0, std::move(higher)));
   EXPECT_TRUE(list.IsModified());
   EXPECT_FALSE(list.Set(0, Line("Bad", {0, 10})));

   list.SetModified(false);
   // Only indexes 0 and 1 exist, so this call changes nothing.
   list.MoveToFront(2);
   EXPECT_FALSE(list.IsModified());
   // B is already stored and moves to the front without a second copy, which the count of 3 after
   // adding C confirms.
   EXPECT_EQ(list.AddToFront(Line("B", {0, 7000}))->name, "B");
   EXPECT_EQ(list.Get(1).name, "A");
   EXPECT_EQ(list.AddToFront(Line("C", {0, 3000}))->name, "C");
   EXPECT_EQ(list.GetCount(), 3u);
   list.Reverse(0);
   EXPECT_EQ(list.Get(0).waypoints[0].name, "P1");
   list.Erase(0);
   EXPECT_EQ(list.Get(0).name, "B");
   list.SetModified(false);
   list.Clear();
   EXPECT_TRUE(list.IsModified());
   EXPECT_TRUE(list.IsEmpty());
}

} // namespace
