/*
 * Feeds literal dump text to ParseSegments and checks the result for good and for broken input.
 * Both tests look at the same bookkeeping: the error, the number of lines read and the bytes
 * consumed. Good text is consumed to its last byte, while broken text is consumed only up to the
 * offending line.
 */
#include "tools/mapgen/GmtText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GmtText, ReadsSegmentsWithTheirLevels)
{
   // As GMT's coast dump prints it, with a comment, blanks, commas, an empty
   // segment and one of a single point (nothing to draw).
   const std::string text = "# dumped\n"
                            "> Shore Bin # 578, Level 1\n"
                            "13.5\t45.7\n"
                            "13.7225618205\t45.7\r\n"
                            "> Shore Bin # 578, Level 1\n"
                            "> Shore Bin # 578, Level 2\n"
                            "  14.05 , 46.6189\n"
                            "14.1266498817 46.6405737392\n"
                            "\n"
                            "> River\n"
                            "14 46\n";
   const mapgen::SegmentText read = mapgen::ParseSegments(text);
   ASSERT_TRUE(read.Ok()) << read.error;
   EXPECT_EQ(read.consumed, text.size());
   // Comments, blanks and headers count as lines too, which keeps the number in an error message
   // equal to the line's place in the dump.
   EXPECT_EQ(read.lines, 11u);
   ASSERT_EQ(read.segments.size(), 2u);
   EXPECT_EQ(read.segments[0].level, 1);
   EXPECT_EQ(read.segments[0].points, (std::vector<mapgen::GeoPoint>{{13.5, 45.7}, {13.7225618205, 45.7}}));
   EXPECT_EQ(read.segments[1].level, 2);
   EXPECT_EQ(read.segments[1].points,
             (std::vector<mapgen::GeoPoint>{{14.05, 46.6189}, {14.1266498817, 46.6405737392}}));
   // Points before any header form a segment of their own.
   EXPECT_EQ(mapgen::ParseSegments("1 2\n3 4").segments.size(), 1u);
   EXPECT_TRUE(mapgen::ParseSegments("").Ok());
}

TEST(GmtText, StopsAtTheFirstBrokenLineAndSaysWhichOne)
{
   struct Case
   {
      std::string text;
      std::size_t line;
      std::string says;
   };
   const Case cases[] = {
      {"> a\n13 45\npsxy: unknown option\n", 3, "not a longitude and latitude"},
      {"13 45\n13\n", 2, "not a longitude and latitude"},
      {"13 45x\n", 1, "not a longitude and latitude"},
      {"13 nan\n", 1, "not a longitude and latitude"},
      {"13 45\n14 95\n", 2, "position out of range"},
      {"400 45\n", 1, "position out of range"},
   };
   for (const Case& c : cases) {
      const mapgen::SegmentText read = mapgen::ParseSegments(c.text);
      EXPECT_FALSE(read.Ok()) << c.text;
      // The broken line is itself counted, although consumed stops before it.
      EXPECT_EQ(read.lines, c.line) << c.text;
      EXPECT_NE(read.error.find("line " + std::to_string(c.line) + ": " + c.says), std::string::npos) << read.error;
      // What was read stops before the broken line.
      std::size_t start = 0;
      for (std::size_t l = 1; l < c.line; ++l) {
         start = c.text.find('\n', start) + 1;
      }
      EXPECT_EQ(read.consumed, start) << c.text;
   }
}

} // namespace
