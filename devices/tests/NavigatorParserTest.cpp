// The external navigator's sentences: routes from RTE and WPL, the active
// waypoint from RMB and the COM frequency from $PGRMC.

#include "devices/nmea/Garmin.h"
#include "devices/nmea/ParserExtended.h"
#include "devices/tests/support/NmeaFeed.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace msg = nmea::message;
using nmea::RTEMode;
using vazu::navigation::Route;

// A waypoint every `spacing` minutes of latitude north of 46 N, 14 E.
std::string Wpl(const std::string& name, int minutes)
{
   return nmeafeed::Signed("GPWPL,46" + std::string(minutes < 10 ? "0" : "") + std::to_string(minutes)
                           + ".000,N,01400.000,E," + name)
        + "\r\n";
}

std::string Rte(int total, int number, char mode, const std::vector<std::string>& names)
{
   std::string body = "GPRTE," + std::to_string(total) + "," + std::to_string(number) + "," + mode + ",R1";
   for (const std::string& n : names) {
      body += "," + n;
   }
   return nmeafeed::Signed(body) + "\r\n";
}

class NavigatorParserTest : public ::testing::Test
{
protected:
   common::FakeMonotonicClock clock{5000000};
   nmea::ParserExtended parser;

   std::vector<std::uint8_t> Feed(const std::string& text) { return nmeafeed::Parse(parser, text); }
   Route Held(RTEMode mode) { return parser.GetRoute(mode).GetRouteIfDifferent(Route{}).value_or(Route{}); }
};

TEST_F(NavigatorParserTest, ThirtyTwoNamesMakeARouteAndThirtyThreeNone)
{
   for (const std::size_t count : {std::size_t{32}, std::size_t{33}}) {
      nmea::ParserExtended p;
      std::vector<std::string> names;
      for (std::size_t i = 0; i < count; ++i) {
         names.push_back("W" + std::to_string(i));
         nmeafeed::Parse(p, Wpl(names.back(), static_cast<int>(i))); // a minute (1852 m) apart
      }
      // Eight names a sentence: a sentence holds at most 30 fields.
      const int total = static_cast<int>((count + 7) / 8);
      for (int n = 0; n < total; ++n) {
         const auto first = names.begin() + n * 8;
         const std::vector<std::string> part(first, std::min(first + 8, names.end()));
         EXPECT_EQ(nmeafeed::Parse(p, Rte(total, n + 1, 'c', part)), std::vector<std::uint8_t>{msg::RTE});
      }
      const auto route = p.GetRoute(RTEMode::Complete).GetRouteIfDifferent(Route{});
      if (count == 32) {
         ASSERT_TRUE(route.has_value());
         EXPECT_EQ(route->name, "EXT: W0-W31");
         EXPECT_EQ(route->waypoints.size(), 32u);
      } else {
         EXPECT_FALSE(route.has_value());
      }
   }
}

TEST_F(NavigatorParserTest, SeriesOrderExpiryAndCleanup)
{
   Feed(Wpl("A", 0) + Wpl("B", 10) + Wpl("C", 20) + Wpl("NEAR", 10)); // NEAR: the same place as B
   Feed(Rte(2, 2, 'c', {"C"}) + Rte(2, 1, 'c', {"A"}));               // 2 before 1: dropped
   EXPECT_TRUE(Held(RTEMode::Complete).waypoints.empty());
   Feed(Rte(2, 1, 'c', {"A", "B"}) + Rte(2, 2, 'c', {"NEAR", "C"}));
   Route route = Held(RTEMode::Complete);
   EXPECT_EQ(route.name, "EXT: A-C");
   ASSERT_EQ(route.waypoints.size(), 3u); // NEAR lies within 1000 m of B
   EXPECT_EQ(route.waypoints[2].name, "C");
   EXPECT_EQ(route.waypoints[0].coordinate.altitude, 0.0f);

   // Two waypoints close together both stay; a working route is apart.
   Feed(Rte(1, 1, 'w', {"B", "NEAR"}));
   EXPECT_EQ(Held(RTEMode::Working).waypoints.size(), 2u);
   // The same route again leaves the held one as it is.
   EXPECT_FALSE(parser.GetRoute(RTEMode::Complete).GetRouteIfDifferent(route).has_value());
   Feed(Rte(2, 1, 'c', {"A", "B"}) + Rte(2, 2, 'c', {"NEAR", "C"}));
   EXPECT_FALSE(parser.GetRoute(RTEMode::Complete).GetRouteIfDifferent(route).has_value());

   // A WPL heard more than 60 s ago no longer resolves: no route, the old
   // one stays.
   clock.Advance(60001);
   Feed(Wpl("C", 20));
   Feed(Rte(1, 1, 'c', {"A", "C"}));
   EXPECT_FALSE(parser.GetRoute(RTEMode::Complete).GetRouteIfDifferent(route).has_value());

   // An RTE without names stores the empty route.
   Feed(nmeafeed::Signed("GPRTE,1,1,c,R1") + "\r\n");
   EXPECT_TRUE(Held(RTEMode::Complete).waypoints.empty());
   EXPECT_TRUE(parser.GetRoute(RTEMode::Complete).GetRouteIfDifferent(route).has_value());
}

// With no WPL since, the list is not trimmed: the RTE itself must not take
// a waypoint heard more than 60 s ago.
TEST_F(NavigatorParserTest, AnRteResolvesOnlyWaypointsHeardInTheLastMinute)
{
   for (const auto& [ageMs, resolves] : {std::pair{60000u, true}, std::pair{60001u, false}}) {
      nmea::ParserExtended p;
      nmeafeed::Parse(p, Wpl("A", 0) + Wpl("B", 10));
      clock.Advance(ageMs);
      EXPECT_EQ(nmeafeed::Parse(p, Rte(1, 1, 'c', {"A", "B"})), std::vector<std::uint8_t>{msg::RTE});
      const auto route = p.GetRoute(RTEMode::Complete).GetRouteIfDifferent(Route{});
      EXPECT_EQ(route.has_value(), resolves) << ageMs;
      if (route.has_value()) {
         EXPECT_EQ(route->name, "EXT: A-B");
      }
   }
}

TEST_F(NavigatorParserTest, LongWaypointNamesAreCutToTen)
{
   Feed(Wpl("ABCDEFGHIJKL", 0) + Wpl("ABCDEFGHIJKL", 0) + Wpl("Z", 30));
   EXPECT_EQ(parser.GetWaypoints().GetCount(), 2u + 1u); // stored again: not found by its full name
   ASSERT_NE(parser.GetWaypoints().Find("ABCDEFGHIJ"), nullptr);
   Feed(Rte(1, 1, 'c', {"ABCDEFGHIJKL", "Z"}));
   EXPECT_TRUE(Held(RTEMode::Complete).waypoints.empty());
   Feed(Rte(1, 1, 'c', {"ABCDEFGHIJ", "Z"}));
   EXPECT_EQ(Held(RTEMode::Complete).waypoints.size(), 2u);
}

TEST_F(NavigatorParserTest, RmbSetsTheDirectToWaypoint)
{
   EXPECT_FALSE(parser.GetDirectTo().IsValid());
   EXPECT_EQ(Feed("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20\r\n"),
             std::vector<std::uint8_t>{msg::RMB});
   ASSERT_TRUE(parser.GetDirectTo().IsValid());
   const auto wp = parser.GetDirectTo().GetWaypointIfDifferent({});
   ASSERT_TRUE(wp.has_value());
   EXPECT_EQ(wp->name, "004");
   EXPECT_NEAR(wp->coordinate.latitude * 180 / 3.14159265, 49.287333, 1e-4);
   EXPECT_LT(wp->coordinate.longitude, 0.0f);
   EXPECT_FALSE(parser.GetDirectTo().GetWaypointIfDifferent(*wp).has_value());
}

TEST_F(NavigatorParserTest, ComFrequencyActiveAndStandbyAlike)
{
   for (const auto type : {vazu::radio::FreqType::Active, vazu::radio::FreqType::Standby}) {
      nmea::ParserExtended p;
      const std::string sentence = nmea::garmin::FormatRadioNMEA(type, 118.280f);
      EXPECT_EQ(sentence.substr(0, 9), type == vazu::radio::FreqType::Active ? "$PGRMC00F" : "$PGRMC01F");
      EXPECT_TRUE(nmea::garmin::IsValidChecksum(sentence.substr(1, sentence.size() - 3)));
      EXPECT_EQ(nmeafeed::Parse(p, sentence), std::vector<std::uint8_t>{msg::PGRMC});
      EXPECT_NEAR(p.GetFrequency().Get().mhz, 118.280f, 1e-3f);
      EXPECT_EQ(p.GetFrequency().Get().ms, clock.Now());
   }
   EXPECT_EQ(nmea::garmin::FormatRadioNMEA(vazu::radio::FreqType::Active, 118.275f), "$PGRMC00F;0041\r\n");
   // A wrong sum or id: nothing taken.
   EXPECT_EQ(Feed("$PGRMC00F;0042\r\n"), std::vector<std::uint8_t>{0});
   EXPECT_EQ(Feed("$PGRMC02F;0043\r\n"), std::vector<std::uint8_t>{0});
   EXPECT_EQ(parser.GetFrequency().Get().mhz, 0.0f);
}

} // namespace
