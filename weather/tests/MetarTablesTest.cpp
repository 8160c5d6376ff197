// The METAR code tables against the WMO code tables they hold (0919 weather,
// 0519 runway deposits, 3700 sea states, 4678 weather phenomena).

#include "weather/MetarTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace util = vazu::metar::Util;
using vazu::metar::IdName;

// Checks the fixed code tables through IdName, a view made of an item pointer and a row count.
// Spot checks cover the lookups by code and by id with their fallbacks, then the code unions,
// which join the codes in row order. After that come row counts and uniqueness, and finally a full
// comparison with rows written out by hand. A table change therefore has to be repeated here in
// the union, the count and the row list where they cover it.
TEST(MetarTables, LookupsByCodeAndId)
{
   const IdName weather = util::GetWeather();
   // The lines below dereference this result, so a missing row must stop the test.
   ASSERT_NE(weather.GetItemByCode("TS"), nullptr);
   // Ids are not row positions: TS is the seventh row but has id 29.
   EXPECT_EQ(weather.GetItemByCode("TS")->id, 29);
   EXPECT_STREQ(weather.GetItemByCode("TS")->name, "Thunderstorm");
   EXPECT_EQ(weather.GetItemByCode("RE"), nullptr);
   // A miss returns the caller's fallback. -7 is no id in the table, so it can't be mistaken for a
   // hit.
   EXPECT_EQ(weather.GetIdByCode("RE", -7), -7);
   // Exact comparison: no prefix or case folding.
   EXPECT_EQ(weather.GetItemByCode("T"), nullptr);
   EXPECT_EQ(weather.GetItemByCode("ts"), nullptr);
   // A null code is accepted and finds nothing.
   EXPECT_EQ(weather.GetItemByCode(nullptr), nullptr);

   const IdName directions = util::GetDirections();
   // Direction ids run from 0 to 7, so 8 is the first one past the end and gives the fallback.
   EXPECT_STREQ(directions.GetNameById(8, "none"), "none");
   // The ids count clockwise in steps of 45 degrees from north: 5 * 45 = 225, South West.
   EXPECT_STREQ(directions.GetNameById(5, "none"), "South West");
   EXPECT_STREQ(directions.GetCodeById(1, ""), "NE");
   EXPECT_STREQ(util::GetDeposits().GetNameById(3, ""), "Wet or water patches");
   // Contamination codes have gaps (1, 2, 5, 9) while the ids run from 1 to 4, so code 5 is id 3.
   // The digit can't be used as an id.
   EXPECT_EQ(util::GetContamination().GetIdByCode("5", 0), 3);
   // Goes from code to id to name, as sea state code 9 has id 10. The fallback 0 is no id in this
   // table, so a failed first lookup would end in the empty name and fail the comparison.
   EXPECT_STREQ(util::GetSeaStates().GetNameById(util::GetSeaStates().GetIdByCode("9", 0), ""), "Phenomenal");
   EXPECT_STREQ(util::GetNatoColors().GetNameById(util::GetNatoColors().GetIdByCode("YLO", 0), ""), "yellow");
}

TEST(MetarTables, UnionsKeepRowOrder)
{
   // NE and NW stand before N, and SE and SW before S. An alternation tried from left to right
   // would otherwise stop at the single letter, so sorting these rows by id would change what such
   // a pattern matches.
   EXPECT_EQ(util::GetDirections().GetCodeUnion(), "NE|NW|N|SE|SW|S|E|W");
   EXPECT_EQ(util::GetRunwayPaths().GetCodeUnion(), "LDG|TKOF");
   EXPECT_EQ(util::GetCoverage().GetCodeUnion(), "FEW|SCT|BKN|OVC|VV");
   EXPECT_EQ(util::GetNoClouds().GetCodeUnion(), "SKC|NCD|CLR|NSC");
   EXPECT_EQ(util::GetNatoColors().GetCodeUnion(), "BLU|WHT|GRN|YLO|AMB|RED|BLACK");
   EXPECT_EQ(util::GetWeather().GetCodeUnion(),
             "VC|MI|BC|DR|BL|SH|TS|FZ|PR|DZ|RA|SN|SG|IC|PL|GR|GS|UP|BR|FG|FU|DU|SA|HZ|PY|VA|PO|SQ|FC|SS|DS");
   // A default-made view has no rows: its union is empty and a lookup finds nothing.
   EXPECT_EQ(IdName{}.GetCodeUnion(), "");
   EXPECT_EQ(IdName{}.GetItemByCode("TS"), nullptr);
}

TEST(MetarTables, RowCountsAndNoRepeatedCodeOrId)
{
   struct Table
   {
      const char* name;
      IdName view;
      // Written by hand and not taken from the view, so a row that is lost or added shows as a
      // difference.
      int rows;
   };
   const Table tables[] = {
      {"types", util::GetMetarTypes(), 2},
      {"weather", util::GetWeather(), 31},
      {"clouds", util::GetClouds(), 9},
      {"no clouds", util::GetNoClouds(), 4},
      {"coverage", util::GetCoverage(), 5},
      {"directions", util::GetDirections(), 8},
      {"intensity", util::GetIntensity(), 2},
      {"changes", util::GetChanges(), 3},
      {"trends", util::GetTrends(), 3},
      {"comparisons", util::GetComparisons(), 2},
      {"formations", util::GetFormations(), 8},
      {"deposits", util::GetDeposits(), 10},
      {"contamination", util::GetContamination(), 4},
      {"prepositions", util::GetTimePrepositions(), 3},
      {"runway paths", util::GetRunwayPaths(), 2},
      {"sea states", util::GetSeaStates(), 10},
      {"colours", util::GetNatoColors(), 7},
   };
   for (const Table& t : tables) {
      EXPECT_EQ(t.view.count, t.rows) << t.name;
      // Holds strings, so two codes with the same text count as one even when their pointers
      // differ.
      std::set<std::string> codes;
      std::set<int> ids;
      for (int i = 0; i < t.view.count; ++i) {
         codes.insert(t.view.items[i].code);
         ids.insert(t.view.items[i].id);
      }
      // A set drops repeats, so its size equals the row count only if no code occurs twice: 31
      // weather rows with one repeated code would leave 30.
      EXPECT_EQ(static_cast<int>(codes.size()), t.rows) << t.name;
      EXPECT_EQ(static_cast<int>(ids.size()), t.rows) << t.name;
   }
   // The sub-tables of the cloud table share its ids and names.
   for (const IdName part : {util::GetNoClouds(), util::GetCoverage()}) {
      // The two parts have 4 and 5 rows with ids 1 to 4 and 5 to 9, which together make up the 9
      // rows of the cloud table. A change to one of these rows must be made in both places.
      for (int i = 0; i < part.count; ++i) {
         // No cloud row has id 0, so a code missing from the full table fails here too.
         EXPECT_EQ(util::GetClouds().GetIdByCode(part.items[i].code, 0), part.items[i].id);
         EXPECT_STREQ(util::GetClouds().GetNameById(part.items[i].id, ""), part.items[i].name);
      }
   }
}

// Every table whole, row by row in its order: the reports are read by these
// codes and shown by these names.
TEST(MetarTables, EveryRowWhole)
{
   // An owned copy of one table row. The strings make the comparison go by text, where the view's
   // character pointers would compare by address.
   struct Row
   {
      std::int32_t id;
      std::string code;
      std::string name;

      // Compares id, code and name together, and lets whole vectors of rows be compared below.
      bool operator==(const Row&) const = default;
   };
   struct Table
   {
      const char* what;
      IdName table;
      std::vector<Row> rows;
   };
   // Ids are unique within one table only: 4 is both NSC in the cloud table and AC among the
   // formations, so an id means nothing without its table. Weather ids start at 3 and leave 1 and
   // 2 to the intensity signs, which lets one list of numbers hold both: -RA decodes to 1, 21. For
   // deposits and sea states the id is the code digit plus one.
   const Table tables[] = {
      {"GetMetarTypes", util::GetMetarTypes(), {{0, "METAR", "Metar"}, {1, "SPECI", "Special"}}},
      {"GetWeather",
       util::GetWeather(),
       {{31, "VC", "In the vicinity"},
        {18, "MI", "Shallow"},
        {3, "BC", "Patches"},
        {6, "DR", "Low Drifting"},
        {4, "BL", "Blowing"},
        {25, "SH", "Showers"},
        {29, "TS", "Thunderstorm"},
        {13, "FZ", "Freezing"},
        {22, "PR", "Partial"},
        {9, "DZ", "Drizzle"},
        {21, "RA", "Rain"},
        {26, "SN", "Snow"},
        {24, "SG", "Snow Grains"},
        {17, "IC", "Ice Crystals"},
        {19, "PL", "Ice Pellets"},
        {14, "GR", "Hail"},
        {15, "GS", "Small Hail"},
        {32, "UP", "Unidentified Precipitation"},
        {5, "BR", "Mist"},
        {10, "FG", "Fog"},
        {12, "FU", "Smoke"},
        {8, "DU", "Dust"},
        {23, "SA", "Sand"},
        {16, "HZ", "Haze"},
        {33, "PY", "Spray"},
        {30, "VA", "Volcanic Ash"},
        {20, "PO", "Dust Devils"},
        {27, "SQ", "Squall"},
        {11, "FC", "Funnel Cloud"},
        {28, "SS", "Sandstorm"},
        {7, "DS", "Duststorm"}}},
      {"GetClouds",
       util::GetClouds(),
       {{5, "FEW", "Few"},
        {6, "SCT", "Scattered"},
        {7, "BKN", "Broken"},
        {8, "OVC", "Overcast"},
        {1, "SKC", "No clouds"},
        {2, "NCD", "Nil cloud detected"},
        {3, "CLR", "No clouds below 12.000ft (US) or 25.000 ft (CAN)"},
        {4, "NSC", "No significant cloud"},
        {9, "VV", "Vertical visibility"}}},
      {"GetNoClouds",
       util::GetNoClouds(),
       {{1, "SKC", "No clouds"},
        {2, "NCD", "Nil cloud detected"},
        {3, "CLR", "No clouds below 12.000ft (US) or 25.000 ft (CAN)"},
        {4, "NSC", "No significant cloud"}}},
      {"GetCoverage",
       util::GetCoverage(),
       {{5, "FEW", "Few"},
        {6, "SCT", "Scattered"},
        {7, "BKN", "Broken"},
        {8, "OVC", "Overcast"},
        {9, "VV", "Vertical visibility"}}},
      {"GetDirections",
       util::GetDirections(),
       {{1, "NE", "North East"},
        {7, "NW", "North West"},
        {0, "N", "North"},
        {3, "SE", "South East"},
        {5, "SW", "South West"},
        {4, "S", "South"},
        {2, "E", "East"},
        {6, "W", "West"}}},
      {"GetIntensity", util::GetIntensity(), {{1, "-", "Slight"}, {2, "+", "Heavy"}}},
      {"GetChanges", util::GetChanges(), {{1, "U", "increasing"}, {2, "D", "decreasing"}, {3, "N", "no change"}}},
      {"GetTrends",
       util::GetTrends(),
       {{1, "NOSIG", "no significant change"}, {2, "TEMPO", "temporary"}, {3, "BECMG", "becoming"}}},
      {"GetComparisons", util::GetComparisons(), {{1, "P", "more than"}, {2, "M", "less than"}}},
      {"GetFormations",
       util::GetFormations(),
       {{4, "AC", "Altocumulus"},
        {5, "AS", "Altostratus"},
        {6, "NS", "Nimbostratus"},
        {7, "SC", "Stratocumulus"},
        {8, "ST", "Stratus"},
        {9, "CU", "Cumulus"},
        {10, "CB", "Cumulonimbus"},
        {11, "TCU", "Towering Cumulus"}}},
      {"GetDeposits",
       util::GetDeposits(),
       {{1, "0", "Clear and dry"},
        {2, "1", "Damp"},
        {3, "2", "Wet or water patches"},
        {4, "3", "Rime or frost covered"},
        {5, "4", "Dry snow"},
        {6, "5", "Wet snow"},
        {7, "6", "Slush"},
        {8, "7", "Ice"},
        {9, "8", "Compacted or rolled snow"},
        {10, "9", "Frozen ruts or ridges"}}},
      {"GetContamination",
       util::GetContamination(),
       {{1, "1", "10% or less"}, {2, "2", "11% to 25%"}, {3, "5", "26% to 50%"}, {4, "9", "51% to 100%"}}},
      {"GetTimePrepositions", util::GetTimePrepositions(), {{1, "AT", "at"}, {2, "FM", "from"}, {3, "TL", "until"}}},
      {"GetRunwayPaths", util::GetRunwayPaths(), {{1, "LDG", "landing"}, {2, "TKOF", "take off"}}},
      {"GetSeaStates",
       util::GetSeaStates(),
       {{1, "0", "Calm - glassy"},
        {2, "1", "Calm - rippled"},
        {3, "2", "Smooth - wavelets"},
        {4, "3", "Slight"},
        {5, "4", "Moderate"},
        {6, "5", "Rough"},
        {7, "6", "Very rough"},
        {8, "7", "High"},
        {9, "8", "Very high"},
        {10, "9", "Phenomenal"}}},
      {"GetNatoColors",
       util::GetNatoColors(),
       {{1, "BLU", "blue"},
        {2, "WHT", "white"},
        {3, "GRN", "green"},
        {4, "YLO", "yellow"},
        {5, "AMB", "amber"},
        {6, "RED", "red"},
        {7, "BLACK", "black"}}},
   };
   for (const Table& t : tables) {
      // Rebuilt for each table from the view, in view order, so that both sides have the same
      // type.
      std::vector<Row> rows;
      for (std::int32_t i = 0; i < t.table.count; ++i)
         rows.push_back({t.table.items[i].id, t.table.items[i].code, t.table.items[i].name});
      // Comparing the vectors checks length and order along with the contents, so two swapped rows
      // fail even though lookups by code would still work.
      EXPECT_EQ(rows, t.rows) << t.what;
   }
}

} // namespace
