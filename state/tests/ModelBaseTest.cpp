/*
 * Puts bus values into a test bench and checks what the model makes of them: position, speed,
 * flight and engine state, navigation commands and the external navigator's data. Nothing runs by
 * itself, so a test puts its values, settles the GNSS where it needs it, and calls the 50 ms and
 * one-second updates by hand. Time moves when the bench clock is advanced, and a value's age
 * against that clock decides whether it still counts. The test model records the commands and
 * saves that the checks look at.
 */
#include "state/model/ModelBase.h"

#include "can/ReadRecord.h"
#include "state/tests/support/TestModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vazu::ActivateAP;
using vazu::navigation::Action;

constexpr float Deg = 3.1415927f / 180.0f;

class ModelBaseTest : public testing::Test
{
protected:
   // Runs the 50 ms update for the given time, n ms at a time.
   std::string Run50ms(std::uint32_t ms)
   {
      testing::internal::CaptureStderr();
      // The update comes before the clock step, so the first one runs at the present time. A time
      // that is no multiple of 50 is rounded up to a whole step.
      for (std::uint32_t t = 0; t < ms; t += 50) {
         model.Update50ms();
         bench.clock.Advance(50);
      }
      return testing::internal::GetCapturedStderr();
   }
   static int Count(const std::string& text, const std::string& what)
   {
      int n = 0;
      for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
         ++n;
      }
      return n;
   }

   testmodel::Bench bench;
   testmodel::TestModel model{bench.store, bench.feed};
};

TEST_F(ModelBaseTest, NullInsPositionIsReportedOnceASecondAndGnssIsUsed)
{
   bench.PutGnss(14.5f * Deg, 46.0f * Deg, 300.0f, 0.0f);
   model.SettleGnss();
   std::string printed;
   // The updates run at 0, 50 and so on up to 950 ms. Each finds longitude and latitude 0, which
   // counts as a missing position and not as a place, but only the one at 0 ms reports it.
   for (int i = 0; i < 20; ++i) {
      bench.PutIns(0, 0, 300.0f);
      printed += Run50ms(50);
   }
   EXPECT_EQ(Count(printed, "Null INS coordinate\n"), 1);
   const auto p = model.GetCoordinate();
   EXPECT_TRUE(p.second);
   EXPECT_FLOAT_EQ(p.first.latitude, 46.0f * Deg);
   EXPECT_FALSE(model.GetCoordinateINS().second);

   // A second later it is reported again (more than 1000 ms apart).
   bench.clock.Advance(10);
   bench.PutIns(0, 0, 300.0f);
   EXPECT_EQ(Count(Run50ms(50), "Null INS coordinate"), 1);
}

TEST_F(ModelBaseTest, InsPositionWinsWhileFresh)
{
   bench.PutGnss(14.5f * Deg, 46.0f * Deg, 300.0f, 0.0f);
   model.SettleGnss();
   bench.PutIns(15.0f * Deg, 45.0f * Deg, 900.0f);
   model.Update50ms();
   auto p = model.GetCoordinate();
   EXPECT_TRUE(p.second);
   EXPECT_FLOAT_EQ(p.first.longitude, 15.0f * Deg);
   EXPECT_FLOAT_EQ(p.first.altitude, 900.0f);

   // 2499 ms old is still fresh; 2500 ms is stale: the GNSS takes over, quietly.
   bench.clock.Advance(2499);
   // The first GNSS fix is as old as the INS position, so it has to be renewed or there would be
   // nothing to take over.
   bench.PutGnss(14.5f * Deg, 46.0f * Deg, 300.0f, 0.0f);
   model.SettleGnss();
   EXPECT_TRUE(model.GetCoordinateINS().second);
   bench.clock.Advance(1);
   model.Update50ms();
   testing::internal::CaptureStderr();
   p = model.GetCoordinate();
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
   EXPECT_TRUE(p.second);
   EXPECT_NEAR(p.first.longitude, 14.5f * Deg, 1e-5f); // filtered
}

// A frame that shows the position where a move of less than 10 m does not
// show gives the INS registers room of 10 m: in longitude, wider by the
// latitude's shrinking of the meridians' distance.
TEST_F(ModelBaseTest, ThePositionsRoomToMoveIsMetresOnTheGround)
{
   bench.PutIns(15.0f * Deg, 60.0f * Deg, 900.0f);
   // The record is opened before GetCoordinate so that it notes the values read there.
   can::ReadRecord record;
   const auto p = model.GetCoordinate();
   ASSERT_TRUE(p.second);
   model.ToleratePosition(10.0f, p.first.latitude);
   const can::ReadRecord::Shown shown = record.Take(bench.store.GetUsedCount());
   ASSERT_EQ(shown.tolerated.size(), 2u);
   // The registers are in radians, so 10 m are 10 / EarthRadius in latitude. At 60 degrees the
   // meridians are half as far apart, and the same 10 m take 20 / EarthRadius in longitude.
   const float metre = 1.0f / map::EarthRadius;
   for (const can::ReadRecord::Tolerance& t : shown.tolerated) {
      if (t.key == can::MakeValueKey(can::Id::InsLatitude, 0)) {
         EXPECT_FLOAT_EQ(t.room, 10.0f * metre);
      } else {
         EXPECT_EQ(t.key, can::MakeValueKey(can::Id::InsLongitude, 0));
         EXPECT_NEAR(t.room, 20.0f * metre, 1e-3f * metre); // cos 60 degrees
      }
   }
   // The altitude read with it has no room.
   EXPECT_EQ(shown.keys.size(), 1u);
}

TEST_F(ModelBaseTest, AFreshAltitudeDoesNotMakeAStaleInsPositionCurrent)
{
   bench.PutIns(15.0f * Deg, 45.0f * Deg, 900.0f);
   // Longitude and latitude are now past the 2500 ms limit. The age must come from them: the
   // newest stamp of the three would let the altitude keep a dead position alive.
   bench.clock.Advance(5000);
   bench.Put(can::Id::BaroCorrectedAltitude, 950.0f);
   EXPECT_FALSE(model.GetCoordinateINS().second);
}

TEST_F(ModelBaseTest, InvalidInsPositionIsReportedInDegrees)
{
   // A longitude of 4.0 rad is more than pi and so invalid; in degrees it is 4 x 180 / pi =
   // 229.183. The second query at the same time adds no second line.
   bench.PutIns(4.0f, 0.5f, 100.0f);
   testing::internal::CaptureStderr();
   EXPECT_FALSE(model.GetCoordinateINS().second);
   model.GetCoordinateINS();
   const std::string printed = testing::internal::GetCapturedStderr();
   EXPECT_EQ(Count(printed, "Invalid INS coordinate: (229.183"), 1) << printed;
}

TEST_F(ModelBaseTest, WithoutInsAndGnssTheLastKnownPositionIsUsedAsInvalid)
{
   const map::Coordinate3D home(14.0f * Deg, 46.0f * Deg, 290.0f);
   model.GetLastKnownCoordinate().Initialize(home);
   const auto p = model.GetCoordinate();
   // The stored place is handed out all the same; the flag is what tells a caller that it is not a
   // current position.
   EXPECT_FALSE(p.second);
   EXPECT_EQ(p.first, home);
   EXPECT_FALSE(model.IsGNSSAvailable());
   EXPECT_FALSE(model.IsFlying());
}

TEST_F(ModelBaseTest, NavigationSpeedOnTheGroundAndInTheAir)
{
   model.options.aircraft.cruisingSpeed = 50.0f;
   bench.PutGnss(0.25f, 0.8f, 300.0f, 5.0f);
   model.SettleGnss();
   model.GetNavigation().GetCoreGuard().SetDirectTo(vazu::navigation::Waypoint("D", {0.26f, 0.8f, 300.0f}));
   model.Update50ms();
   // On the ground the cruising speed is used and not the 5 m/s of the GNSS.
   EXPECT_FLOAT_EQ(model.GetNavigationSpeed(), 50.0f);
   // The 50 ms update flies the core at that speed.
   const vazu::navigation::CoreResult& result = model.GetNavigation().GetResult();
   // 0.01 rad of longitude at 0.8 rad of latitude is about 44 km, which takes nearly 890 s at 50
   // m/s.
   EXPECT_GT(result.distance, 40000.0f);
   EXPECT_FLOAT_EQ(result.time, result.distance / 50.0f);

   bench.PutWord(can::Id::FlyingStatus, 1);
   EXPECT_TRUE(model.IsFlying());
   EXPECT_TRUE(model.IsMoving());
   // In the air the 5 m/s of ground speed are raised to a floor of 11.11 m/s. A floor keeps the
   // division by speed from giving endless times.
   EXPECT_FLOAT_EQ(model.GetNavigationSpeed(), 11.111112f);
   EXPECT_NEAR(model.GetGroundSpeedOnMove(), 5.0f, 1e-4f); // filtered

   // A low cruising speed is raised to 13.89 m/s.
   bench.PutWord(can::Id::FlyingStatus, 0);
   model.options.aircraft.cruisingSpeed = 5.0f;
   EXPECT_FLOAT_EQ(model.GetNavigationSpeed(), 13.89f);
}

TEST_F(ModelBaseTest, EngineRunningIsDebouncedForFiveSeconds)
{
   bench.Put(can::Id::EngineRPM, 0.0f);
   model.Update1s(); // the first sample decides at once
   EXPECT_FALSE(model.IsEngineRunning());
   // The 2000 rpm are first seen at 1000 ms and must last 5000 ms. The loop's last update at 5000
   // is therefore still too early, and the one at 6000 switches.
   for (int s = 0; s < 5; ++s) {
      bench.clock.Advance(1000);
      bench.Put(can::Id::EngineRPM, 2000.0f);
      model.Update1s();
      EXPECT_FALSE(model.IsEngineRunning()) << s;
   }
   bench.clock.Advance(1000);
   // The rpm is not put again: at 1000 ms old it still counts.
   model.Update1s();
   EXPECT_TRUE(model.IsEngineRunning());
}

TEST_F(ModelBaseTest, MovingOnTheGroundFollowsTheGnssSpeed)
{
   bench.PutGnss(0.25f, 0.8f, 300.0f, 5.0f, 1.0f);
   model.SettleGnss();
   model.Update50ms();
   model.Update1s();
   // No flying state was put, so the GNSS speed of 5 m/s alone makes this moving.
   EXPECT_TRUE(model.IsMoving());
   EXPECT_NEAR(model.GetTrackOnMove(), 1.0f, 1e-5f); // filtered
}

TEST_F(ModelBaseTest, DeclinationFallsBackToTheOptionWhenOld)
{
   model.options.azimuth.declination = 0.02f;
   bench.Put(can::Id::MagneticDeclination, 0.1f);
   bench.clock.Advance(2499);
   EXPECT_FLOAT_EQ(model.GetMagneticDeclination(), 0.1f);
   // Magnetic is true minus declination: 0.05 - 0.1 = -0.05, brought into the range from 0 to 2 pi
   // as 6.2332. The way back adds it: 6.25 + 0.1 - 2 pi = 0.0668.
   EXPECT_FLOAT_EQ(model.GetMagneticFromTrue(0.05f), 6.2331853f);
   EXPECT_NEAR(model.GetTrueFromMagnetic(6.25f), 0.06681469f, 1e-6);
   bench.clock.Advance(1); // 2500 ms old
   EXPECT_FLOAT_EQ(model.GetMagneticDeclination(), 0.02f);
}

TEST_F(ModelBaseTest, NavigationCommandsPassAxesOnlyWhenTheAutopilotIsAskedFor)
{
   model.SetNavigationBugAltitude(1000.0f, Action::Received, ActivateAP::Yes);
   // The value 2 is neither Yes nor No. Anything other than Yes must pass no axes, so that a stray
   // value does not engage the autopilot.
   model.SetNavigationBugAltitude(1000.0f, Action::Local, static_cast<ActivateAP>(2));
   model.SetNavigationBugAzimuth(1.0f, Action::Local, ActivateAP::Yes);
   model.SetNavigationBugVerticalSpeed(2.0f, Action::Local);
   // The number is a mask of axes: 1 for the altitude, 2 for the azimuth, 0 when the autopilot was
   // not asked for. The disconnect below sends 3, which is both.
   const std::vector<std::pair<Action, unsigned int>> expected = {
      {Action::Received, 1}, {Action::Local, 0}, {Action::Local, 2}, {Action::Local, 0}};
   EXPECT_EQ(model.navigationChanges, expected);
   // The core is copied while the temporary guard still exists, so the checks work on a snapshot
   // and do not hold the guard.
   const vazu::navigation::Core core = model.GetNavigation().GetCoreGuard().GetCore();
   EXPECT_FLOAT_EQ(core.bugAltitude, 1000.0f);
   EXPECT_FLOAT_EQ(core.bugAzimuth, 1.0f);
   EXPECT_FLOAT_EQ(core.bugVerticalSpeed, 2.0f);

   model.DisconnectAutopilot();
   ASSERT_EQ(model.autopilotCommands.size(), 1u);
   EXPECT_EQ(model.autopilotCommands[0], std::make_pair(3u, vazu::autopilot::Operation::Disconnect));
}

TEST_F(ModelBaseTest, CommandsThatTakeTheLateralAxisStopFollowingTheExternalNavigator)
{
   model.SetFollowExternalDirectTo(true);
   model.SetNavigationBugAltitude(1000.0f, Action::Local, ActivateAP::No);
   EXPECT_TRUE(model.IsFollowExternalDirectTo());
   model.SetNavigationLMode(vazu::navigation::LMode::Navigation, Action::Local, ActivateAP::No);
   EXPECT_TRUE(model.IsFollowExternalDirectTo());
   // A direct-to replaces the target taken from the navigator, so following ends even with
   // ActivateAP::No. The altitude and the lateral mode above leave that target alone.
   model.SetNavigationRouteDirectTo(0, Action::Local, ActivateAP::No);
   EXPECT_FALSE(model.IsFollowExternalDirectTo());
}

TEST_F(ModelBaseTest, LevelTakesThePresentTrackAndAltitudeButNeverStaleOnes)
{
   // Nothing received: the autopilot must not be sent to track 0 and 0 m.
   testing::internal::CaptureStderr();
   EXPECT_FALSE(model.SetNavigationBugLevel(Action::Local, ActivateAP::Yes));
   testing::internal::GetCapturedStderr();
   EXPECT_TRUE(model.navigationChanges.empty());

   bench.Put(can::Id::YawTrackAngle, 2.0f);
   bench.Put(can::Id::BaroCorrectedAltitude, 1500.0f);
   model.SetFollowExternalDirectTo(true);
   EXPECT_TRUE(model.SetNavigationBugLevel(Action::Local, ActivateAP::Yes));
   ASSERT_EQ(model.navigationChanges.size(), 1u);
   // The mask is 1 for the altitude plus 2 for the azimuth, sent as one change. As the lateral
   // axis is among them, following ends too.
   EXPECT_EQ(model.navigationChanges[0].second, 3u);
   EXPECT_FALSE(model.IsFollowExternalDirectTo());
   const vazu::navigation::Core core = model.GetNavigation().GetCoreGuard().GetCore();
   EXPECT_FLOAT_EQ(core.bugAzimuth, 2.0f);
   EXPECT_FLOAT_EQ(core.bugAltitude, 1500.0f);
}

TEST_F(ModelBaseTest, FollowsADifferingExternalDirectToOnlyWhenAsked)
{
   testmodel::FakeNavigator receiver;
   model.receiver = &receiver;
   vazu::navigation::Waypoint wp("LJLJ", {0.25f, 0.8f, 388.0f});
   // A copy goes in, so that wp stays usable for the comparisons below.
   receiver.directTo.Set(vazu::navigation::Waypoint(wp));

   model.Update1s();
   // Without following, a differing waypoint is offered by the query but not flown.
   EXPECT_TRUE(model.navigationChanges.empty());
   EXPECT_EQ(model.GetExternalDirectToIfDifferent(), wp);

   model.SetFollowExternalDirectTo(true);
   model.Update1s();
   ASSERT_EQ(model.navigationChanges.size(), 1u);
   // The waypoint is taken as a local change with no axes, so following does not engage the
   // autopilot.
   EXPECT_EQ(model.navigationChanges[0], std::make_pair(Action::Local, 0u));
   EXPECT_EQ(model.GetNavigation().GetCoreGuard().GetDirectTo(), wp);
   // Taking the waypoint over must not count as a direct-to command by the pilot, or following
   // would switch itself off after the first one.
   EXPECT_TRUE(model.IsFollowExternalDirectTo());

   // The same waypoint again: nothing happens.
   model.Update1s();
   EXPECT_EQ(model.navigationChanges.size(), 1u);
   EXPECT_FALSE(model.GetExternalDirectToIfDifferent().has_value());
}

TEST_F(ModelBaseTest, ExternalNavigatorQueriesWithoutAReceiver)
{
   // The receiver is still null here, so the queries have to answer without touching it.
   EXPECT_FALSE(model.IsExternalNMEAAlive());
   EXPECT_FALSE(model.IsExternalNMEADirectToAvailable());
   EXPECT_FALSE(model.IsExternalNMEARouteAvailable());
   EXPECT_FALSE(model.GetExternalRouteIfDifferent().has_value());
   testmodel::FakeNavigator receiver;
   model.receiver = &receiver;
   EXPECT_TRUE(model.IsExternalNMEAAlive());
}

TEST_F(ModelBaseTest, GLoadExtremesIgnoreAnAccelerationNeverReceived)
{
   model.Update50ms();
   // The extremes start at 1 g. If a missing acceleration were taken as 0 g, the minimum would
   // drop to 0 before any flight.
   EXPECT_FLOAT_EQ(model.GetGLoadMin(), 1.0f);
   EXPECT_FLOAT_EQ(model.GetGLoadMax(), 1.0f);

   bench.Put(can::Id::AccZ, 2.0f * 9.80665f);
   model.Update50ms();
   bench.Put(can::Id::AccZ, 0.5f * 9.80665f);
   model.Update50ms();
   EXPECT_FLOAT_EQ(model.GetGLoadMax(), 2.0f);
   EXPECT_FLOAT_EQ(model.GetGLoadMin(), 0.5f);

   // A unit that fell silent leaves its last value, which no longer counts.
   model.ResetGLoad();
   bench.clock.Advance(2501);
   model.Update50ms();
   EXPECT_FLOAT_EQ(model.GetGLoadMin(), 1.0f);
}

TEST_F(ModelBaseTest, LastKnownPositionIsSavedWhenItMoves)
{
   bench.PutGnss(0.25f, 0.8f, 300.0f, 0.0f);
   model.SettleGnss();
   bench.clock.Advance(60000);
   // The first fix is a minute old by now, so it is put again before the updates look at it.
   bench.PutGnss(0.25f, 0.8f, 300.0f, 0.0f);
   model.SettleGnss();
   model.Update50ms();
   model.Update1s();
   EXPECT_EQ(model.saves, 1);
   EXPECT_FLOAT_EQ(model.GetLastKnownCoordinate().GetCoordinate().latitude, 0.8f);
}

TEST_F(ModelBaseTest, TheClockFollowsTheGnssTime)
{
   const common::JulianDay day(2026, 3, 14);
   bench.PutGnss(0.25f, 0.8f, 300.0f, 0.0f);
   model.SettleGnss();
   // The date is sent as the Julian day number and the time as seconds of the UTC day, 43200 being
   // noon.
   bench.PutWord(can::Id::UtcDate, static_cast<std::uint32_t>(day.GetValue()));
   bench.Put(can::Id::UtcTime, 43200.0f);
   model.Update50ms();
   model.Update1s();
   EXPECT_EQ(model.GetClock().GetDateUTC(), day);
   EXPECT_NEAR(model.GetClock().GetSecondsUTC(), 43200.0f, 0.01f);
   // Sunrise and sunset were worked out for that day and place.
   EXPECT_GT(model.GetSunriseSunset().GetSunset(), model.GetSunriseSunset().GetSunrise());
}

TEST_F(ModelBaseTest, TheExternalNavigatorsRouteAndComFrequencyReachTheModel)
{
   testmodel::FakeNavigator navigator;
   model.receiver = &navigator;
   vazu::navigation::Route route("EXT: A-B", {vazu::navigation::Waypoint("A", {0.25f, 0.8f, 0.0f}),
                                              vazu::navigation::Waypoint("B", {0.26f, 0.8f, 0.0f})});
   navigator.routes[0].Update(vazu::navigation::Route(route));
   EXPECT_TRUE(model.IsExternalNMEARouteAvailable());
   EXPECT_EQ(model.GetExternalRouteIfDifferent(), route);
   model.SetNavigationRoute(vazu::navigation::Route(route), Action::Local, ActivateAP::No);
   // Once the model has the same route there is no difference left to offer.
   EXPECT_FALSE(model.GetExternalRouteIfDifferent().has_value());

   // A frequency heard within 1500 ms is taken once a second, once.
   EXPECT_FALSE(model.GetExternalRadioFrequency().IsFresh());
   navigator.frequency.Set(122.8f, bench.clock.Now());
   model.Update1s();
   EXPECT_FLOAT_EQ(model.GetExternalRadioFrequency().value, 122.8f);
   EXPECT_EQ(model.GetExternalRadioFrequency().ms, bench.clock.Now());
   bench.clock.Advance(1000);
   model.Update1s();
   EXPECT_EQ(model.GetExternalRadioFrequency().ms, bench.clock.Now() - 1000); // the same one
   // An age of exactly 1500 ms is already too much. The earlier 122.8 is kept and not cleared.
   navigator.frequency.Set(121.5f, bench.clock.Now() - 1500);                 // too old
   model.Update1s();
   EXPECT_FLOAT_EQ(model.GetExternalRadioFrequency().value, 122.8f);
   // A silent navigator hides its route, although routes[0] still holds it.
   navigator.alive = false;
   EXPECT_FALSE(model.IsExternalNMEARouteAvailable());
}

// Parked: a fresh flying state that says not flying, the engine still
// (also in the seconds before its detector decides) and no ground speed
// above taxiing. The refusal of ground-only actions is the plainer "flying
// or engine running", which a display that hears no flight state passes.
TEST_F(ModelBaseTest, ParkedNeedsAFreshGroundStateAStillEngineAndNoTaxiing)
{
   EXPECT_FALSE(model.IsParked()); // nothing heard: it cannot tell
   EXPECT_FALSE(model.IsFlyingOrEngineRunning());
   struct Case
   {
      const char* what;
      std::uint32_t flying;
      float rpm;
      float groundSpeed; // m/s
      bool parked;
      bool flyingOrEngine;
   };
   // 450 rpm counts as a still engine and 800 does not. The running detector is fed by Update1s,
   // which is not called here, so at 800 rpm IsFlyingOrEngineRunning still says no while IsParked
   // already refuses.
   const Case cases[] = {
      {"still", 0, 0.0f, 0.0f, true, false},
      {"idle below the running speed", 0, 450.0f, 1.0f, true, false},
      {"flying", 1, 0.0f, 0.0f, false, true},
      {"engine started, not yet decided", 0, 800.0f, 0.0f, false, false},
      {"taxiing", 0, 0.0f, 5.0f, false, false},
   };
   // One model goes through the cases, so the flying state, rpm and speed are all put anew; a
   // value left from the case before would change the result.
   for (const Case& c : cases) {
      bench.PutWord(can::Id::FlyingStatus, c.flying);
      bench.Put(can::Id::EngineRPM, c.rpm);
      bench.PutGnss(14.5f * Deg, 46.0f * Deg, 300.0f, c.groundSpeed);
      model.SettleGnss();
      model.Update50ms();
      EXPECT_EQ(model.IsParked(), c.parked) << c.what;
      EXPECT_EQ(model.IsFlyingOrEngineRunning(), c.flyingOrEngine) << c.what;
   }
   // A flying state that went stale is no ground any more.
   bench.PutWord(can::Id::FlyingStatus, 0);
   bench.Put(can::Id::EngineRPM, 0.0f);
   bench.PutGnss(14.5f * Deg, 46.0f * Deg, 300.0f, 0.0f);
   model.SettleGnss();
   model.Update50ms();
   EXPECT_TRUE(model.IsParked());
   // The stored flying state still reads 0, but at this age it no longer proves that the aircraft
   // is on the ground.
   bench.clock.Advance(can::DirectNOD::NeverReceivedAgeMs);
   model.Update50ms();
   EXPECT_FALSE(model.IsParked());
}

} // namespace
