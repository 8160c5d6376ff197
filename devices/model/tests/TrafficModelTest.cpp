// The traffic picture of a display: short ids, the item container with its
// limits, ageing and new-traffic reports, the FLARM alarms, zones and
// errors, and the voice prompts of the module. Frames reach the model as
// the CAN handler hands them over: through a can::TrafficReceiver.

#include "can/Message.h"
#include "can/receiver/TrafficReceiver.h"
#include "devices/model/flarm/Blob.h"
#include "devices/model/tests/support/TrafficFeed.h"
#include "devices/model/traffic/AssignShortId.h"
#include "devices/model/traffic/Module.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/time/MonotonicClock.h"
#include "mapdata/geo/FlatEarth.h"
#include "options/OptionTraffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace traffic = vazu::traffic;
namespace flarm = vazu::flarm;

constexpr std::uint8_t OwnNode = 10;

using trafficfeed::TrafficFrame;
using trafficfeed::TrafficSource;
using trafficfeed::TrafficTarget;

class TrafficModelTest : public ::testing::Test
{
protected:
   // The picture takes the receiver's lists once a second from the display's
   // first tick on, so the records of a test collect in lists just taken.
   TrafficModelTest()
   {
      model.SetReceiver(&receiver);
      model.Update(own, options);
   }

   std::vector<std::string> VisibleCallSigns() const
   {
      std::vector<std::string> out;
      for (const traffic::ItemCoordinate& item : model.GetVisible()) {
         out.push_back(item.stat.GetCallSign());
      }
      return out;
   }

   common::FakeMonotonicClock clock{5000000};
   can::TrafficReceiver receiver;
   traffic::AssignShortId ids;
   TrafficSource flarm{receiver, OwnNode, ids};
   traffic::Model model;
   option::Traffic options;
   map::Coordinate2D own{0.2443461f, 0.8028515f}; // 14 E, 46 N
};

TEST_F(TrafficModelTest, ShortIdsSendBothRecordsFirstAndEveryEighthUpdate)
{
   std::vector<int> sent;
   for (int i = 0; i < 9; ++i) {
      traffic::ItemKey key = TrafficTarget(0xABCDEF, 100, 100, 0);
      sent.push_back(ids.Process(key));
      EXPECT_EQ(key.stat.GetShortId(), 0);
      EXPECT_EQ(key.dynamic.GetShortId(), 0);
      clock.Advance(1000);
   }
   EXPECT_EQ(sent, (std::vector<int>{3, 2, 2, 2, 2, 2, 2, 2, 3}));

   // A target with id 000000 is a target like any other, not a free entry.
   traffic::ItemKey zero = TrafficTarget(0, 100, 100, 0);
   EXPECT_EQ(ids.Process(zero), 3);
   EXPECT_EQ(zero.dynamic.GetShortId(), 1);
}

TEST_F(TrafficModelTest, TheLastTenIdsServeOnlyAlarmLevelThreeAndSilentIdsAreFreed)
{
   for (std::uint32_t a = 1; a <= 118; ++a) {
      traffic::ItemKey key = TrafficTarget(a, 0, 0, 0);
      ASSERT_EQ(ids.Process(key), 3) << a;
   }
   traffic::ItemKey level2 = TrafficTarget(0x500000, 0, 0, 0, 2);
   EXPECT_EQ(ids.Process(level2), 0);
   traffic::ItemKey level3 = TrafficTarget(0x500001, 0, 0, 0, 3);
   EXPECT_EQ(ids.Process(level3), 3);
   EXPECT_EQ(level3.dynamic.GetShortId(), 118);

   // Entry 0 silent for 9500 ms keeps its id; at 9501 ms it is freed.
   clock.Advance(9500);
   traffic::ItemKey other = TrafficTarget(0x600000, 0, 0, 0, 1);
   EXPECT_EQ(ids.Process(other), 0);
   clock.Advance(1);
   other.time = common::GetTime();
   EXPECT_EQ(ids.Process(other), 3);
   EXPECT_EQ(other.dynamic.GetShortId(), 0);
}

TEST_F(TrafficModelTest, LimitsPlacementAndAgeing)
{
   options.verticalLimit = 105.0f;                    // 100 m decodes to 105 m
   options.horizontalLimit = 1990.0f;                 // 2000 m decodes to 1990 m
   flarm.Send(TrafficTarget(0x000001, 0, 2000, 0));   // at the horizontal limit: dropped
   flarm.Send(TrafficTarget(0x000002, 0, 1000, 100)); // exactly at the vertical limit: kept
   flarm.Send(TrafficTarget(0x000003, 0, 100, 150));  // above it (155 m): dropped
   model.Update(own, options);
   EXPECT_EQ(VisibleCallSigns(), std::vector<std::string>{"000002"});

   const traffic::ItemCoordinate& kept = model.GetVisible().front();
   const map::FlatEarth flat(own);
   float east = 0;
   float north = 0;
   flat.GetFlatFromWGS(kept.position.longitude, kept.position.latitude, east, north);
   EXPECT_NEAR(east, kept.dynamic.GetEast(), 1.0f);
   EXPECT_NEAR(north, kept.dynamic.GetNorth(), 1.0f);
   EXPECT_EQ(kept.node, OwnNode);

   // A record outside the limits empties the slot at once.
   flarm.Send(TrafficTarget(0x000002, 1000, 1000, 200));
   model.Update(own, options);
   EXPECT_TRUE(model.GetVisible().empty());
   flarm.Send(TrafficTarget(0x000002, 100, 100, 0)); // known id: only the dynamic record
   model.Update(own, options);
   EXPECT_TRUE(model.GetVisible().empty()) << "a dynamic record without its static one is not drawn";

   // 6500 ms after its last record a target stays; 6501 ms and it is gone.
   flarm.Send(TrafficTarget(0x000004, 100, 100, 0));
   model.Update(own, options);
   ASSERT_EQ(VisibleCallSigns(), std::vector<std::string>{"000004"});
   clock.Advance(6500);
   model.Update(own, options);
   EXPECT_EQ(VisibleCallSigns(), std::vector<std::string>{"000004"});
   clock.Advance(1);
   model.Update(own, options);
   EXPECT_TRUE(model.GetVisible().empty());
}

TEST_F(TrafficModelTest, NewCallSignEventsAtMostOncePerRepeatPeriod)
{
   options.repeatBlock = 120;
   const traffic::ItemContainer& items = model.GetItems();
   const std::uint32_t start = items.GetNewTraffic().GetEventTime();
   EXPECT_EQ(start, common::GetTime() - 600000u);

   flarm.Send(TrafficTarget(0x000001, 100, 100, 0));
   model.Update(own, options);
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), common::GetTime());
   const std::uint32_t first = common::GetTime();

   clock.Advance(60000);
   flarm.Send(TrafficTarget(0x000002, 100, 100, 0));
   model.Update(own, options);
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), first);

   clock.Advance(61000);
   flarm.Send(TrafficTarget(0x000003, 100, 100, 0));
   model.Update(own, options);
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), common::GetTime());

   // An alarm-level-3 call sign is new alarm traffic, not new traffic.
   const std::uint32_t newTraffic = items.GetNewTraffic().GetEventTime();
   clock.Advance(1000);
   flarm.Send(TrafficTarget(0x000004, 100, 100, 0, 3));
   model.Update(own, options);
   EXPECT_EQ(items.GetNewAlarmTraffic().GetEventTime(), common::GetTime());
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), newTraffic);
   EXPECT_EQ(items.GetNewTraffic().GetSize(), 3u);

   // Not seen for longer than the aircraft-id time-out: forgotten at the
   // next 10-second pass, and new again.
   options.idTimeout = 60;
   clock.Advance(61000);
   model.Update(own, options);
   EXPECT_EQ(items.GetNewTraffic().GetSize(), 0u);
}

// A target reaches the reports with its call sign, that is with its static
// record: a dynamic record alone names nobody. Filed under an empty call
// sign, a known target coming back into the limits (its slot emptied, its
// next static record up to seven records away) would be announced as new.
TEST_F(TrafficModelTest, TheReportsTakeATargetWithItsCallSign)
{
   options.horizontalLimit = 5000.0f;
   const traffic::ItemContainer& items = model.GetItems();
   const auto sendBoth = [&](float north, int expected) {
      EXPECT_EQ(flarm.Send(TrafficTarget(0x000001, 0, north, 0)), expected);
      EXPECT_EQ(flarm.Send(TrafficTarget(0x000002, 0, north, 0, 3)), expected);
      model.Update(own, options);
   };
   sendBoth(1000, traffic::AssignShortId::Both);
   const std::uint32_t newTraffic = items.GetNewTraffic().GetEventTime();
   const std::uint32_t newAlarm = items.GetNewAlarmTraffic().GetEventTime();
   ASSERT_EQ(newTraffic, common::GetTime());
   ASSERT_EQ(newAlarm, common::GetTime());

   // Out of the limits past the repeat period, then back with dynamic
   // records only: still the same two aircraft.
   for (int second = 1; second <= 128; ++second) {
      clock.Advance(1000);
      sendBoth(8000, second % 8 == 0 ? traffic::AssignShortId::Both : traffic::AssignShortId::Dynamic);
   }
   for (int second = 129; second <= 135; ++second) {
      clock.Advance(1000);
      sendBoth(1000, traffic::AssignShortId::Dynamic);
      EXPECT_TRUE(model.GetVisible().empty());
   }
   clock.Advance(1000);
   sendBoth(1000, traffic::AssignShortId::Both);
   EXPECT_EQ(model.GetVisible().size(), 2u);
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), newTraffic);
   EXPECT_EQ(items.GetNewAlarmTraffic().GetEventTime(), newAlarm);

   // One first heard outside the limits is new when its call sign comes,
   // as it is drawn.
   EXPECT_EQ(flarm.Send(TrafficTarget(0x000003, 0, 8000, 0)), traffic::AssignShortId::Both);
   model.Update(own, options);
   for (int second = 1; second <= 7; ++second) {
      clock.Advance(1000);
      EXPECT_EQ(flarm.Send(TrafficTarget(0x000003, 0, 1000, 0)), traffic::AssignShortId::Dynamic);
      model.Update(own, options);
      EXPECT_EQ(items.GetNewTraffic().GetEventTime(), newTraffic);
   }
   clock.Advance(1000);
   EXPECT_EQ(flarm.Send(TrafficTarget(0x000003, 0, 1000, 0)), traffic::AssignShortId::Both);
   model.Update(own, options);
   EXPECT_EQ(items.GetNewTraffic().GetEventTime(), common::GetTime());
   EXPECT_EQ(items.GetNewTraffic().GetSize(), 2u);
}

TEST_F(TrafficModelTest, DarkBackgroundOnlyWhileTheStatusIsRecent)
{
   EXPECT_FALSE(model.IsDarkBackground());
   model.ToggleDarkBackground();
   clock.Advance(2000);
   EXPECT_FALSE(model.IsDarkBackground()) << "no status frame yet";
   receiver.UpdateStatus(TrafficFrame(can::Id::TrafficDeviceStatus, OwnNode, can::TrafficRecord{}));
   clock.Advance(4999);
   EXPECT_TRUE(model.IsDarkBackground());
   clock.Advance(1);
   EXPECT_FALSE(model.IsDarkBackground());
}

// Two receivers of one display (a FLARM and a GDL 90) share the display's
// table, and a second display's ids are told apart by its node: no two
// targets meet in one slot.
TEST_F(TrafficModelTest, AFlarmAndAGdl90StreamAndASecondDisplayNeverMerge)
{
   TrafficSource gdl90{receiver, OwnNode, ids};
   traffic::AssignShortId otherIds;
   TrafficSource otherDisplay{receiver, 20, otherIds};
   for (int second = 0; second < 3; ++second) {
      for (std::uint32_t i = 0; i < 5; ++i) {
         flarm.Send(TrafficTarget(0xDD0000 + i, 500, 100.0f * static_cast<float>(i), 0));
         gdl90.Send(TrafficTarget(0x400000 + i, -500, 100.0f * static_cast<float>(i), 0));
         otherDisplay.Send(TrafficTarget(0xEE0000 + i, 0, 100.0f * static_cast<float>(i), 0));
      }
      model.Update(own, options);
      clock.Advance(1000);
   }
   std::vector<std::string> seen = VisibleCallSigns();
   std::sort(seen.begin(), seen.end());
   ASSERT_EQ(seen.size(), 15u);
   EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
   // The other display's first target has short id 0 like the FLARM's.
   const traffic::ItemCoordinate* a = model.GetItems().GetSlot(OwnNode, 0);
   const traffic::ItemCoordinate* b = model.GetItems().GetSlot(20, 0);
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(a->stat.GetCallSign(), "DD0000");
   EXPECT_EQ(b->stat.GetCallSign(), "EE0000");
}

flarm::AU FlarmAlarm(std::uint32_t id, std::uint8_t level, int bearing, float distance, float height)
{
   flarm::AU au;
   au.SetId(id);
   au.SetAlarmLevel(level);
   au.SetRelBearing(static_cast<std::int16_t>(bearing));
   au.SetDistance(distance);
   au.SetRelAltitude(height);
   au.SetAlarmTypeFromInt(2);
   return au;
}

TEST_F(TrafficModelTest, AlarmsOnePerTargetKeptTwoAndAHalfSeconds)
{
   traffic::Alert alert;
   alert.SetReceiver(&receiver);
   alert.Update();
   EXPECT_FALSE(alert.IsAlarm()) << "no frame, nothing";

   receiver.UpdateAlert(TrafficFrame(can::Id::FlarmAlertPacked, OwnNode, FlarmAlarm(0xABC, 0, 30, 500, 10)));
   alert.Update();
   EXPECT_FALSE(alert.IsAlarm()) << "level 0 only replaces the last alert";
   EXPECT_EQ(alert.GetLastAlert().au.GetId(), 0xABCu);

   receiver.UpdateAlert(TrafficFrame(can::Id::FlarmAlertPacked, OwnNode, FlarmAlarm(0xABC, 2, 30, 500, 10)));
   alert.Update();
   clock.Advance(1000);
   receiver.UpdateAlert(TrafficFrame(can::Id::FlarmAlertPacked, OwnNode, FlarmAlarm(0xABC, 3, 36, 400, 10)));
   alert.Update();
   auto items = alert.GetVectorCopy();
   ASSERT_EQ(items.size(), 1u);
   EXPECT_EQ(items[0].au.GetAlarmLevel(), 3);

   clock.Advance(2500);
   alert.RemoveOnTimeout();
   EXPECT_TRUE(alert.IsAlarm()) << "2500 ms old stays";
   clock.Advance(1);
   alert.RemoveOnTimeout();
   EXPECT_TRUE(alert.IsAlarm()) << "no pass within 900 ms of the last";
   clock.Advance(900);
   alert.RemoveOnTimeout();
   EXPECT_FALSE(alert.IsAlarm());
}

TEST_F(TrafficModelTest, AlarmTexts)
{
   struct Case
   {
      float distance;
      bool metric;
      const char* text;
   };
   for (const Case& c : {Case{495, true, "500 m"}, Case{1520, true, "1.5 km"}, Case{3045, true, "3.0 km"},
                         Case{2045, false, "1.1 NM"}, Case{595, false, "2000 ft"}}) {
      // The codes keep these distances exactly.
      traffic::Alert::Item item(FlarmAlarm(1, 2, 0, c.distance, 0));
      ASSERT_FLOAT_EQ(item.au.GetDistance(), c.distance);
      EXPECT_EQ(item.GetDistanceText(c.metric), c.text) << c.distance;
   }
   for (const auto& [height, metric, text] :
        {std::tuple{100.0f, true, "100 m"}, std::tuple{-100.0f, true, "-100 m"}, std::tuple{100.0f, false, "350 ft"}}) {
      traffic::Alert::Item item(FlarmAlarm(1, 2, 0, 100, height)); // decodes to +-105 m
      EXPECT_EQ(item.GetVerticalDistanceText(metric), text) << height;
   }
   // A target to the left arrives with a negative bearing: still one of the
   // twelve positions.
   for (const auto& [bearing, clockPosition] :
        {std::pair{348, 0}, std::pair{342, 11}, std::pair{18, 1}, std::pair{-30, 11}, std::pair{-100, 9},
         std::pair{-180, 6}, std::pair{-10, 0}}) {
      EXPECT_EQ(traffic::Alert::Item(FlarmAlarm(1, 2, bearing, 100, 0)).GetOnClock(), clockPosition) << bearing;
   }
   traffic::Alert::Item close(FlarmAlarm(1, 2, 0, 0, 5));
   EXPECT_FLOAT_EQ(close.GetVerticalAngle(), std::atan(0.5f));
}

TEST_F(TrafficModelTest, ZonesOnePerIdKeptSixteenSecondsAndUnreadableOnesDropped)
{
   traffic::Zones zones;
   flarm::AO ao;
   ao.SetIdWord(0x123456, 1, 2, false);
   ao.centre = map::Coordinate2D(0.25f, 0.8f);
   ao.radius = 500;
   EXPECT_TRUE(zones.Update(flarm::fbs::MakeBLOB(ao)));
   ao.radius = 700;
   EXPECT_TRUE(zones.Update(flarm::fbs::MakeBLOB(ao)));
   ASSERT_EQ(zones.GetVectorCopy().size(), 1u);
   EXPECT_EQ(zones.GetVectorCopy()[0].ao.radius, 700);

   {
      testsupport::CaptureOutput capture;
      auto broken = flarm::fbs::MakeBLOB(ao);
      broken.back() = 0x1F; // an unknown compression
      EXPECT_FALSE(zones.Update(broken));
      EXPECT_FALSE(zones.Update(std::vector<std::uint8_t>(12, 0x10)));
   }
   ASSERT_EQ(zones.GetVectorCopy().size(), 1u) << "no zone 0 at 0, 0";

   clock.Advance(16001);
   zones.RemoveOnTimeout();
   EXPECT_TRUE(zones.GetVectorCopy().empty());

   // A bus full of distinct zone ids cannot grow the list without end; the
   // zones listed still update.
   testsupport::CaptureOutput capture;
   for (std::uint32_t id = 1; id <= traffic::Zones::MaxZones + 1; ++id) {
      ao.SetIdWord(id, 1, 2, false);
      EXPECT_EQ(zones.Update(flarm::fbs::MakeBLOB(ao)), id <= traffic::Zones::MaxZones) << id;
   }
   ao.SetIdWord(1, 1, 2, false);
   ao.radius = 900;
   EXPECT_TRUE(zones.Update(flarm::fbs::MakeBLOB(ao)));
   const auto listed = zones.GetVectorCopy();
   ASSERT_EQ(listed.size(), traffic::Zones::MaxZones);
   EXPECT_EQ(listed[0].ao.radius, 900);
}

std::vector<std::uint8_t> FlarmErrorBlob(std::uint8_t level, std::uint16_t code, const std::string& text)
{
   flarm::AE ae;
   ae.Set(level, code, text);
   return flarm::fbs::MakeBLOB(ae);
}

TEST_F(TrafficModelTest, ErrorsMostSevereFirstUntilAcknowledged)
{
   traffic::ErrorContainer errors;
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(2, 0x21, "supply low")));
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(3, 0x42, "collision")));
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(3, 0x11, "expired")));
   EXPECT_FALSE(errors.Update(FlarmErrorBlob(3, 0x11, "another text")));
   {
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(errors.Update(FlarmErrorBlob(1, 0x33, "info")));
      EXPECT_NE(capture.Err().find("Flarm AE: GPS antenna(0x33) : info"), std::string::npos);
   }
   EXPECT_EQ(errors.GetMessages(),
             (std::vector<std::string>{"Error 011: Firmware expired\nexpired", "Error 042: ID collision\ncollision",
                                       "Warning 021: Power\nsupply low"}));
   errors.Acknowledge();
   EXPECT_TRUE(errors.GetMessages().empty());
   EXPECT_FALSE(errors.Update(FlarmErrorBlob(3, 0x42, "collision")));
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(2, 0x42, "collision"))) << "another level is another error";
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(3, 0x33, "check cable")));
   EXPECT_EQ(errors.GetMessages().front(), "Error 033: GPS antenna\ncheck cable");
   // The dialog line holds 79 characters.
   EXPECT_TRUE(errors.Update(FlarmErrorBlob(3, 0x120, std::string(100, 'x'))));
   const std::vector<std::string> messages = errors.GetMessages();
   ASSERT_EQ(messages.size(), 3u);
   EXPECT_EQ(messages[1].rfind("Error 120: Outside designated region\nxxx", 0), 0u);
   EXPECT_EQ(messages[1].size(), 79u);
}

class TrafficModuleTest : public TrafficModelTest
{
protected:
   TrafficModuleTest() { module.Initialize(&receiver); }

   void Alarmed()
   {
      receiver.UpdateAlert(TrafficFrame(can::Id::FlarmAlertPacked, OwnNode, FlarmAlarm(7, 2, 0, 300, 0)));
   }

   std::vector<std::string> played;
   traffic::Module module{[this](std::string_view s) { played.emplace_back(s); }, "Traffic/Alert.mp3", 6000,
                          "Traffic/New.mp3", 15000};
   map::Coordinate3D position{own, 500.0f};
};

TEST_F(TrafficModuleTest, AnAlarmAtEveryUpdateSoundsAtOnceThenAfterMoreThanSixSeconds)
{
   clock.Advance(1000); // the first update, a second after the module was made
   std::vector<int> soundedAt;
   for (int second = 0; second < 16; ++second) {
      Alarmed();
      played.clear();
      module.Update(position, options, true);
      if (!played.empty()) {
         EXPECT_EQ(played, std::vector<std::string>{"Traffic/Alert.mp3"});
         soundedAt.push_back(second);
      }
      clock.Advance(1000);
   }
   EXPECT_EQ(soundedAt, (std::vector<int>{0, 7, 14}));
}

TEST_F(TrafficModuleTest, NewTrafficSoundsOnlyInFlightWithTheVoiceBit)
{
   struct Case
   {
      bool flying;
      std::uint8_t mode;
      bool sounds;
   };
   int address = 1;
   for (const Case& c : {Case{false, option::Traffic::Voice | option::Traffic::Text, false},
                         Case{true, option::Traffic::Text, false}, Case{true, option::Traffic::Voice, true}}) {
      options.newTraffic = c.mode;
      clock.Advance(200000); // past every period and window
      played.clear();
      flarm.Send(TrafficTarget(static_cast<std::uint32_t>(address++), 100, 100, 0));
      module.Update(position, options, c.flying);
      EXPECT_EQ(played == std::vector<std::string>{"Traffic/New.mp3"}, c.sounds) << int(c.mode) << c.flying;
   }
   // A second new call sign 10 s later: no sound (15 s period, 120 s repeat).
   clock.Advance(10000);
   played.clear();
   flarm.Send(TrafficTarget(static_cast<std::uint32_t>(address), 100, 100, 0));
   module.Update(position, options, true);
   EXPECT_TRUE(played.empty());
}

} // namespace
