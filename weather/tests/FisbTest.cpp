/*
 * Checks the FIS-B path from packed text and radar blocks up to the weather store. Most tests
 * build APDUs with the support helpers, feed them to a parser together with a radio station, and
 * compare what was collected. Bad input is judged by counters and by the text on stderr, so the
 * wording of those messages is part of the tests. A stderr capture has to be read before the next
 * one starts, as gtest allows one at a time.
 */
#include "weather/WeatherModel.h"
#include "weather/gdl90/BitWriter.h"
#include "weather/gdl90/FISBParser.h"
#include "weather/gdl90/GDLParser.h"
#include "weather/tests/support/Gdl90Frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using vazu::gdl90::APDUHeader;
using vazu::gdl90::FISBBlockEmpty;
using vazu::gdl90::FISBBlockRefIndicator;
using vazu::gdl90::FISBBlockRLE;
using vazu::gdl90::FISBGenericTextDataParser;
using vazu::gdl90::FISBParser;
using vazu::gdl90::RadioStation;
using Bytes = std::vector<std::uint8_t>;
using gdl90test::Apdu;
using gdl90test::Dlac;
using gdl90test::DlacCodes;
using gdl90test::Uplink;

constexpr float FisbTestDegree = 0.017453292f;

// The block reference of the block holding a position (north, east of 0).
Bytes Reference(double latDeg, double lonDeg, bool runLength, unsigned scale = 0)
{
   // Rows are 4 arc minutes high and have 450 columns of 0.8 degrees. For 40 north, 100 west: row
   // 600, column 260 / 0.8 = 325, block 270325 = 0x41FF5. With run length set and scale 0 the
   // bytes are 84 1F F5.
   const auto row = static_cast<unsigned>(latDeg * 15.0);
   const auto column = static_cast<unsigned>(std::fmod(lonDeg + 360.0, 360.0) / 0.8);
   const unsigned block = row * 450 + column;
   return {static_cast<std::uint8_t>((runLength ? 0x80 : 0) | (scale << 4) | (block >> 16)),
           static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
}

Bytes Cat(Bytes a, const Bytes& b)
{
   a.insert(a.end(), b.begin(), b.end());
   return a;
}

RadioStation Station(double latDeg, double lonDeg)
{
   // Longitude first, in radians. The 3 is the station id that the distance warning prints.
   return {{static_cast<float>(lonDeg) * FisbTestDegree, static_cast<float>(latDeg) * FisbTestDegree}, 3};
}

struct Taken
{
   std::vector<FISBBlockEmpty> empty;
   std::vector<FISBBlockRLE> rle;
   vazu::gdl90::DayMinute minute;
};

Taken Take(FISBParser& parser, vazu::gdl90::GBRType type)
{
   Taken t;
   t.minute = parser.GetBlockParser().GetBlocks(type).Take(t.empty, t.rle);
   return t;
}

TEST(FisbTextTest, DlacExpansion)
{
   // Four 6-bit codes in three bytes: A, P, E, H are 1, 16, 5, 8, or 000001 010000 000101 001000,
   // which regroups to 05 01 48.
   const Bytes apeh{0x05, 0x01, 0x48};
   EXPECT_EQ(FISBGenericTextDataParser::Expand(apeh.data(), apeh.data() + 3), "APEH");
   char four[4];
   vazu::gdl90::DLACDecodeTriple(apeh.data(), four);
   EXPECT_EQ(std::string(four, 4), "APEH");
   // Code 28 makes the next code a count of blanks: 28, 3 gives three, and 28, 0 gives none at
   // all.
   struct Case
   {
      std::vector<unsigned> codes;
      std::string text;
   } cases[] = {
      {{28, 3, 1, 2}, "   AB"},   {{28, 0, 1, 2}, "AB"},          {{39, 40, 41, 27}, "()'#"},
      {{42, 47, 48, 63}, "*/0?"}, {{31, 30, 29, 32}, "|\n\x1D "},
   };
   for (const Case& c : cases) {
      const Bytes b = Dlac(c.codes);
      EXPECT_EQ(FISBGenericTextDataParser::Expand(b.data(), b.data() + b.size()), c.text);
   }
   // The whole character table, code 0 to 63.
   const std::string table("\0ABCDEFGHIJKLMNOPQRSTUVWXYZ#\t\x1D\n| !\"#$%&()'*+,-./0123456789:;<=>?", 64);
   // The table string needs its explicit length of 64, because code 0 is a null character and
   // would end a plain C string at once. Codes 39 to 41 are (, ) and ', which is not the ASCII
   // order.
   for (unsigned code = 0; code < 64; ++code) {
      EXPECT_EQ(vazu::gdl90::DLACToAscii(static_cast<std::uint8_t>(code)), table[code]) << "code " << code;
   }
   // A fourth byte gives one more code; its lost bits give nothing more.
   const Bytes partial{0x05, 0x01, 0x48, 0x04};
   // 0x04 is 000001 with two bits left over: code 1, an A.
   EXPECT_EQ(FISBGenericTextDataParser::Expand(partial.data(), partial.data() + 4), "APEHA");
}

TEST(FisbTextTest, ReportsAreCutAtTheSeparatorAndOnlyMetarsKept)
{
   // A report counts once its separator has come, so text without one yields nothing. The TAF is
   // complete but of the wrong kind, and the line feed before a separator is cut off.
   struct Case
   {
      std::string text;
      std::vector<std::string> reports;
   } cases[] = {
      {"METAR KSEA 121253Z 18008KT\x1DTAF KSEA 121120Z\x1D", {"METAR KSEA 121253Z 18008KT"}},
      {"SPECI KPDX 121300Z\n\x1D", {"SPECI KPDX 121300Z"}},
      {"METAR\x1D", {"METAR"}},
      {"METAR KSEA 121253Z", {}},
      {"METAR KSEA\x1DMETAR KPDX", {"METAR KSEA"}},
   };
   for (const Case& c : cases) {
      FISBGenericTextDataParser parser;
      const Bytes b = Dlac(DlacCodes(c.text));
      parser.Parse(b.data(), b.data() + b.size());
      EXPECT_EQ(parser.GetData().Take(), c.reports) << c.text;
      // Take hands the reports over, so a second call finds none.
      EXPECT_TRUE(parser.GetData().Take().empty());
   }
}

TEST(FisbUplinkTest, AMetarOfAnUplinkReachesTheStore)
{
   // No sender is needed for an uplink, and the null table makes the parser create its own.
   vazu::gdl90::Parser parser(nullptr, nullptr);
   const std::string text = "METAR KSEA 121253Z 18008KT 10SM\x1DTAF KSEA 121120Z 1212/1312\x1D";
   const Bytes apdu = Apdu(413, Dlac(DlacCodes(text)));
   for (const std::uint8_t flags : {0x80, 0x20, 0xA0}) {
      // The empty own position does not matter here: it is used for traffic reports, not for
      // uplinks.
      parser.Process({}, Uplink(47.5, -122.3, {apdu}, flags));
   }
   // The one-second drain: only the uplink with both flags brought one.
   vazu::weather::WeatherModel weather;
   weather.DrainFISB(parser.GetFISBParser());
   EXPECT_EQ(weather.GetMetar().GetCount(), 1u);
   // The store is asked by station, and the text it returns no longer has the word METAR in front.
   EXPECT_EQ(weather.GetMetar().Get("KSEA"), "KSEA 121253Z 18008KT 10SM");

   // A frame that claims more than the uplink holds ends the walk.
   Bytes cut = Uplink(47.5, -122.3, {});
   cut[12] = 212; // 424 bytes from byte 14: 2 past the end
   // The top bit of this byte is the lowest bit of the length; clearing it keeps the length at
   // 424.
   cut[13] = 0;
   testing::internal::CaptureStderr();
   parser.Process({}, cut);
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "Frame end is beyond UAT end, diff 2.\n");
}

// A text product sent in segments: each segment gives the reports it holds
// whole; the report cut between two segments is lost, not stored cut.
TEST(FisbTextTest, SegmentsOfATextProductKeepTheirWholeReports)
{
   FISBParser parser;
   const RadioStation station = Station(47.5, -122.3);
   // 12 and 34 are the hour and minute of the header, and true marks the APDU as a segment.
   const Bytes first =
      Apdu(413, Dlac(DlacCodes("METAR KSEA 121253Z 18008KT\x1DMETAR KPDX 1212")), 12, 34, true);
   const Bytes second = Apdu(413, Dlac(DlacCodes("53Z 20005KT\x1DSPECI KBFI 121300Z\n\x1D")), 12, 34, true);
   parser.Parse(station, first.data(), first.data() + first.size());
   parser.Parse(station, second.data(), second.data() + second.size());
   EXPECT_EQ(parser.GetTextParser().GetData().Take(),
             (std::vector<std::string>{"METAR KSEA 121253Z 18008KT", "SPECI KBFI 121300Z"}));
   // Segments of text do not count as dropped, unlike the segmented radar product in the next
   // test.
   EXPECT_EQ(parser.GetSegmentedDropped(), 0u);
}

TEST(FisbApduTest, HeaderLayoutAndCutOrSegmentedApdus)
{
   const Bytes apdu = Apdu(63, {0xAA}, 21, 45);
   const std::uint8_t* it = apdu.data();
   const APDUHeader header(it, apdu.data() + apdu.size());
   ASSERT_TRUE(header.IsComplete());
   EXPECT_EQ(header.GetProductId(), 63);
   EXPECT_EQ(header.hours, 21);
   EXPECT_EQ(header.minutes, 45);
   // The constructor moves the iterator past the header, four bytes for this APDU.
   EXPECT_EQ(it - apdu.data(), 4);

   FISBParser parser;
   const RadioStation station = Station(40.0, -100.0);
   // Lengths 0 to 3 are all short of the header, so the counter must reach 4.
   for (std::size_t n = 0; n < 4; ++n) {
      // Heap copies of the cut header, so a read past them is caught.
      const std::vector<std::uint8_t> piece(apdu.begin(), apdu.begin() + static_cast<std::ptrdiff_t>(n));
      parser.Parse(station, piece.data(), piece.data() + piece.size());
   }
   EXPECT_EQ(parser.GetShortHeaders(), 4u);
   parser.Parse(station, apdu.data(), apdu.data() + apdu.size()); // too short for a reference
   // Nothing but the segment flag is wrong with this block: the same reference and run, sent
   // whole, are accepted in ConusAndRegionalPlausibility.
   const Bytes segmented = Apdu(64, Cat(Reference(40.0, -100.0, true), {0x07}), 12, 0, true);
   testing::internal::CaptureStderr();
   parser.Parse(station, segmented.data(), segmented.data() + segmented.size());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "FISBParser::Parse: segmented APDU of product 64 dropped.\n");
   EXPECT_EQ(parser.GetSegmentedDropped(), 1u);
   EXPECT_TRUE(Take(parser, vazu::gdl90::CONUS).rle.empty());
}

TEST(FisbBlockTest, RunLengthBins)
{
   FISBParser parser;
   const RadioStation station = Station(40.0, -100.0);
   // A run byte holds the length less one in its high five bits and the intensity in its low
   // three: F9 is 32 bins of 1, and 03 is one bin of 3.
   const Bytes first = Apdu(63, Cat(Reference(40.0, -100.0, true), {0xF9, 0x03}));
   parser.Parse(station, first.data(), first.data() + first.size());
   // FF is 32 bins of 7, so four bytes fill the 128 bins and the fifth starts at bin 128, past the
   // end. The message reports that, but the full block is still kept.
   const Bytes full = Apdu(63, Cat(Reference(40.0, -100.0, true), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
   testing::internal::CaptureStderr();
   parser.Parse(station, full.data(), full.data() + full.size());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "NISBBlockParser::Parse: Invalid position in bin 128\n");

   const Taken t = Take(parser, vazu::gdl90::Regional);
   ASSERT_EQ(t.rle.size(), 2u);
   // 12:34 is the time the Apdu helper uses when none is given.
   EXPECT_EQ(t.minute.Get(), 12 * 60 + 34);
   for (unsigned bin = 0; bin < 128; ++bin) {
      // Bins that no run reached, 33 to 127 of the first block, stay at 0.
      EXPECT_EQ(t.rle[0].bins.GetIntensity(bin), bin < 32 ? 1 : bin == 32 ? 3 : 0) << bin;
      EXPECT_EQ(t.rle[1].bins.GetIntensity(bin), 7) << bin;
   }
}

TEST(FisbBlockTest, EmptyBlocksAndTheirBitmaps)
{
   FISBParser parser;
   const RadioStation station = Station(40.0, -100.0);
   // The low nibble, 0, says that no bitmap bytes follow. Bits 4 and 5 mark the next two blocks as
   // empty, and the referenced block is empty in any case, so 0, 1 and 2 are expected.
   const Bytes three = Apdu(63, Cat(Reference(40.0, -100.0, false), {0x30}));
   parser.Parse(station, three.data(), three.data() + three.size());
   // The low nibble announces two more bitmap bytes, 01 and 80. EE is then left over, which is the
   // difference of 1 in the message.
   const Bytes longer = Apdu(63, Cat(Reference(40.0, -100.0, false), {0x02, 0x01, 0x80, 0xEE}));
   testing::internal::CaptureStderr();
   parser.Parse(station, longer.data(), longer.data() + longer.size());
   EXPECT_EQ(testing::internal::GetCapturedStderr(), "FISBBlockParser::Parse End not reached. Diff=1\n");
   // A bitmap that would run past its APDU is not read.
   const std::vector<std::uint8_t> cut = Apdu(63, Cat(Reference(40.0, -100.0, false), {0x03, 0x01, 0x80}));
   testing::internal::CaptureStderr();
   parser.Parse(station, cut.data(), cut.data() + cut.size());
   // Read to end the capture; the text is not compared, the counter is.
   testing::internal::GetCapturedStderr();
   EXPECT_EQ(parser.GetBlockParser().GetTruncated(), 1u);

   const Taken t = Take(parser, vazu::gdl90::Regional);
   // The cut APDU added no block.
   ASSERT_EQ(t.empty.size(), 2u);
   for (unsigned n = 0; n < 5; ++n) {
      EXPECT_EQ(t.empty[0].IsEmpty(n), n <= 2) << n;
   }
   // Bitmap bytes: bit 0 of the first is block 5, bit 7 of the second block 20.
   EXPECT_TRUE(t.empty[1].IsEmpty(5));
   EXPECT_TRUE(t.empty[1].IsEmpty(20));
   EXPECT_FALSE(t.empty[1].IsEmpty(6));
}

TEST(FisbBlockTest, GridPositionsAndSteps)
{
   const float arcMinutes4 = FISBBlockRefIndicator::RowHeight;
   // Block 450 is row 1, column 0. North of the equator at scale 0 it lies one row height up; the
   // same number in the south at scale 2 is expected ten row heights down.
   EXPECT_FLOAT_EQ(FISBBlockRefIndicator(450, false, 0, true).GetLatitude(), arcMinutes4);
   EXPECT_FLOAT_EQ(FISBBlockRefIndicator(450, true, 2, true).GetLatitude(), -10 * arcMinutes4);
   // Column 449 starts at 359.2 degrees, which must come out as -0.8.
   EXPECT_NEAR(FISBBlockRefIndicator(449, false, 0, true).GetLongitude(), -0.8f * FisbTestDegree, 1e-6f);
   // Steps stay in their row: column 449 + 3 is 452, which wraps to column 2 of row 10 and not of
   // row 11.
   EXPECT_EQ(FISBBlockRefIndicator(10 * 450 + 449, false, 0, true).Advance(3).GetBlockNumber(), 10u * 450 + 2);
   // 405000 is the start of row 900, at 60 degrees north. Three steps at scale 1 cover 30 columns
   // there: 440 + 30 = 470, which wraps to 20.
   EXPECT_EQ(FISBBlockRefIndicator(405000 + 440, false, 1, true).Advance(3).GetBlockNumber(), 405000u + 20);
   // D5 is 1101 0101: run length, south, scale 1 in the next two bits, and 5 as the top of the
   // block number.
   const std::uint8_t raw[3] = {0xD5, 0x23, 0x45};
   const FISBBlockRefIndicator parsed(raw);
   EXPECT_EQ(parsed.GetBlockNumber(), 0x52345u);
   EXPECT_TRUE(parsed.IsSouth());
   EXPECT_EQ(parsed.GetScale(), 1);
   EXPECT_TRUE(parsed.IsRunLength());
}

TEST(FisbBlockTest, ConusAndRegionalPlausibility)
{
   FISBParser parser;
   const Bytes inside = Apdu(64, Cat(Reference(40.0, -100.0, true), {0x07}));
   // 50 west is out in the Atlantic, east of CONUS.
   const Bytes outside = Apdu(64, Cat(Reference(40.0, -50.0, true), {0x07}));
   // 20 degrees east of the station at this latitude, roughly 1700 km.
   const Bytes far = Apdu(63, Cat(Reference(40.0, -80.0, true), {0x07}));
   const RadioStation station = Station(40.0, -100.0);
   testing::internal::CaptureStderr();
   for (const Bytes* apdu : {&inside, &outside, &far}) {
      parser.Parse(station, apdu->data(), apdu->data() + apdu->size());
   }
   const std::string err = testing::internal::GetCapturedStderr();
   EXPECT_NE(err.find("Warning: GBR CONUSBlock not inside CONUS.\n"), std::string::npos);
   // Searched for by its beginning, so the distance that follows is left open.
   EXPECT_NE(err.find("Warning: GBR Regional far from radio station: Id=3, R="), std::string::npos);
   EXPECT_EQ(Take(parser, vazu::gdl90::CONUS).rle.size(), 1u);
   EXPECT_TRUE(Take(parser, vazu::gdl90::Regional).rle.empty());
}

TEST(FisbBlockTest, TheCollectedMinuteGoesForwardRoundMidnight)
{
   vazu::gdl90::FISBBlocks blocks;
   using M = vazu::gdl90::DayMinute;
   // 23:59, then 00:01, then 23:50. The second is two minutes later across midnight and wins; the
   // third is 11 minutes older and must not turn the time back, yet its block is kept.
   blocks.AddRLE({{}, {}, M(1439)});
   blocks.AddRLE({{}, {}, M(1)});
   blocks.AddRLE({{}, {}, M(1430)});
   std::vector<FISBBlockEmpty> empty;
   std::vector<FISBBlockRLE> rle;
   EXPECT_EQ(blocks.Take(empty, rle).Get(), 1);
   EXPECT_EQ(rle.size(), 3u);
   rle.clear();
   // A set made up of empty blocks alone also has to carry its minute.
   blocks.AddEmpty({{}, M(600), 0});
   EXPECT_EQ(blocks.Take(empty, rle).Get(), 600);
   EXPECT_EQ(empty.size(), 1u);
}

} // namespace
