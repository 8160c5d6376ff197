// The look-ahead strip: when a new image is due, how far it reaches for a
// zoom, the job's image over terrain that is partly unknown, and the item in
// a real GL context (Mesa under Xvfb) with its job on a worker.

#include "panel/chart/lookahead/LookAhead.h"

#include "foundation/parallel/TaskPool.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "navigation/waypoint/UserWaypoints.h"
#include "panel/chart/profile/HorizontalMapping.h"
#include "panel/chart/tests/support/JobItemProbe.h"
#include "panel/chart/tests/support/TerrainTileFixture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <memory>
#include <numbers>
#include <thread>

namespace {

namespace la = panel::chart::lookahead;

constexpr float LookDeg = map::DegToRad;

TEST(LookAheadCriteriaTest, WhatAsksForANewImage)
{
   const common::FakeMonotonicClock clock(200000);
   const map::Coordinate3D at(14.5f * LookDeg, 46.5f * LookDeg, 1000);
   const float track = 0.5f * LookDeg; // just east of north: changes cross north
   const float range = 20000;
   const map::FlatEarth around(at);
   const auto moved = [&](float metres) {
      const map::Coordinate2D c = around.GetWGSFromPhiR(1.0f, metres);
      return map::Coordinate3D(c.longitude, c.latitude, at.altitude);
   };
   const auto climbed = [&](float metres) {
      return map::Coordinate3D(at.longitude, at.latitude, at.altitude + metres);
   };
   struct Case
   {
      const char* what;
      map::Coordinate3D position;
      float track;
      float range;
      std::uint32_t afterMs;
      bool expected;
   };
   const Case cases[] = {
      {"nothing changed", at, track, range, 5000, false},
      {"1.5 degrees of track", at, track - 1.5f * LookDeg, range, 600, false},
      {"2.5 degrees of track", at, track - 2.5f * LookDeg, range, 600, true},
      {"2.5 degrees of track too soon", at, track - 2.5f * LookDeg, range, 499, false},
      {"2.5 degrees at 500 ms", at, track + 2.5f * LookDeg, range, 500, true},
      {"1.5 degrees across north", at, 2 * std::numbers::pi_v<float> - 1.0f * LookDeg, range, 600, false},
      {"2.5 degrees across north", at, 2 * std::numbers::pi_v<float> - 2.0f * LookDeg, range, 600, true},
      {"0.9 % of zoom", at, track, range * 1.009f, 600, false},
      {"1.1 % of zoom", at, track, range * 1.011f, 600, true},
      {"1.1 % less zoom", at, track, range * 0.989f, 600, true},
      {"320 m away", moved(320), track, range, 600, false},
      {"340 m away", moved(340), track, range, 600, true},
      {"49 m higher", climbed(49), track, range, 600, false},
      {"51 m higher", climbed(51), track, range, 600, true},
      {"51 m lower", climbed(-51), track, range, 600, true},
   };
   for (const Case& c : cases) {
      la::CriteriaNewImage criteria;
      ASSERT_TRUE(criteria.Update(at, track, range, clock.Now()));
      EXPECT_EQ(criteria.Test(c.position, c.track, c.range, clock.Now() + c.afterMs), c.expected) << c.what;
   }

   // A new item asks at once (its stored time lies a second back); a
   // granted request holds off the next one for 500 ms.
   la::CriteriaNewImage criteria;
   EXPECT_TRUE(criteria.Update(at, track, range));
   EXPECT_FALSE(criteria.Update(climbed(500), track, range * 2));
   EXPECT_FALSE(criteria.Update(climbed(500), track, range * 2, clock.Now() + 499));
   EXPECT_TRUE(criteria.Update(climbed(500), track, range * 2, clock.Now() + 500));
   EXPECT_FALSE(criteria.Test(climbed(500), track, range * 2, clock.Now() + 5000));
   criteria.Invalidate(); // the image was lost
   EXPECT_TRUE(criteria.Test(climbed(500), track, range * 2, clock.Now() + 1000));
}

TEST(LookAheadSpanTest, ZoomSetsHowFarTheImageReaches)
{
   struct Case
   {
      float zoomDistance;
      float behind;
      float ahead;
   };
   for (const Case c : {Case{5000, 1200, 12000}, {50000, 5000, 50000}, {300000, 12000, 120000}}) {
      EXPECT_EQ(la::GetSpan(c.zoomDistance), (std::pair{c.behind, c.ahead})) << c.zoomDistance;
   }
   // The strip's width at 0.9 of the map's metres per pixel.
   const la::LookAhead item(
      QRect(0, 0, 400, 100), QRect(0, 0, 800, 200), [] { return 7.0f; }, nullptr, nullptr, nullptr);
   EXPECT_FLOAT_EQ(item.GetZoomDistance(10.0f), 7200.0f);

   // Behind and ahead along the track (north-east here), the aircraft at
   // 1/11 of the width.
   la::CriteriaNewImage criteria;
   const map::Coordinate3D at(14.5f * LookDeg, 46.5f * LookDeg, 1200);
   ASSERT_TRUE(criteria.Update(at, 45 * LookDeg, 5000));
   const auto [behind, ahead] = la::GetSpan(5000);
   std::vector<map::Coordinate3D> path = criteria.GetFlightLineCoordinates(behind, ahead);
   ASSERT_EQ(path.size(), 3u);
   const map::FlatEarth around(at);
   float bearing = 0;
   float distance = 0;
   around.GetBearingDistanceFromWGS(path[0].longitude, path[0].latitude, bearing, distance);
   EXPECT_NEAR(distance, 1200, 1);
   EXPECT_NEAR(bearing, 225 * LookDeg, 1e-3);
   around.GetBearingDistanceFromWGS(path[2].longitude, path[2].latitude, bearing, distance);
   EXPECT_NEAR(distance, 12000, 2);
   EXPECT_NEAR(bearing, 45 * LookDeg, 1e-3);
   EXPECT_NEAR(path[1].longitude, at.longitude, 1e-7);
   EXPECT_EQ(path[1].altitude, 0);
   const map::path_profile::HorizontalMapping mapping(std::move(path), 1100);
   EXPECT_NEAR(mapping.CoorToXLegOnly(1, at), 100, 0.1);
}

class LookAheadJobTest : public profiletest::TerrainTileFixture
{
};

TEST_F(LookAheadJobTest, AircraftOverKnownGroundAndUnknownTerrainHatched)
{
   // The tile's ground is known; east of it nothing: the strip must not
   // show ground there at 0 m, which would look like clearance.
   const float ground = GroundHeight();
   const map::Coordinate3D aircraft = profiletest::TerrainPoint(EastLongitude() - 0.05f, MidLatitude(),
                                                                ground + 300); // about 3.8 km inside
   la::CriteriaNewImage criteria;
   ASSERT_TRUE(criteria.Update(aircraft, 90 * LookDeg, 20000));
   const auto [behind, ahead] = la::GetSpan(20000);
   QImage image(550, 120, QImage::Format_RGBA8888);
   image.fill(Qt::red);
   la::DrawLookAhead(image, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, aircraft),
                     criteria.GetFlightLineCoordinates(behind, ahead));

   int groundLeft = 0;
   int hatched = 0;
   int groundRight = 0;
   for (int y = 1; y < 119; ++y) {
      groundLeft += profiletest::IsGroundColour(image.pixel(40, y)) ? 1 : 0;
      groundRight += profiletest::IsGroundColour(image.pixel(400, y)) ? 1 : 0;
      hatched += qRed(image.pixel(400, y)) == 60 && qGreen(image.pixel(400, y)) == 60 ? 1 : 0;
   }
   // The range runs from 30 m under the ground to 1000 m above the
   // aircraft: 30 of 1330 m are ground.
   EXPECT_NEAR(groundLeft, 3, 1);
   EXPECT_EQ(groundRight, 0);
   EXPECT_GT(hatched, 10);
   // The aircraft's level line (light grey) runs from its place, 1/11 of
   // the width, to the right edge, 1000 m below the top.
   const auto isLevel = [](QRgb c) {
      return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 150 && qRed(c) < 230 && qAlpha(c) == 255;
   };
   const int levelRow = qRound(120.0f * 1000 / 1330);
   int found = -1;
   for (int y = levelRow - 3; y <= levelRow + 3 && found < 0; ++y) {
      found = isLevel(image.pixel(530, y)) && isLevel(image.pixel(300, y)) ? y : -1;
   }
   ASSERT_GE(found, 0);
   EXPECT_FALSE(isLevel(image.pixel(5, found))); // behind the aircraft: sky
   EXPECT_EQ(qAlpha(image.pixel(5, 5)), 202);
}

TEST_F(LookAheadJobTest, WaypointsNearTheTrackAreFoundAndMarked)
{
   // 120 km ahead, 12 km behind, 5 px a km. The path is searched at points
   // 20 km apart within 11,661.904 m: a waypoint 10 km past a search point
   // and 5.9 km beside the track (11,611 m from the nearest) is found and
   // marked; one 6.2 km beside it is found but too far off for a mark.
   const map::Coordinate3D aircraft = profiletest::TerrainPoint(WestLongitude() + 0.1f, MidLatitude(), 1500);
   la::CriteriaNewImage criteria;
   ASSERT_TRUE(criteria.Update(aircraft, 90 * LookDeg, 120000));
   const auto [behind, ahead] = la::GetSpan(120000);
   const map::FlatEarth around(aircraft);
   const auto beside = [&](float along, float left) {
      const map::Coordinate2D c = around.GetWGSFromFlat(along, left);
      return map::Coordinate3D(c.longitude, c.latitude, 0);
   };
   using vazu::waypoint::User;
   m_model->GetNavigationStore().AddUserWaypoint(
      User(beside(10000, 5900), "EDGE", "", vazu::waypoint::UserType::Imported));
   m_model->GetNavigationStore().AddUserWaypoint(
      User(beside(40000, 6200), "WIDE", "", vazu::waypoint::UserType::Imported));

   QImage image(660, 120, QImage::Format_RGBA8888);
   la::DrawLookAhead(image, profiletest::StoresOf(*m_model), profiletest::InputsOf(*m_model, aircraft),
                     criteria.GetFlightLineCoordinates(behind, ahead));
   const auto darkIn = [&image](int x0, int x1) {
      int n = 0;
      for (int y = 0; y < image.height(); ++y) {
         for (int x = x0; x <= x1; ++x) {
            const QRgb c = image.pixel(x, y);
            n += qAlpha(c) == 255 && qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40 ? 1 : 0;
         }
      }
      return n;
   };
   EXPECT_GT(darkIn(108, 112), 40); // EDGE: 22 km from the left edge, its dashed line and name
   EXPECT_EQ(darkIn(240, 280), 0);  // WIDE: 52 km, nothing
}

class LookAheadItemTest : public profiletest::JobItemProbe
{
protected:
   LookAheadItemTest()
   {
      Width = 400;
      Height = 240;
   }

   // The model with the aircraft placed by hand (its last known position).
   std::unique_ptr<tarvo::Model> MakeModel()
   {
      auto model = std::make_unique<tarvo::Model>(78, m_store);
      model->Initialize(nullptr);
      model->GetLastKnownCoordinate().Initialize(map::Coordinate3D(14.5f * LookDeg, 46.5f * LookDeg, 1500));
      return model;
   }

   can::DirectNOD m_store;
};

TEST_F(LookAheadItemTest, FirstFrameAsksAtOnceAndShowsTheImageUntilTheZoomIsTooFar)
{
   uitest::EnsureApplication();
   const std::unique_ptr<tarvo::Model> model = MakeModel();
   parallel::TaskPool pool;
   float metresPerPixel = 20;
   const QRect strip(0, 140, 400, 100);
   std::unique_ptr<profiletest::FixedProfileSource> made = profiletest::MakeSource(*model);
   profiletest::FixedProfileSource* source = made.get();
   la::LookAhead item(
      strip, strip, [&metresPerPixel] { return metresPerPixel; }, std::move(made),
      model->GetParameters().Find(can::Id::AboveGroundLevel), &pool);
   Draw(item);
   ASSERT_TRUE(item.IsJobPending()); // the first frame asks at once
   // 400 px x 0.9 x 20 m = 7.2 km: the least reach, 1.2 km back, 12 km on.
   ASSERT_EQ(item.GetRequestedPath().size(), 3u);
   EXPECT_NEAR(map::GetDistanceFlat(item.GetRequestedPath()[0], item.GetRequestedPath()[2]), 13200, 3);
   pool.ConstructThreads(1);
   QImage image = DrawUntilIdle(item);
   EXPECT_FALSE(item.IsJobPending());
   // Nothing changed: no further job.
   image = Draw(item);
   EXPECT_FALSE(item.IsJobPending());
   // The item draws in its own coordinates: the image over its 400 x 100.
   EXPECT_GT(Count(image, QRect(10, 10, 380, 80), itemtest::Shade::Any), 20000);
   EXPECT_EQ(Count(image, QRect(0, 105, 400, 135), itemtest::Shade::Any), 0);

   EXPECT_EQ(Count(image, QRect(0, 0, 400, 100), itemtest::Shade::Red), 0);
   // The height above ground at the bottom left, whole inside the strip, on
   // a dark plate of its own.
   EXPECT_GT(Count(image, QRect(0, 70, 120, 29), itemtest::Shade::White), 10);
   // Its glyphs end above the strip's last row (a lone light pixel of the
   // picture there is no cut text).
   int lowestTextRow = -1;
   for (int y = 70; y < 100; ++y) {
      if (Count(image, QRect(0, y, 120, 1), itemtest::Shade::White) >= 3) {
         lowestTextRow = y;
      }
   }
   EXPECT_GE(lowestTextRow, 70);
   EXPECT_LT(lowestTextRow, 99);

   // Along a stale position the strip is crossed, corner to corner.
   source->fresh = false;
   image = Draw(item);
   EXPECT_GT(Count(image, QRect(0, 0, 12, 8), itemtest::Shade::Red), 0);
   EXPECT_GT(Count(image, QRect(388, 92, 12, 8), itemtest::Shade::Red), 0);
   EXPECT_GT(Count(image, QRect(190, 42, 20, 16), itemtest::Shade::Red), 0);
   source->fresh = true;

   // Another strip of the same size has an atlas entry of its own: it does
   // not show this one's image.
   la::LookAhead other(
      strip, strip, [] { return 20.0f; }, nullptr, nullptr, nullptr);
   EXPECT_EQ(Count(Draw(other), QRect(0, 0, 400, 240), itemtest::Shade::Any), 0);

   // Farther than 200 km across the strip: nothing shows.
   metresPerPixel = 600; // 216 km
   image = Draw(item);
   EXPECT_EQ(Count(image, image.rect(), itemtest::Shade::Any), 0);
}

TEST_F(LookAheadItemTest, TouchTogglesTheRectanglesAndGesturesStopAtTheStrip)
{
   const QRect small(200, 190, 200, 50);
   const QRect large(0, 140, 400, 100);
   la::LookAhead item(
      small, large, [] { return 10.0f; }, nullptr, nullptr, nullptr);
   const auto settle = [&] {
      Draw(item);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (item.IsResizing() && std::chrono::steady_clock::now() < until) {
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
         Draw(item);
      }
   };
   settle();
   EXPECT_EQ(item.GetGeometry(), small);
   EXPECT_TRUE(item.OnTouch({10, 10}));
   settle();
   EXPECT_EQ(item.GetGeometry(), large);
   EXPECT_TRUE(item.OnTouch({10, 10}));
   settle();
   EXPECT_EQ(item.GetGeometry(), small);
   EXPECT_TRUE(item.OnTouchStart({10, 10}));
   EXPECT_TRUE(item.OnLongTouch({10, 10}));
   EXPECT_TRUE(item.OnPinch({10, 10}, 2.0f));
   EXPECT_TRUE(item.OnPan({10, 10}, {100, 10}));
   EXPECT_EQ(item.GetGeometry(), small);

   // Both rectangles equal: a touch changes nothing, even where a layout
   // placed the strip.
   la::LookAhead same(
      large, large, [] { return 10.0f; }, nullptr, nullptr, nullptr);
   const QRect laidOut(0, 600, 400, 100);
   same.SetGeometry(laidOut);
   EXPECT_TRUE(same.OnTouch({10, 10}));
   EXPECT_FALSE(same.IsResizing());
   EXPECT_EQ(same.GetGeometry(), laidOut);
}

TEST_F(LookAheadItemTest, JobOutlivesItsItem)
{
   uitest::EnsureApplication();
   const std::unique_ptr<tarvo::Model> model = MakeModel();
   parallel::TaskPool pool;
   {
      la::LookAhead item(
         QRect(0, 140, 400, 100), QRect(0, 140, 400, 100), [] { return 20.0f; }, profiletest::MakeSource(*model),
         nullptr, &pool);
      Draw(item);
      ASSERT_TRUE(item.IsJobPending());
   }
   // The item is gone; the queued job still paints into its own share of
   // the image (the sanitizer build catches any write into freed memory).
   // Jobs start in order: once the next one ran, the look-ahead's has too.
   pool.ConstructThreads(1);
   EXPECT_EQ(pool.Execute([] { return 7; }).get(), 7);
}

} // namespace
