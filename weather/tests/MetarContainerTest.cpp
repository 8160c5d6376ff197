// The METAR store filled from bulk files in the aviation weather CSV form,
// compressed with gzip, cut with head -c and checked against zcat.

#include "weather/MetarContainer.h"
#include "weather/WeatherModel.h"

#include "foundation/tests/support/CaptureOutput.h"
#include "foundation/tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vazu::metar::Container;
using Bytes = std::vector<std::uint8_t>;

std::string Quote(const fs::path& p)
{
   std::string quoted(1, '\'');
   quoted += p.string();
   quoted += '\'';
   return quoted;
}

// The file gzip makes of the text (no name or time in its header, so the
// same text gives the same bytes).
Bytes Gzip(const fs::path& dir, const std::string& text)
{
   // Each call overwrites both files in dir, so Head cuts the result of the latest Gzip call.
   const fs::path plain = dir / "metars.csv";
   scratch::WriteAll(plain, Bytes(text.begin(), text.end()));
   EXPECT_EQ(std::system(("gzip -n -c -9 " + Quote(plain) + " > " + Quote(dir / "metars.csv.gz")).c_str()), 0);
   return scratch::ReadAll(dir / "metars.csv.gz");
}

// The first n bytes, as head -c cuts them.
Bytes Head(const fs::path& dir, std::size_t n)
{
   EXPECT_EQ(
      std::system(
         ("head -c " + std::to_string(n) + " " + Quote(dir / "metars.csv.gz") + " > " + Quote(dir / "cut.gz")).c_str()),
      0);
   return scratch::ReadAll(dir / "cut.gz");
}

std::string Header()
{
   // None of these lines may yield a station. The fourth is the close one: "data" has the form of
   // a code, and the line is left out because no comma ends a first field. "raw_text" fails on its
   // underscore.
   return "No errors\nNo warnings\n12 ms\ndata source=metars\n4000 results\n"
          "raw_text,station_id,observation_time,latitude,longitude,temp_c,dewpoint_c,wind_dir_degrees\n";
}

// A station code for every index: a letter and three letters or digits.
std::string Station(int i)
{
   // The index is split by 26, 36 and 36, so codes repeat only after 26 * 36 * 36 = 33696. Index
   // 1000 gives M (1000 % 26 = 12), C (38 % 36 = 2), B (1000 / 936 = 1) and X, so MCBX. The
   // closing X keeps EDDF and EDDM out of the series.
   const char* alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
   return std::string{static_cast<char>('A' + i % 26), alnum[(i / 26) % 36], alnum[(i / 936) % 36], 'X'};
}

std::string Report(int i)
{
   return Station(i) + " 121250Z " + std::to_string(100 + i % 200) + "12KT 9999 FEW030 12/08 Q1013";
}

// Raw and quoted first fields by turns, further columns after them.
std::string BulkText(int stations)
{
   std::string text = Header();
   for (int i = 0; i < stations; ++i) {
      if (i % 2 == 0) {
         text += Report(i) + "," + Station(i) + ",2026-03-12T12:50:00Z,48.35,11.78,12,8,240\n";
      } else {
         text += "\"METAR " + Report(i) + "\"," + Station(i) + ",2026-03-12T12:50:00Z,48.35,11.78,12,8,240\n";
      }
   }
   return text;
}

class MetarStoreTest : public ::testing::Test
{
protected:
   bool Insert(const Bytes& bytes)
   {
      return store.InsertFromZip(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
   }

   fs::path dir = scratch::MakeDir();
   Container store;
};

TEST_F(MetarStoreTest, ABulkFileGivesOneEntryPerStation)
{
   constexpr int Stations = 4000;
   const std::string text = BulkText(Stations);
   // The text must fill more than five chunks of 16 KiB, or the test would say little about lines
   // that cross a chunk border.
   ASSERT_GT(text.size(), 5u * 16384u);
   const Bytes gz = Gzip(dir, text);
   // The peer reads back what we wrote.
   ASSERT_EQ(std::system(("zcat " + Quote(dir / "metars.csv.gz") + " | cmp -s - " + Quote(dir / "metars.csv")).c_str()),
             0);

   store.Insert("EDDF", "EDDF 121220Z 00000KT CAVOK 10/05 Q1020");
   testsupport::CaptureOutput capture;
   EXPECT_TRUE(Insert(gz));
   const std::string out = capture.Out();
   std::smatch m;
   ASSERT_TRUE(std::regex_search(out, m, std::regex("Metar count (\\d+), processed in (\\d+) us\\.\n"))) << out;
   EXPECT_EQ(m.str(1), std::to_string(Stations));

   // Every line, those split across the inflater's 16 KiB chunks too.
   EXPECT_EQ(store.GetCount(), static_cast<std::size_t>(Stations));
   for (int i = 0; i < Stations; ++i) {
      // The quotes around a field are removed but the word METAR inside them stays, and the
      // station is found behind it.
      const std::string expected = i % 2 == 0 ? Report(i) : "METAR " + Report(i);
      ASSERT_EQ(store.Get(Station(i)), expected) << i;
   }
   // The file replaces the store whole.
   EXPECT_EQ(store.Get("EDDF"), "");
   EXPECT_EQ(store.Get("eddf"), "");
}

TEST_F(MetarStoreTest, LinesOfOneFile)
{
   const std::string text = Header() + "KJFK 121251Z 31012KT 10SM,KJFK,x\r\n"
                          + "\"SPECI EGLL 121250Z 24015KT 9999\",EGLL,y\n"
                          + "kjfk 121255Z 30010KT,kjfk\n"        // lower case is a station too
                          + "1ABC 121250Z,1ABC\n"                // no station code
                          + "\n,,,\n\"TAF LFPG 121100Z\",LFPG\n" // neither field form
                          + "KJFK 121256Z 29008KT,KJFK\n"        // the later line wins
                          + "EDDM 121250Z 24010KT Q1013\n"       // no comma, no first field
                          + "LOWW 121250Z 30005KT,LOWW";         // no line feed at the end
   EXPECT_TRUE(Insert(Gzip(dir, text)));
   // KJFK, EGLL, kjfk and LOWW remain. The second KJFK line replaces the first, and case is kept,
   // so kjfk is an entry of its own.
   EXPECT_EQ(store.GetCount(), 4u);
   EXPECT_EQ(store.Get("KJFK"), "KJFK 121256Z 29008KT");
   EXPECT_EQ(store.Get("EGLL"), "SPECI EGLL 121250Z 24015KT 9999");
   EXPECT_EQ(store.Get("kjfk"), "kjfk 121255Z 30010KT");
   EXPECT_EQ(store.Get("LOWW"), "LOWW 121250Z 30005KT");
   EXPECT_EQ(store.Get("1ABC"), "");
   EXPECT_EQ(store.Get("LFPG"), "");
   EXPECT_EQ(store.Get("EDDM"), "");
   EXPECT_EQ(store.Get("data"), "");
}

TEST_F(MetarStoreTest, ADamagedOrCutFileKeepsTheStore)
{
   const Bytes whole = Gzip(dir, BulkText(3000));
   ASSERT_TRUE(Insert(Gzip(dir, Header() + "EDDM 121250Z 24010KT Q1013,EDDM\n")));
   // Gzip(...) above rewrote the file; make the big one again for head -c.
   ASSERT_EQ(Gzip(dir, BulkText(3000)), whole);

   std::vector<std::pair<std::string, Bytes>> broken;
   // A gzip file ends in eight bytes, a CRC-32 and the length of the text. Cutting 8 leaves all
   // the data but no check, cutting 1 leaves the length incomplete, half the file stops inside the
   // data, and 4 bytes end inside the ten-byte header.
   for (const std::size_t keep : {whole.size() / 2, whole.size() - 8, whole.size() - 1, std::size_t{4}}) {
      broken.emplace_back("head -c " + std::to_string(keep), Head(dir, keep));
   }
   Bytes flipped = whole;
   flipped[flipped.size() / 2] ^= 0x55;
   broken.emplace_back("a flipped byte", flipped);
   Bytes badCrc = whole;
   // The CRC takes the places eight to five from the end, so this changes its third byte. The data
   // stays whole, and the CRC alone gives the damage away.
   badCrc[badCrc.size() - 6] ^= 0x01;
   broken.emplace_back("a wrong CRC", badCrc);
   // Read as plain lines, this would replace the stored EDDM report, which the last check of the
   // loop would show.
   const std::string text = "EDDM 121250Z,EDDM\n";
   broken.emplace_back("not compressed", Bytes(text.begin(), text.end()));

   // The whole file must be read and pass its check before the store changes, since a cut file
   // yields good lines first. The printed count is that of the kept store, one.
   for (const auto& [why, bytes] : broken) {
      testsupport::CaptureOutput capture;
      EXPECT_FALSE(Insert(bytes)) << why;
      EXPECT_NE(capture.Err().find("the stored reports are kept"), std::string::npos) << why;
      EXPECT_NE(capture.Out().find("Metar count 1, processed in"), std::string::npos) << why;
      EXPECT_EQ(store.GetCount(), 1u) << why;
      EXPECT_EQ(store.Get("EDDM"), "EDDM 121250Z 24010KT Q1013") << why;
   }
   EXPECT_TRUE(Insert(whole));
   // 3000 and not 3001: EDDM is not in the big file and goes with the old store.
   EXPECT_EQ(store.GetCount(), 3000u);
}

TEST_F(MetarStoreTest, ALineWithoutEndIsSkippedNotKept)
{
   std::string text = Header() + "EDDM 121250Z 24010KT Q1013,EDDM\n";
   // The line is over twelve chunks long (200000 / 16384 = 12.2). Its AAAA has the form of a code,
   // so a count of two shows that no part of it was stored, and LOWW shows that reading goes on
   // after its line feed.
   text += std::string(200000, 'A') + ",x\n";
   text += "LOWW 121250Z 30005KT,LOWW\n";
   EXPECT_TRUE(Insert(Gzip(dir, text)));
   EXPECT_EQ(store.GetCount(), 2u);
   EXPECT_EQ(store.Get("LOWW"), "LOWW 121250Z 30005KT");
}

TEST(MetarContainer, StationCodes)
{
   struct Case
   {
      const char* text;
      bool icao;
      bool icaoAndSpace;
   };
   // A code is a letter and three letters or digits. The first function ignores what follows, so
   // EDDMX passes; the second wants a blank or tab next, so a bare EDDM fails at the end of the
   // text.
   for (const Case& c :
        {Case{"EDDM", true, false}, Case{"eddm ", true, true}, Case{"K1A5\t", true, true}, Case{"1ABC ", false, false},
         Case{"ED-M ", false, false}, Case{"EDD", false, false}, Case{"EDDMX", true, false}, Case{"", false, false}}) {
      EXPECT_EQ(Container::StartsWithICAO(c.text), c.icao) << c.text;
      EXPECT_EQ(Container::StartsWithICAOAndSpace(c.text), c.icaoAndSpace) << c.text;
   }
   Container store;
   // Insert checks the key itself and ignores one that is no code, here for its leading digit and
   // then for its length.
   store.Insert("1ABC", "1ABC 121250Z");
   store.Insert("ED", "ED");
   EXPECT_EQ(store.GetCount(), 0u);
   store.Insert("EDDM", "first");
   store.Insert("EDDM", "second");
   EXPECT_EQ(store.Get("EDDM"), "second");
   EXPECT_EQ(store.Get("LOWW"), "");
}

TEST_F(MetarStoreTest, FISBReportsUntilTheNextDownload)
{
   vazu::weather::WeatherModel weather;
   // The leading METAR or SPECI is taken off here, unlike in the bulk file, where it stays in the
   // text. The last four fail: no text after the code, a digit first, no blank after four
   // characters, and neither METAR nor SPECI in front.
   const std::vector<std::string> reports{"METAR KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036",
                                          "SPECI K1A5\t121251Z 00000KT",
                                          "METAR KXYZ ",
                                          "METAR 1JFK 121251Z",
                                          "METAR KJFKX121251Z",
                                          "TAF"};
   weather.InsertFISB(reports);
   EXPECT_EQ(weather.GetMetar().GetCount(), 2u);
   EXPECT_EQ(weather.GetMetar().Get("KJFK"), "KJFK 121251Z 31012KT 10SM FEW250 M01/M16 A3036");
   EXPECT_EQ(weather.GetMetar().Get("K1A5"), "K1A5\t121251Z 00000KT");

   const Bytes gz = Gzip(dir, Header() + "KJFK 121351Z 30010KT,KJFK\n");
   EXPECT_TRUE(weather.OnMetarFile(gz, {}));
   EXPECT_EQ(weather.GetMetar().GetCount(), 1u);
   EXPECT_EQ(weather.GetMetar().Get("KJFK"), "KJFK 121351Z 30010KT");
   EXPECT_EQ(weather.GetMetar().Get("K1A5"), "");
}

} // namespace
