#include "weather/MetarContainer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vazu::metar::Container;

TEST(MetarContainer, FISBReportsAreStoredUnderTheirStation)
{
   Container c;
   EXPECT_GE(c.GetBucketCount(), 10000u);
   EXPECT_TRUE(c.InsertFISB("METAR KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036"));
   EXPECT_EQ(c.Get("KJFK"), "KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036");
   // Any report type; a tab ends the code as well.
   EXPECT_TRUE(c.InsertFISB("SPECI K1A5\t121251Z"));
   EXPECT_EQ(c.Get("K1A5"), "K1A5\t121251Z");
   struct Case
   {
      const char* text;
      const char* why;
   };
   for (const Case& k : {Case{"METAR KJFK ", "11 characters"}, Case{"METAR 1JFK 121251Z", "digit first"},
                         Case{"METAR KJFKX121251Z", "no white space"}, Case{"TAF", "short"}}) {
      EXPECT_FALSE(c.InsertFISB(k.text)) << k.why;
   }
   EXPECT_EQ(c.GetCount(), 2u);
}

TEST(MetarContainer, BulkFileReplacesTheStore)
{
   Container c;
   c.Insert("EDDF", "EDDF old");
   const std::string bulk = "LJLJ 121230Z 02004KT CAVOK\r\nnot a report\nKJFK 121251Z 31012KT\n";
   EXPECT_EQ(c.InsertFromZip({reinterpret_cast<const std::uint8_t*>(bulk.data()), bulk.size()}), 2u);
   EXPECT_EQ(c.Get("LJLJ"), "LJLJ 121230Z 02004KT CAVOK");
   EXPECT_FALSE(c.Get("EDDF"));
   // A compressed file is not understood yet: the store stays.
   const std::uint8_t gzip[] = {0x1F, 0x8B, 8, 0};
   EXPECT_EQ(c.InsertFromZip(gzip), 2u);
   EXPECT_TRUE(c.Get("KJFK"));
}

} // namespace
