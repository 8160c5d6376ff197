// The sentence builder: field formats, checksums, and our RMC and GGA read
// back by gpsbabel.

#include "devices/nmea/Builder.h"
#include "devices/nmea/Parser.h"
#include "devices/tests/support/NmeaFeed.h"
#include "foundation/tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <string>

namespace {

// Degrees to radians as the display converts them.
constexpr float Rad(float degrees)
{
   return degrees * 3.1415927f / 180.0f;
}
namespace b = nmea::builder;

TEST(NmeaBuilderTest, FieldFormats)
{
   // 45296.789 s is 12:34:56.789. The expected .78 shows that hundredths are cut, not rounded.
   EXPECT_EQ(b::FormatDaySecs(45296.789f), "123456.78");
   EXPECT_EQ(b::FormatDaySecs(45319.0f), "123519.00");
   // Minutes are cut the same way: 0.1173 degrees is 7.038 minutes and gives 07.03, and 11.5167
   // degrees gives 31.002 and so 31.00. Latitude pads its degrees to two digits, longitude to
   // three, and the sign shows only in the letter.
   EXPECT_EQ(b::FormatLatitude(Rad(48.1173f)), "4807.03,N");
   EXPECT_EQ(b::FormatLongitude(Rad(11.5167f)), "01131.00,E");
   EXPECT_EQ(b::FormatLatitude(Rad(-0.5f)), "0030.00,S");
   // Speed goes in as metres a second and comes out in knots: 10 m/s is 19.44 knots.
   EXPECT_EQ(b::FormatSpeed(10.0f), "19.4");
   EXPECT_EQ(b::FormatTrack(-0.1f), "-5.7");
   EXPECT_EQ(b::FormatMagVar(Rad(-3.1f)), "3.1,W");
   EXPECT_EQ(b::FormatAltitude(545.44f), "545.4,M");
   EXPECT_EQ(b::FormatJulian(common::JulianDay(1994, 3, 23)), "230394");
}

TEST(NmeaBuilderTest, ChecksumsAndSentences)
{
   // Sign returns only what follows the star. The sum is the XOR of the characters between '$' and
   // '*': GPGGA gives 56 hex, the fourteen commas cancel out, and '0' (30 hex) makes it 66.
   EXPECT_EQ(b::Sign("$GPGGA,,,,,,0,,,,,,,,*"), "66\r\n");
   EXPECT_EQ(b::Sign("$*"), "00\r\n");

   // An id of 0 marks an unused slot. It becomes an empty field, so 12 keeps its third place and
   // the DOPs keep theirs.
   const std::array<unsigned char, 12> ids{5, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
   const std::string gsa = b::CreateGSA(3, ids, 2.5f, 1.3f, 2.1f);
   EXPECT_EQ(gsa.substr(0, gsa.find('*')), "$GPGSA,A,3,5,,12,,,,,,,,,,2.5,1.3,2.1");

   // Longitude comes before latitude in the arguments, the reverse of their order in the sentence.
   // Here 11.52 m/s becomes 22.4 knots, and a fix argument of 1 gives status V.
   const std::string rmc = b::CreateRMC(45319.0f, common::JulianDay(2024, 1, 1), Rad(11.5167f), Rad(48.1173f), 11.52f,
                                        Rad(84.4f), 1, Rad(-3.1f));
   EXPECT_EQ(rmc.substr(0, rmc.find('*')), "$GPRMC,123519.00,V,4807.03,N,01131.00,E,22.4,84.4,010124,3.1,W");
   const std::string gga = b::CreateGGA(45319.0f, Rad(11.5167f), Rad(48.1173f), 2, 8, 0.9f, 545.4f);
   EXPECT_EQ(gga.substr(0, gga.find('*')), "$GPGGA,123519.00,4807.03,N,01131.00,E,1,08,0.9,545.4,M,,M,,");

   // Our own parser takes what the builder makes.
   nmea::Parser parser;
   // One id for each sentence also shows that the builder ends them with the line end the parser
   // needs.
   EXPECT_EQ(nmeafeed::Parse(parser, rmc + gga + gsa).size(), 3u);
   EXPECT_NEAR(parser.GetData().GetCoordinate().latitude / Rad(1.0f), 48.1172, 1e-3);
}

TEST(NmeaBuilderTest, GpsbabelReadsOurRmcAndGgaBack)
{
   if (!peer::Available("gpsbabel")) {
      GTEST_SKIP() << "gpsbabel is missing (scripts/setup installs it)";
   }
   const float lat = Rad(46.2237f);
   const float lon = Rad(-14.4561f);
   std::string text;
   for (int i = 0; i < 3; ++i) {
      const float t = 36000.0f + static_cast<float>(i);
      // RMC brings the date and GGA the altitude, so each second needs the pair under one time.
      text += b::CreateRMC(t, common::JulianDay(2024, 6, 1), lon, lat, 40.0f, 1.0f, 3, 0.05f);
      text += b::CreateGGA(t, lon, lat, 3, 9, 0.8f, 812.3f);
   }
   const auto gpx = peer::Run("gpsbabel", {"-i", "nmea", "-f", "-", "-o", "gpx", "-F", "-"},
                              QByteArray::fromStdString(text));
   ASSERT_TRUE(gpx.has_value());
   const QString out = QString::fromUtf8(*gpx);
   // Two decimals of a minute: within 0.01' (about 18 m) of the position.
   const QRegularExpression point(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">)re");
   int count = 0;
   for (auto it = point.globalMatch(out); it.hasNext(); ++count) {
      const QRegularExpressionMatch m = it.next();
      EXPECT_NEAR(m.captured(1).toDouble(), 46.2237, 0.01 / 60);
      EXPECT_NEAR(m.captured(2).toDouble(), -14.4561, 0.01 / 60);
   }
   const QRegularExpression elevation(R"re(<ele>([-0-9.]+)</ele>)re");
   int elevations = 0;
   for (auto it = elevation.globalMatch(out); it.hasNext(); ++elevations) {
      EXPECT_NEAR(it.next().captured(1).toDouble(), 812.3, 0.05);
   }
   EXPECT_GE(elevations, 2);
   EXPECT_GE(count, 3) << gpx->toStdString();
}

} // namespace
