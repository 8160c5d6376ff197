// The METAR code tables against the WMO code tables they hold (0919 weather,
// 0519 runway deposits, 3700 sea states, 4678 weather phenomena).

#include "weather/MetarTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace util = vazu::metar::Util;
using vazu::metar::IdName;

TEST(MetarTables, LookupsByCodeAndId)
{
   const IdName weather = util::GetWeather();
   ASSERT_NE(weather.GetItemByCode("TS"), nullptr);
   EXPECT_EQ(weather.GetItemByCode("TS")->id, 29);
   EXPECT_STREQ(weather.GetItemByCode("TS")->name, "Thunderstorm");
   EXPECT_EQ(weather.GetItemByCode("RE"), nullptr);
   EXPECT_EQ(weather.GetIdByCode("RE", -7), -7);
   // Exact comparison: no prefix or case folding.
   EXPECT_EQ(weather.GetItemByCode("T"), nullptr);
   EXPECT_EQ(weather.GetItemByCode("ts"), nullptr);
   EXPECT_EQ(weather.GetItemByCode(nullptr), nullptr);

   const IdName directions = util::GetDirections();
   EXPECT_STREQ(directions.GetNameById(8, "none"), "none");
   EXPECT_STREQ(directions.GetNameById(5, "none"), "South West");
   EXPECT_STREQ(directions.GetCodeById(1, ""), "NE");
   EXPECT_STREQ(util::GetDeposits().GetNameById(3, ""), "Wet or water patches");
   EXPECT_EQ(util::GetContamination().GetIdByCode("5", 0), 3);
   EXPECT_STREQ(util::GetSeaStates().GetNameById(util::GetSeaStates().GetIdByCode("9", 0), ""), "Phenomenal");
   EXPECT_STREQ(util::GetNatoColors().GetNameById(util::GetNatoColors().GetIdByCode("YLO", 0), ""), "yellow");
}

TEST(MetarTables, UnionsKeepRowOrder)
{
   EXPECT_EQ(util::GetDirections().GetCodeUnion(), "NE|NW|N|SE|SW|S|E|W");
   EXPECT_EQ(util::GetRunwayPaths().GetCodeUnion(), "LDG|TKOF");
   EXPECT_EQ(util::GetCoverage().GetCodeUnion(), "FEW|SCT|BKN|OVC|VV");
   EXPECT_EQ(util::GetNoClouds().GetCodeUnion(), "SKC|NCD|CLR|NSC");
   EXPECT_EQ(util::GetNatoColors().GetCodeUnion(), "BLU|WHT|GRN|YLO|AMB|RED|BLACK");
   EXPECT_EQ(util::GetWeather().GetCodeUnion(),
             "VC|MI|BC|DR|BL|SH|TS|FZ|PR|DZ|RA|SN|SG|IC|PL|GR|GS|UP|BR|FG|FU|DU|SA|HZ|PY|VA|PO|SQ|FC|SS|DS");
   EXPECT_EQ(IdName{}.GetCodeUnion(), "");
   EXPECT_EQ(IdName{}.GetItemByCode("TS"), nullptr);
}

TEST(MetarTables, RowCountsAndNoRepeatedCodeOrId)
{
   struct Table
   {
      const char* name;
      IdName view;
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
      std::set<std::string> codes;
      std::set<int> ids;
      for (int i = 0; i < t.view.count; ++i) {
         codes.insert(t.view.items[i].code);
         ids.insert(t.view.items[i].id);
      }
      EXPECT_EQ(static_cast<int>(codes.size()), t.rows) << t.name;
      EXPECT_EQ(static_cast<int>(ids.size()), t.rows) << t.name;
   }
   // The sub-tables of the cloud table share its ids and names.
   for (const IdName part : {util::GetNoClouds(), util::GetCoverage()}) {
      for (int i = 0; i < part.count; ++i) {
         EXPECT_EQ(util::GetClouds().GetIdByCode(part.items[i].code, 0), part.items[i].id);
         EXPECT_STREQ(util::GetClouds().GetNameById(part.items[i].id, ""), part.items[i].name);
      }
   }
}

} // namespace
