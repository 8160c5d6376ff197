// Sentence assembly: checksums, sizes, field counts and field conversions,
// with the published sample sentences.

#include "devices/nmea/Processor.h"
#include "devices/tests/support/NmeaFeed.h"
#include "foundation/tests/support/CaptureOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Kept without a line end, which the tests add. Accepted sentences come back without the star and
// the two digits, so the comparisons below cut three characters.
constexpr const char* PublishedGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

TEST(NmeaProcessorTest, AcceptsOnlyAMatchingChecksumAndReportsAWrongOne)
{
   nmea::Processor p;
   EXPECT_EQ(nmeafeed::Accepted(p, std::string(PublishedGga) + "\r\n").size(), 1u);
   // Lower-case digits are as good.
   const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n";
   EXPECT_EQ(nmeafeed::Accepted(p, rmc).size(), 1u);

   testsupport::CaptureOutput capture;
   std::string wrong = PublishedGga;
   wrong.back() = '8';
   EXPECT_TRUE(nmeafeed::Accepted(p, wrong + "\r\n").empty());
   // The log shows the sentence up to the star, without the digits that failed.
   EXPECT_NE(capture.Err().find("NMEA CRC error. Msg: $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*"),
             std::string::npos);
}

TEST(NmeaProcessorTest, ASentenceWithoutChecksumIsReadAndAWrongChecksumStaysRefused)
{
   nmea::Processor p;
   testsupport::CaptureOutput capture;
   const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n";
   ASSERT_EQ(nmeafeed::Accepted(p, rmc).size(), 1u);
   EXPECT_EQ(p.GetFields().GetField(0), "$GPRMC");
   EXPECT_EQ(p.GetFields().GetField(11), "W");
   nmea::Parser parser;
   EXPECT_EQ(nmeafeed::Parse(parser, rmc), std::vector<std::uint8_t>{nmea::message::RMC});
   // The COM-frequency sentence carries a sum of its own and none of NMEA's.
   ASSERT_EQ(nmeafeed::Accepted(p, "$PGRMC00F;0041\r\n").size(), 1u);
   // There is no comma, so the whole sentence is field 0 and its own sum after the semicolon stays
   // in it. Checking that sum is left to the parser.
   EXPECT_EQ(p.GetFields().GetField(0), "$PGRMC00F;0041");
   // The same processor is used throughout and its count adds up: still 0 after two sentences
   // without a checksum, then 1 after the wrong one below.
   EXPECT_EQ(p.GetRefusedSentences(), 0u);

   EXPECT_TRUE(nmeafeed::Accepted(p, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6b\r\n").empty());
   EXPECT_EQ(p.GetRefusedSentences(), 1u);
   EXPECT_EQ(capture.Err().find("checksum missing"), std::string::npos);
}

TEST(NmeaProcessorTest, BinaryNoiseIsCountedWithAFewEscapedLogLinesAndTheNextSentenceIsRead)
{
   nmea::Processor p;
   testsupport::CaptureOutput capture;
   // Noise with '$' starts, over-long runs, commas and stars of wrong sums.
   std::string noise;
   // A fixed start value makes the noise the same on each run. The unsigned product wraps by
   // definition, and the top byte of each step is used.
   std::uint32_t x = 12345;
   for (int i = 0; i < 200000; ++i) {
      x = x * 1103515245u + 12345u;
      noise += static_cast<char>(x >> 24);
   }
   nmeafeed::Accepted(p, noise); // what ends in a carriage return passes: the parsers weigh it
   // The bare "$" with a line end closes whatever the noise left half read. It may itself be
   // accepted, as may pieces of the noise, so only the last entry is compared.
   const auto got = nmeafeed::Accepted(p, std::string("$\r\n") + PublishedGga + "\r\n");
   ASSERT_FALSE(got.empty());
   EXPECT_EQ(got.back(), std::string(PublishedGga).substr(0, std::string(PublishedGga).size() - 3));
   EXPECT_GT(p.GetRefusedSentences(), 100u);
   EXPECT_GT(p.GetRefusedBytes(), 10000u);
   const std::string err = capture.Err();
   std::size_t lines = 0;
   for (const char c : err) {
      lines += c == '\n' ? 1 : 0;
      // Every byte of the noise reaches the log escaped.
      const auto u = static_cast<unsigned char>(c);
      ASSERT_TRUE(c == '\n' || (u >= 0x20 && u < 0x7F)) << static_cast<int>(u);
   }
   // Hundreds of refusals may leave no more than ten lines, so the log is limited while the
   // counters above go on. Both kinds of error must still appear among those lines.
   EXPECT_LE(lines, 10u) << err;
   EXPECT_NE(err.find("NMEA size error."), std::string::npos);
   EXPECT_NE(err.find("NMEA CRC error. Msg: $"), std::string::npos);
}

TEST(NmeaProcessorTest, ADollarRestartsAndLineNoiseBetweenSentencesIsIgnored)
{
   nmea::Processor p;
   // The cut-off "$GPGGA,12" is dropped when the next '$' arrives, and its characters do not leak
   // into the sentence that follows. Stray letters and line feeds outside a sentence do nothing.
   const auto got = nmeafeed::Accepted(p, std::string("\n\nxx$GPGGA,12") + PublishedGga + "\r\n\n" + PublishedGga
                                             + "\r\n");
   ASSERT_EQ(got.size(), 2u);
   EXPECT_EQ(got[0], std::string(PublishedGga).substr(0, std::string(PublishedGga).size() - 3));
}

TEST(NmeaProcessorTest, SentencesOf118CharactersPassAndOf119AreRefused)
{
   for (const std::size_t length : {std::size_t{118}, std::size_t{119}}) {
      // "$" + body up to the '*' has `length` characters.
      const std::string body = "GPTXT," + std::string(length - 7, 'a');
      const std::string sentence = nmeafeed::Signed(body) + "\r\n";
      ASSERT_EQ(sentence.find('*'), length);
      nmea::Processor p;
      testsupport::CaptureOutput capture;
      // A second, short sentence follows at once to show that refusing the long one leaves the
      // processor ready for the next '$'.
      const auto got = nmeafeed::Accepted(p, sentence + nmeafeed::Signed("GPTXT,after") + "\r\n");
      const std::string err = capture.Err();
      if (length == 118) {
         EXPECT_EQ(got.size(), 2u);
         EXPECT_EQ(err.find("NMEA size error."), std::string::npos);
      } else {
         ASSERT_EQ(got.size(), 1u); // the next sentence is not lost
         EXPECT_EQ(got[0], "$GPTXT,after");
         EXPECT_NE(err.find("NMEA size error."), std::string::npos);
      }
   }
}

TEST(NmeaProcessorTest, ThirtyFieldsPassAndAThirtyFirstIsRefused)
{
   for (const int fields : {30, 31}) {
      std::string body = "GPXXX";
      // The address is field 0, so 29 added fields make 30.
      for (int i = 1; i < fields; ++i) {
         body += ",1";
      }
      nmea::Processor p;
      testsupport::CaptureOutput capture;
      const auto got = nmeafeed::Accepted(p, nmeafeed::Signed(body) + "\r\n");
      if (fields == 30) {
         ASSERT_EQ(got.size(), 1u);
         EXPECT_EQ(p.GetFields().GetCount(), 30u);
      } else {
         EXPECT_TRUE(got.empty());
         EXPECT_NE(capture.Err().find("NMEA field count error"), std::string::npos);
      }
   }
}

TEST(NmeaProcessorTest, FieldsAndTheirConversions)
{
   nmea::Processor p;
   ASSERT_EQ(
      nmeafeed::Accepted(p, nmeafeed::Signed("GPRMC,12a,a12,,-7,4807.038,N,4807.038,S,01131.000,W") + "\r\n").size(),
      1u);
   // The fields belong to the sentence just accepted, so they are read before anything else is
   // fed.
   const nmea::Fields& f = p.GetFields();
   EXPECT_EQ(f.GetField(0), "$GPRMC");
   // Digits are read up to the first other character: "12a" gives 12, while "a12" has none in
   // front and gives 0.
   EXPECT_EQ(f.GetUInt(1), 12u);
   EXPECT_EQ(f.GetUInt(2), 0u);
   // An empty field reads as zero in each conversion, so a caller that must tell "absent" from 0
   // has to test the field itself.
   EXPECT_TRUE(f.GetField(3).empty());
   EXPECT_EQ(f.GetInt(3), 0);
   EXPECT_EQ(f.GetUInt(3), 0u);
   EXPECT_EQ(f.GetFloat(3), 0.0f);
   EXPECT_EQ(f.GetChar(3), '\0');
   EXPECT_EQ(f.GetInt(4), -7);
   // An index beyond the last field gives an empty field, not an error, so optional trailing
   // fields can be asked for without a count check.
   EXPECT_TRUE(f.GetField(40).empty());
   using nmeafeed::Deg;
   // The value and its hemisphere letter are separate fields, and S or W turns the sign. 4807.038
   // is 48 + 7.038 / 60 = 48.1173 degrees, held in radians.
   EXPECT_NEAR(f.GetLatitude(5, 6) / Deg, 48.1173, 1e-4);
   EXPECT_NEAR(f.GetLatitude(7, 8) / Deg, -48.1173, 1e-4);
   EXPECT_NEAR(f.GetLongitude(9, 10) / Deg, -11.516667, 1e-4);
   // This one takes the bare text without a letter and works in double, hence the much tighter
   // tolerance.
   EXPECT_NEAR(nmea::GetCoordinateDouble("4807.038") / Deg, 48.1173, 1e-9);
}

} // namespace
