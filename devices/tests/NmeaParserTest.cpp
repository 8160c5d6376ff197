// The fix parser on the published sample sentences and the cases that pin
// its rules (dates and the week rollover, field counts, constellations).

#include "devices/nmea/Parser.h"
#include "devices/tests/support/NmeaFeed.h"
#include "foundation/tests/support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nmeafeed::Deg;
using nmea::IdGNSS;
namespace msg = nmea::message;

TEST(NmeaParserTest, PublishedGgaGivesPositionAltitudeAndFix)
{
   nmea::Parser parser;
   // The sample is fed with its own checksum, 47, so the sum is tested against a value this code
   // did not compute.
   EXPECT_EQ(nmeafeed::ParseOne(parser, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), msg::GGA);
   const map::Coordinate3D c = parser.GetData().GetCoordinate();
   EXPECT_NEAR(c.latitude / Deg, 48.1173, 1e-4);
   EXPECT_NEAR(c.longitude / Deg, 11.516667, 1e-4);
   EXPECT_FLOAT_EQ(c.altitude, 545.4f);
   // The fix code sits above the low byte and the satellite count in it: 3 * 256 + 8 = 776.
   // Quality 1 in the sentence gives fix code 3 here.
   EXPECT_EQ(parser.GetData().GetSatCountAndFix(), 3u << 8 | 8u);
   EXPECT_FLOAT_EQ(parser.GetData().GetDateAndDaySecs().second, 12 * 3600 + 35 * 60 + 19);

   // With a wrong checksum nothing changes.
   nmea::Parser other;
   testsupport::CaptureOutput capture;
   // The list is empty rather than holding a 0: the sentence is refused before it gets an id. A
   // sentence that is read but not taken gives 0.
   EXPECT_TRUE(nmeafeed::Parse(other, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48\r\n").empty());
   EXPECT_EQ(other.GetData().GetCoordinate(), map::Coordinate3D());
}

TEST(NmeaParserTest, RmcDatesFollowTheRolloverRuleAndSpeedIsInMetresASecond)
{
   struct Case
   {
      const char* date;
      std::int32_t julian;
   };
   // One rollover is 1024 weeks, or 7168 days. 220899 is Julian day 2451413 and comes out one
   // rollover later, at 2458581. 230394 is day 2449435 and comes out two later, at 2463771.
   const Case cases[] = {
      {"220899", 2458581}, // 1999 after the 2019 week rollover: 7 April 2019
      {"010124", 2460311}, // 1 January 2024
      {"230394", 2463771}, // the published sample's 1994, moved by 1024 weeks
      {"311238", 2465789}, // last day of the direct window
      {"22089", 0},        // five characters: no date
      {"", 0},
   };
   for (const Case& c : cases) {
      // A new parser for each case, so that a date kept from the case before cannot stand in for
      // the expected one.
      nmea::Parser parser;
      const std::string body = std::string("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,") + c.date + ",003.1,W";
      // A malformed date does not cost the sentence: it is still reported as RMC, its speed and
      // track are taken, and only the date reads 0.
      ASSERT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed(body)), msg::RMC) << c.date;
      EXPECT_EQ(parser.GetData().GetDateAndDaySecs().first.GetValue(), c.julian) << c.date;
      const auto [speed, track] = parser.GetData().GetGSAndTrack();
      // 22.4 knots * 0.5144 = 11.52 m/s.
      EXPECT_NEAR(speed, 11.52f, 0.005f);
      EXPECT_NEAR(track / Deg, 84.4, 1e-4);
   }
   nmea::Parser parser;
   EXPECT_EQ(nmeafeed::ParseOne(parser, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"),
             msg::RMC);
   EXPECT_EQ(parser.GetData().GetDateAndDaySecs().first.GetValue(), 2463771);
}

TEST(NmeaParserTest, AddressesAndFieldCounts)
{
   struct Case
   {
      std::string body;
      std::uint8_t id;
   };
   // The address counts as a field, and the trailing comma opens an empty last one, which makes
   // 14. The case with one more comma has the 15 that GGA needs.
   const std::string gga = "GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,";
   const Case cases[] = {
      {"GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A", msg::RMC},
      {gga + ",", msg::GGA},
      {gga, 0},                         // 14 fields
      {gga + ",,", 0},                  // 16 fields
      {"GPRMC,1,A,2,N,3,E,4,5,6,7", 0}, // 11 fields
      {"PSTMVER,GNSSLIB_8.4.9.1", msg::PSTM},
      {"GPZDA,201530.00,04,07,2002,00,00", 0},
   };
   testsupport::CaptureOutput capture;
   // RMC is taken with 12 fields, as in the published sample, and with 13 when a mode letter
   // follows, as in the first case. Sentences with other counts here are read but give id 0.
   for (const Case& c : cases) {
      nmea::Parser parser;
      EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed(c.body)), c.id) << c.body;
   }
   EXPECT_NE(capture.Err().find("GGA invalid field count 14."), std::string::npos);
   EXPECT_NE(capture.Err().find("RMC invalid field count 11."), std::string::npos);
}

TEST(NmeaParserTest, GgaQualityIsClampedAndAnEmptyTimeIsZero)
{
   nmea::Parser parser;
   ASSERT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGGA,,4807.038,S,01131.000,W,9,05,0.9,545.4,M,46.9,M,,")),
             msg::GGA);
   // 9 lies beyond the last quality NMEA defines, so it is held at that one, Simulation. The rest
   // of the sentence is still used.
   EXPECT_EQ(parser.GetData().GetQuality(), nmea::Quality::Simulation);
   // With fix code 0 the upper part is empty and the bare satellite count remains.
   EXPECT_EQ(parser.GetData().GetSatCountAndFix(), 5u); // fix code 0
   EXPECT_EQ(parser.GetData().GetDateAndDaySecs().second, 0.0f);
   EXPECT_LT(parser.GetData().GetCoordinate().latitude, 0.0f);
   EXPECT_LT(parser.GetData().GetCoordinate().longitude, 0.0f);
}

TEST(NmeaParserTest, GsaDopsAndGnssSystems)
{
   nmea::Parser parser;
   ASSERT_EQ(nmeafeed::ParseOne(parser, "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"), msg::GSA_GPS);
   // This is a copy of the state at this moment, so it has to be fetched again after each further
   // sentence.
   nmea::ConstellationData gps = parser.GetData().GetConstellation(IdGNSS::GPS);
   EXPECT_EQ(gps.used[0], 4);
   // Ids keep the slot they had in the sentence: the empty third field stays as 0 and 24 is found
   // in slot 7.
   EXPECT_EQ(gps.used[2], 0);
   EXPECT_EQ(gps.used[7], 24);
   // DOPs are held in tenths, so 2.5 becomes 25.
   EXPECT_EQ(gps.pdop, 25);
   EXPECT_EQ(gps.hdop, 13);
   EXPECT_EQ(gps.vdop, 21);

   ASSERT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGSA,A,3,,,,,,,,,,,,,30.0,1.25,0.0")), msg::GSA_GPS);
   gps = parser.GetData().GetConstellation(IdGNSS::GPS);
   // 30.0 would be 300 tenths and is capped at 255. Below, 1.25 is 12.5 tenths and rounds up to
   // 13.
   EXPECT_EQ(gps.pdop, 255);
   EXPECT_EQ(gps.hdop, 13);

   // GNGSA without a system id: the first satellite chooses.
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GNGSA,A,3,65,66,,,,,,,,,,,1.0,1.0,1.0")), msg::GSA_GLONASS);
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GNGSA,A,3,301,,,,,,,,,,,,1.0,1.0,1.0")), msg::GSA_Galileo);
   EXPECT_EQ(parser.GetData().GetConstellation(IdGNSS::Galileo).used[0], 1); // 301 kept as 1
   // With the NMEA 4.10 system id in field 18: stored, nothing reported.
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GNGSA,A,3,70,,,,,,,,,,,,1.0,1.0,1.0,2")), 0);
   EXPECT_EQ(parser.GetData().GetConstellation(IdGNSS::GLONASS).used[0], 70);
}

TEST(NmeaParserTest, AGsvCycleMarksUsedSatellitesOnlyWhenComplete)
{
   nmea::Parser parser;
   // The GSA has to come first: its list of used ids is what the satellites are matched against
   // when the GSV cycle closes.
   ASSERT_EQ(nmeafeed::ParseOne(parser, "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"), msg::GSA_GPS);
   // The published three-sentence cycle (GSV 3 of 3 made up to match).
   ASSERT_EQ(nmeafeed::ParseOne(parser, "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75"),
             msg::GSV_GPS);
   nmea::ConstellationData c = parser.GetData().GetConstellation(IdGNSS::GPS);
   EXPECT_EQ(c.complete, 0);
   EXPECT_EQ(c.satellites[2].GetId(), 12);
   // 12 is in the GSA list, but after message 1 of 2 the cycle is still open and nothing is
   // marked.
   EXPECT_FALSE(c.satellites[2].IsUsed());
   EXPECT_EQ(c.satellites[0].GetElevation(), 40u);
   EXPECT_EQ(c.satellites[0].GetAzimuth(), 83u);
   EXPECT_EQ(c.satellites[0].GetSNR(), 46u);

   // Five groups: the fifth is dropped; the last message completes the cycle.
   ASSERT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGSV,2,2,08,04,1,2,3,05,1,2,3,06,1,2,3,07,1,2,3,24,1,2,3")),
             msg::GSV_GPS);
   c = parser.GetData().GetConstellation(IdGNSS::GPS);
   EXPECT_EQ(c.complete, 1);
   EXPECT_TRUE(c.satellites[2].IsUsed());  // 12
   EXPECT_TRUE(c.satellites[4].IsUsed());  // 04
   EXPECT_FALSE(c.satellites[6].IsUsed()); // 06
   EXPECT_EQ(c.satellites[8].GetId(), 0);  // 24 was a fifth group

   testsupport::CaptureOutput capture;
   // Message numbers run from 1 to the total. Both 0 and 3 of 2 are refused.
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGSV,2,0,08,01,40,083,46")), 0);
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGSV,2,3,08,01,40,083,46")), 0);
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GPGSV,2,1,08,01,40")), 0); // 6 fields
   EXPECT_NE(capture.Err().find("Invalid GSV message: iMsg = 3."), std::string::npos);
   EXPECT_NE(capture.Err().find("GSV invalid field count 6."), std::string::npos);
   // A cycle without satellites is complete at once; a trailing signal id is
   // dropped.
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GLGSV,1,1,00")), msg::GSV_GLONASS);
   EXPECT_EQ(parser.GetData().GetConstellation(IdGNSS::GLONASS).complete, 1);
   // Four fields, one group of four and the signal id make nine. The id left over must not be read
   // as the start of another group.
   EXPECT_EQ(nmeafeed::ParseOne(parser, nmeafeed::Signed("GAGSV,1,1,01,301,10,20,30,7")), msg::GSV_Galileo);
   EXPECT_EQ(parser.GetData().GetConstellation(IdGNSS::Galileo).satellites[0].GetId(), 1);
}

} // namespace
