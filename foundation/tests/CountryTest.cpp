#include "foundation/country/Country.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace countrytest {

using namespace common;

namespace {

// Codes of one iso-codes table (alpha_2 of 3166-1, code of 3166-2).
std::set<std::string> IsoCodes(const char* file, const char* table, const char* key)
{
   std::ifstream in(std::string("/usr/share/iso-codes/json/") + file);
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::set<std::string> codes;
   rapidjson::Document doc;
   if (text.empty() || doc.Parse(text.c_str()).HasParseError() || !doc.HasMember(table)) {
      return codes;
   }
   for (const auto& entry : doc[table].GetArray()) {
      if (entry.HasMember(key)) {
         codes.insert(entry[key].GetString());
      }
   }
   return codes;
}

} // namespace

TEST(Country, Lookups)
{
   EXPECT_STREQ(GetCountryLongName(1), "Afghanistan");
   EXPECT_STREQ(GetCountryLongName(400), "Alabama");
   EXPECT_STREQ(GetCountryLongName(458), "Palau");
   EXPECT_STREQ(GetCountryLongName(1006), "Australia & Oceania");
   EXPECT_STREQ(GetCountryLongName(300), "Unknown");
   EXPECT_STREQ(GetCountryShortName(245), "JE");
   EXPECT_STREQ(GetCountryShortName(446), "US-VA");
   EXPECT_STREQ(GetCountryShortName(455), "US-VI");
   EXPECT_STREQ(GetCountryShortName(1008), "--");
   EXPECT_EQ(GetTC(251).id, 251u);
   EXPECT_EQ(GetTC(458).id, 458u);
   EXPECT_EQ(GetTC(1000).id, 1000u);
}

TEST(Country, ParseTakesTwoCharactersIgnoringCase)
{
   EXPECT_EQ(ParseCountry("je"), 245u);
   EXPECT_EQ(ParseCountry("JE"), 245u);
   EXPECT_EQ(ParseCountry("uk"), 226u);
   EXPECT_EQ(ParseCountry("US-CA"), 227u);
   EXPECT_EQ(ParseCountry("x"), 0u);
   EXPECT_EQ(ParseCountry(""), 0u);
   EXPECT_EQ(ParseCountry(nullptr), 0u);
   EXPECT_EQ(ParseCountry("ZZ"), 0u);
   EXPECT_EQ(ParseCountry("--"), 0u);
}

TEST(Country, TableNumberingIsFixed)
{
   for (Country row = 0; row < 252; ++row) {
      EXPECT_EQ(g_tc[row].id, row);
   }
   for (Country row = 252; row < 311; ++row) {
      EXPECT_EQ(g_tc[row].id, row + 148);
   }
   EXPECT_EQ(g_tc[311].id, 226u);
   EXPECT_EQ(g_tc[312].id, 187u);
   EXPECT_EQ(g_tc[313].id, 140u);
   // Each state code once.
   std::set<std::string> states;
   for (Country id = 400; id <= 458; ++id) {
      EXPECT_TRUE(states.insert(GetCountryShortName(id)).second) << GetCountryShortName(id);
   }
}

TEST(Country, CodesAreIsoCodes)
{
   const std::set<std::string> iso1 = IsoCodes("iso_3166-1.json", "3166-1", "alpha_2");
   const std::set<std::string> iso2 = IsoCodes("iso_3166-2.json", "3166-2", "code");
   if (iso1.empty() || iso2.empty()) {
      GTEST_SKIP() << "iso-codes not installed";
   }
   // Withdrawn or user-assigned codes the stored databases still carry, and
   // the freely associated states that ISO lists as countries.
   const std::set<std::string> notIso{"AN", "YU", "XK", "US-FM", "US-MH", "US-PW"};
   for (Country id = 1; id <= 458; ++id) {
      if (id > 251 && id < 400) {
         continue;
      }
      const std::string code = GetCountryShortName(id);
      if (notIso.count(code) != 0) {
         continue;
      }
      const std::set<std::string>& iso = id < 400 ? iso1 : iso2;
      EXPECT_EQ(iso.count(code), 1u) << id << " " << code << " " << GetCountryLongName(id);
   }
}

TEST(Country, Continents)
{
   EXPECT_EQ(FindContinent(ParseCountry("GB")), 1000u);
   EXPECT_EQ(FindContinent(ParseCountry("BQ")), 1004u);
   EXPECT_EQ(FindContinent(ParseCountry("AQ")), 1007u);
   EXPECT_EQ(FindContinent(ParseCountry("JP")), 1005u);
   EXPECT_EQ(FindContinent(400), 0u);
   EXPECT_EQ(FindContinent(0), 0u);
   EXPECT_EQ(FindContinent(ParseCountry("AX")), 0u);

   const std::vector<std::vector<Country>> lists{
      GetEuropeanCountries(), GetNorthAmericanCountries(), GetSouthAmericanCountries(), GetOceanianCountries(),
      GetAsianCountries(),    GetAfricanCountries(),       GetAntarticanCountries(),
   };
   const std::vector<std::size_t> sizes{53, 38, 15, 25, 53, 58, 5};
   std::set<Country> seen;
   for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_EQ(lists[i].size(), sizes[i]);
      EXPECT_TRUE(std::is_sorted(lists[i].begin(), lists[i].end()));
      for (Country id : lists[i]) {
         EXPECT_TRUE(id >= 1 && id <= 251) << id; // every code was found
         EXPECT_TRUE(seen.insert(id).second) << "in two lists: " << GetCountryShortName(id);
      }
   }
}

} // namespace countrytest
