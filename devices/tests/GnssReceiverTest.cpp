// GNSS receivers: the plausibility filter, liveness, the speed search of the
// "NMEA in" device against the peer tool on a socat pair, and a receiver fed
// with what gpsbabel makes of a GPX track.

#include "devices/gnss/ExtendedReceiverNMEA.h"
#include "devices/gnss/ReceiverNMEA.h"
#include "devices/serial/SerialLinux.h"
#include "devices/tests/support/LinePeers.h"
#include "devices/tests/support/NmeaFeed.h"
#include "devices/tests/support/QueueBus.h"
#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/PeerProcess.h"
#include "foundation/tests/support/ScratchDir.h"
#include "foundation/time/MonotonicClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <string>

namespace {

using nmeafeed::Deg;

using testbus::QueueBus;

// A GGA at minutes of latitude north of 46 N, 14 E, with 8 satellites.
std::string Gga(double latMinutes)
{
   // The width of 7 keeps two digits before the point, so 9.5 becomes "4609.5000" and 10 becomes
   // "4610.0000". Keep the argument below 60: 61 would be written as it stands and not carried
   // into the degrees.
   char field[32];
   std::snprintf(field, sizeof field, "46%07.4f", latMinutes);
   return nmeafeed::Signed(std::string("GPGGA,120000,") + field + ",N,01400.000,E,1,08,0.9,300.0,M,46.9,M,,") + "\r\n";
}

TEST(GnssReceiverTest, ANewReceiverIsNotAliveAndCountsFromTheSeventeenthPlausibleFix)
{
   // The receiver takes no clock argument, yet its liveness follows this fake. Declared first, it
   // is there before the receiver and destroyed after it.
   common::FakeMonotonicClock clock(3000000);
   QueueBus bus;
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   EXPECT_FALSE(receiver.IsAlive());
   EXPECT_FALSE(receiver.IsCoordinateValid());
   // One GGA a second from a standing position: after the 16th the coordinate is still not valid,
   // with the 17th it is. Liveness needs no such run and holds from the first. The clock moves
   // after the checks, so the loop ends 1000 ms past the last GGA.
   for (int i = 1; i <= 17; ++i) {
      bus.Put(Gga(10.0));
      receiver.Process();
      EXPECT_EQ(receiver.GetLastMessageId(), nmea::message::GGA);
      EXPECT_EQ(receiver.IsCoordinateValid(), i >= 17) << "GGA " << i;
      EXPECT_TRUE(receiver.IsAlive());
      clock.Advance(1000);
   }
   // Coordinates are held in radians, hence the division by Deg; 1e-5 degree is about 1.1 m of
   // latitude.
   EXPECT_NEAR(receiver.GetCoordinate().latitude / Deg, 46.0 + 10.0 / 60, 1e-5);
   clock.Advance(1000); // 2000 ms after the last GGA
   EXPECT_FALSE(receiver.IsAlive());
}

TEST(GnssReceiverTest, AFiftyKilometreJumpIsRefusedAtAnyConfidence)
{
   common::FakeMonotonicClock clock(3000000);
   QueueBus bus;
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   // Forty fixes are well past the 17 that make the coordinate valid. The last one, i = 39, stands
   // at minute 10.39, where the jump below starts.
   for (int i = 0; i < 40; ++i) {
      bus.Put(Gga(10.0 + i * 0.01)); // 18.5 m a second
      receiver.Process();
      clock.Advance(1000);
   }
   ASSERT_TRUE(receiver.IsCoordinateValid());
   const map::Coordinate3D kept = receiver.GetCoordinate();
   bus.Put(Gga(10.39 + 27.0)); // 27 minutes: 50 km further in one second
   receiver.Process();
   EXPECT_FALSE(receiver.IsCoordinateValid());
   // The refused position is not stored: validity goes, while the last accepted coordinate stays
   // readable.
   EXPECT_EQ(receiver.GetCoordinate(), kept);
   // Too few satellites count as no fix.
   bus.Put(nmeafeed::Signed("GPGGA,120000,4610.40,N,01400.000,E,1,03,0.9,300.0,M,46.9,M,,") + "\r\n");
   receiver.Process();
   EXPECT_FALSE(receiver.IsCoordinateValid());
}

TEST(GnssReceiverTest, SendAddsTheChecksumAndLineEnd)
{
   QueueBus bus;
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   // The second argument decides about the checksum alone; the dollar sign and the line end are
   // added in both cases.
   EXPECT_TRUE(receiver.Send("PFLAE,R", true));
   EXPECT_TRUE(receiver.Send("PGRMC", false));
   EXPECT_EQ(bus.written, nmeafeed::Signed("PFLAE,R") + "\r\n$PGRMC\r\n");
}

TEST(GnssReceiverTest, ACompleteConstellationIsOfferedAsItsBroadcastPayload)
{
   QueueBus bus;
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   std::array<unsigned char, 256> buffer{};
   EXPECT_TRUE(receiver.GetConstellation(buffer, nmea::IdGNSS::GPS).empty());
   // The GSV announces one message with two satellites, 04 and 07, so this single sentence
   // completes the set. The GSA lists 04 as used but not 07, which gives used[0] = 4 and used[1] =
   // 0. Its PDOP of 2.5 comes back as 25, in tenths.
   bus.Put("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
           + nmeafeed::Signed("GPGSV,1,1,02,04,40,083,46,07,1,2,3") + "\r\n");
   receiver.Process();
   const auto payload = receiver.GetConstellation(buffer, nmea::IdGNSS::GPS);
   ASSERT_FALSE(payload.empty());
   const auto back = nmea::fbs::MakeConstellation(payload);
   ASSERT_TRUE(back.has_value());
   EXPECT_EQ(back->count, 2);
   EXPECT_EQ(back->used[0], 4);
   EXPECT_EQ(back->used[1], 0);
   EXPECT_EQ(back->pdop, 25);
}

TEST(GnssReceiverTest, TheNavigatorIsReachedAt57600OnASocatPairAndKeptThere)
{
   const auto dir = scratch::MakeDir();
   linepeers::SocatPair pair(dir / "port", dir / "peer", 57600);
   ASSERT_TRUE(pair.IsReady());
   common::FakeMonotonicClock clock(3000000);
   ::unsetenv("TARVO_ROOT");
   auto port = std::make_unique<serial::SerialLinux>((dir / "port").string());
   ASSERT_TRUE(port->Open()); // at its stored 38400
   vazu::gnss::ExtendedReceiverNMEA receiver(std::move(port));
   const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
   // A pseudo-terminal passes bytes whatever baud rate is set. The peer therefore writes to one
   // end and watches the other, where the receiver sets its speed, to act like a line at 57600.
   linepeers::Peer navigator(QString::fromStdString(linepeers::NmeaPeerPath()),
                             {"--device", QString::fromStdString((dir / "peer").string()), "--watch",
                              QString::fromStdString((dir / "port").string()), "--speed", "57600", "--rate", "50",
                              "--sentence", QString::fromStdString(gga)});
   ASSERT_TRUE(navigator.WaitForOutput("nmeapeer ready")) << linepeers::NmeaPeerPath();

   testsupport::CaptureOutput capture;
   // The search begins at 19200 although the port was opened at 38400. A round listens at the
   // speed left by the round before it, so even the one that ends at 57600 has heard no sentence
   // yet.
   const std::uint32_t expected[] = {19200, 28800, 38400, 57600};
   for (const std::uint32_t speed : expected) {
      // At a wrong speed nothing but noise arrives.
      for (int i = 0; i < 20; ++i) {
         receiver.Process();
         // The peer runs in real time while the fake clock stands still, so these 200 ms let its
         // bytes arrive without making a speed check due.
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_EQ(receiver.GetMessageCount(), 0u);
      clock.Advance(vazu::gnss::ExtendedReceiverNMEA::BaudCheckMs);
      receiver.Process();
      EXPECT_FALSE(receiver.IsAlive());
      EXPECT_EQ(receiver.GetSpeedSet(), speed);
   }
   // Now the sentences come through; the fifth check keeps the speed.
   ASSERT_TRUE(linepeers::WaitFor([&] {
      receiver.Process();
      return receiver.GetMessageCount() >= 4;
   }));
   clock.Advance(vazu::gnss::ExtendedReceiverNMEA::BaudCheckMs);
   receiver.Process();
   EXPECT_TRUE(receiver.IsAlive());
   EXPECT_EQ(receiver.GetSpeedSet(), 57600u);
   const std::string err = capture.Err();
   std::size_t at = 0;
   for (const char* line : {"NMEA receiver to 19200 bauds.", "NMEA receiver to 28800 bauds.",
                            "NMEA receiver to 38400 bauds.", "NMEA receiver to 57600 bauds."}) {
      // Searching on from the last match proves the order too. The step past its first character
      // keeps the final search, for a fifth change, from finding the 57600 line again.
      at = err.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << err;
      ++at;
   }
   EXPECT_EQ(err.find("NMEA receiver to", at), std::string::npos) << err;
}

TEST(GnssReceiverTest, NavigatorQueriesWaitForALiveReceiver)
{
   common::FakeMonotonicClock clock(3000000);
   auto owned = std::make_unique<QueueBus>();
   // Moving the unique_ptr leaves the bus where it is, so the reference stays good while the
   // receiver owns it.
   QueueBus& bus = *owned;
   vazu::gnss::ExtendedReceiverNMEA receiver(std::move(owned));
   bus.Put("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20\r\n$PGRMC01F;0042\r\n");
   receiver.Process();
   // Both sentences have been read, but two are too few for liveness, and until then the queries
   // answer as if nothing had come.
   EXPECT_FALSE(receiver.IsAlive());
   EXPECT_FALSE(receiver.IsDirectToAvailable());
   EXPECT_FALSE(receiver.IsNewRadioFrequency(121.5f));
   EXPECT_FALSE(receiver.GetDirectToIfDifferent({}).has_value());
   clock.Advance(500);
   bus.Put("$PGRMC01F;0042\r\n$PGRMC01F;0042\r\n");
   clock.Advance(3000);
   receiver.Process(); // four sentences in the period: alive
   ASSERT_TRUE(receiver.IsAlive());
   EXPECT_TRUE(receiver.IsDirectToAvailable());
   // The waypoint comes from the RMB read 3500 ms earlier, which names 003 as origin and 004 as
   // destination.
   EXPECT_EQ(receiver.GetDirectToIfDifferent({})->name, "004");
   // True means that the received frequency differs from the one passed in, so the received one
   // itself is not new.
   EXPECT_TRUE(receiver.IsNewRadioFrequency(121.5f));
   EXPECT_FALSE(receiver.IsNewRadioFrequency(receiver.GetRadioFrequency().mhz));
   EXPECT_FALSE(receiver.IsRouteAvailable(nmea::RTEMode::Complete));
   clock.Advance(1500);
   EXPECT_FALSE(receiver.IsNewRadioFrequency(121.5f)); // 1500 ms old
   EXPECT_TRUE(bus.speeds.empty());
}

TEST(GnssReceiverTest, APlainReceiverFollowsAGpxTrackThroughGpsbabelAndThePeer)
{
   if (!peer::Available("gpsbabel")) {
      GTEST_SKIP() << "gpsbabel is missing (scripts/setup installs it)";
   }
   const auto dir = scratch::MakeDir();
   {
      // The inner scope closes the file, so the whole track is written before the peer opens it.
      std::ofstream gpx(dir / "track.gpx");
      gpx << R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
      for (int i = 0; i < 5; ++i) {
         // A stream prints six significant digits by default, just enough for 46.0505; a finer
         // step would be rounded away. The seconds have a fixed leading zero, so the loop must not
         // exceed ten points.
         gpx << "<trkpt lat=\"" << 46.05 + i * 0.0005 << "\" lon=\"14.5\"><ele>" << 300 + i
             << "</ele><time>2024-06-01T10:00:0" << i << "Z</time><fix>3d</fix><sat>8</sat></trkpt>";
      }
      gpx << "</trkseg></trk></gpx>\n";
   }
   linepeers::Peer gnss(QString::fromStdString(linepeers::NmeaPeerPath()),
                        {"--link", QString::fromStdString((dir / "ttyS1").string()), "--gpx",
                         QString::fromStdString((dir / "track.gpx").string()), "--rate", "50"});
   ASSERT_TRUE(gnss.WaitForOutput("nmeapeer ready"));
   ::unsetenv("TARVO_ROOT");
   serial::SerialLinux bus((dir / "ttyS1").string());
   ASSERT_TRUE(bus.Open());
   vazu::gnss::ReceiverNMEA receiver(std::make_unique<nmea::Parser>(), bus);
   ASSERT_TRUE(linepeers::WaitFor([&] {
      receiver.Process();
      // The message count alone could be reached without a position, hence the test for a
      // latitude.
      return receiver.GetMessageCount() >= 10 && receiver.GetCoordinate().latitude != 0.0f;
   }));
   EXPECT_TRUE(receiver.IsAlive());
   const map::Coordinate3D c = receiver.GetCoordinate();
   // The track spans 46.05 to 46.052 degrees and 300 to 304 m. The middle values with these
   // tolerances fit whichever point was read last.
   EXPECT_NEAR(c.latitude / Deg, 46.051, 0.0015);
   EXPECT_NEAR(c.longitude / Deg, 14.5, 1e-4);
   EXPECT_NEAR(c.altitude, 302.0f, 2.5f);
}

} // namespace
