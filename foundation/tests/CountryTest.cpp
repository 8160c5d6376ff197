/*
 * Pins down the country table, the lookups by id and by code, and the continent lists. Ids 1 to
 * 251 are countries, 400 to 458 are US states and other US areas, 1000 to 1007 are groups in a
 * table of their own, and 0 means unknown. Some tests probe the borders of these ranges, one
 * compares the codes with the installed iso-codes data, and the last holds a full copy of both
 * tables and of the lists. Changing a row therefore means changing the expected copy here as well.
 */
#include "foundation/country/Country.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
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
   // A file that is absent leaves the stream in a failed state, the text comes out empty, and the
   // function returns an empty set.
   std::ifstream in(std::string("/usr/share/iso-codes/json/") + file);
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::set<std::string> codes;
   rapidjson::Document doc;
   // The order matters: HasMember needs a parsed document, so it comes after the parse check. All
   // three failures give the same empty set, which the caller takes to mean that there is nothing
   // to compare with.
   if (text.empty() || doc.Parse(text.c_str()).HasParseError() || !doc.HasMember(table)) {
      return codes;
   }
   for (const auto& entry : doc[table].GetArray()) {
      if (entry.HasMember(key)) {
         // The set keeps its own copy of the text, so it stays valid after doc, which owns the
         // parsed strings, is destroyed.
         codes.insert(entry[key].GetString());
      }
   }
   return codes;
}

} // namespace

TEST(Country, Lookups)
{
   // The lookups return C strings, so these checks compare the characters; EXPECT_EQ would compare
   // addresses.
   EXPECT_STREQ(GetCountryLongName(1), "Afghanistan");
   EXPECT_STREQ(GetCountryLongName(400), "Alabama");
   EXPECT_STREQ(GetCountryLongName(458), "Palau");
   // Ids from 1000 belong to the group table, and the same function serves them.
   EXPECT_STREQ(GetCountryLongName(1006), "Australia & Oceania");
   // 300 lies in the unused gap between 251 and 400, and the result is the name of row 0.
   EXPECT_STREQ(GetCountryLongName(300), "Unknown");
   EXPECT_STREQ(GetCountryShortName(245), "JE");
   EXPECT_STREQ(GetCountryShortName(446), "US-VA");
   EXPECT_STREQ(GetCountryShortName(455), "US-VI");
   // One past the last group, 1007, so the code of row 0 comes back.
   EXPECT_STREQ(GetCountryShortName(1008), "--");
   // These ids sit at the borders of the numbering: 251 is the last whose row equals its id, 458
   // is the last US area, held in row 310, and 1000 is the first group.
   EXPECT_EQ(GetTC(251).id, 251u);
   EXPECT_EQ(GetTC(458).id, 458u);
   EXPECT_EQ(GetTC(1000).id, 1000u);
}

TEST(Country, ParseTakesTwoCharactersIgnoringCase)
{
   EXPECT_EQ(ParseCountry("je"), 245u);
   EXPECT_EQ(ParseCountry("JE"), 245u);
   // The main row for 226 has the code GB. UK stands in the extra row 311, which repeats the id,
   // so both spellings lead to the same country.
   EXPECT_EQ(ParseCountry("uk"), 226u);
   // Only the first two characters count, so this is the United States, 227, and not California,
   // 404. State ids cannot be reached through this function.
   EXPECT_EQ(ParseCountry("US-CA"), 227u);
   // Too short, empty, null and unknown input all give 0, so a caller cannot tell these cases
   // apart by the result.
   EXPECT_EQ(ParseCountry("x"), 0u);
   EXPECT_EQ(ParseCountry(""), 0u);
   EXPECT_EQ(ParseCountry(nullptr), 0u);
   EXPECT_EQ(ParseCountry("ZZ"), 0u);
   // "--" is the code of row 0, so finding it and not finding it lead to the same answer.
   EXPECT_EQ(ParseCountry("--"), 0u);
}

TEST(Country, TableNumberingIsFixed)
{
   // For these rows the id is also the index, and the code search in EveryRowWhole relies on it. A
   // row inserted among them would shift those after it and break the match.
   for (Country row = 0; row < 252; ++row) {
      EXPECT_EQ(g_tc[row].id, row);
   }
   // The US block follows without a gap in the table although its ids jump: row 252 holds 252 +
   // 148 = 400 and row 310 holds 458.
   for (Country row = 252; row < 311; ++row) {
      EXPECT_EQ(g_tc[row].id, row + 148);
   }
   // The last three rows repeat ids of earlier rows, so an id is not unique across the whole
   // table. They come last so that the index rules above hold.
   EXPECT_EQ(g_tc[311].id, 226u);
   EXPECT_EQ(g_tc[312].id, 187u);
   EXPECT_EQ(g_tc[313].id, 140u);
   // Each state code once.
   std::set<std::string> states;
   for (Country id = 400; id <= 458; ++id) {
      // insert reports false in second when the code is already in the set, so a repeated code
      // fails at the id that repeats it.
      EXPECT_TRUE(states.insert(GetCountryShortName(id)).second) << GetCountryShortName(id);
   }
}

TEST(Country, CodesAreIsoCodes)
{
   const std::set<std::string> iso1 = IsoCodes("iso_3166-1.json", "3166-1", "alpha_2");
   const std::set<std::string> iso2 = IsoCodes("iso_3166-2.json", "3166-2", "code");
   // Both sets are needed, so either one being empty skips the whole test and does not report each
   // code as wrong.
   if (iso1.empty() || iso2.empty()) {
      GTEST_SKIP() << "iso-codes not installed";
   }
   // Withdrawn or user-assigned codes the stored databases still carry, and
   // the freely associated states that ISO lists as countries.
   const std::set<std::string> notIso{"AN", "YU", "XK", "US-FM", "US-MH", "US-PW"};
   // Starts at 1 because row 0 has the placeholder code "--", which is in no ISO list.
   for (Country id = 1; id <= 458; ++id) {
      // Ids 252 to 399 are unassigned and have no code to look up.
      if (id > 251 && id < 400) {
         continue;
      }
      const std::string code = GetCountryShortName(id);
      if (notIso.count(code) != 0) {
         continue;
      }
      // Country codes such as "JE" are in part 1 of the standard and subdivision codes such as
      // "US-VA" in part 2, so the id range selects the set.
      const std::set<std::string>& iso = id < 400 ? iso1 : iso2;
      EXPECT_EQ(iso.count(code), 1u) << id << " " << code << " " << GetCountryLongName(id);
   }
}

TEST(Country, Continents)
{
   EXPECT_EQ(FindContinent(ParseCountry("GB")), 1000u);
   // BQ is counted under South America, while AW is in the North American list.
   EXPECT_EQ(FindContinent(ParseCountry("BQ")), 1004u);
   EXPECT_EQ(FindContinent(ParseCountry("AQ")), 1007u);
   EXPECT_EQ(FindContinent(ParseCountry("JP")), 1005u);
   // The continent lists hold countries only, so a US state has no continent, although the United
   // States itself does.
   EXPECT_EQ(FindContinent(400), 0u);
   EXPECT_EQ(FindContinent(0), 0u);
   // AX is a known country, id 248, but is in no list. A result of 0 therefore does not prove that
   // the country is unknown.
   EXPECT_EQ(FindContinent(ParseCountry("AX")), 0u);

   const std::vector<std::vector<Country>> lists{
      GetEuropeanCountries(), GetNorthAmericanCountries(), GetSouthAmericanCountries(), GetOceanianCountries(),
      GetAsianCountries(),    GetAfricanCountries(),       GetAntarticanCountries(),
   };
   // Same order as lists above, since the loop pairs them by index. The sizes add up to 247 of the
   // 251 countries; the four left out are AX, BL, CW and SX.
   const std::vector<std::size_t> sizes{53, 38, 15, 25, 53, 58, 5};
   // Shared by all the lists, so it catches a country that appears in two of them as well as one
   // repeated within a list.
   std::set<Country> seen;
   for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_EQ(lists[i].size(), sizes[i]);
      // The lists are promised in ascending id order, and EveryRowWhole compares them with sorted
      // ids. is_sorted accepts equal neighbours, so repeats are left to the insert below.
      EXPECT_TRUE(std::is_sorted(lists[i].begin(), lists[i].end()));
      for (Country id : lists[i]) {
         EXPECT_TRUE(id >= 1 && id <= 251) << id; // every code was found
         EXPECT_TRUE(seen.insert(id).second) << "in two lists: " << GetCountryShortName(id);
      }
   }
}

// The stored databases carry the numbers: every row of the table with its
// code and name, the groups, and which countries each continent holds.
TEST(Country, EveryRowWhole)
{
   // Used for both the country rows and the group rows, which have the same three parts.
   struct Row
   {
      Country id;
      const char* code;
      const char* name;
   };
   // Row i here is compared with row i of g_tc, so the order counts as much as the content. Names
   // must agree byte for byte, accents included, so a corrected spelling in the table needs the
   // same change here.
   static const Row rows[] = {
      {0, "--", "Unknown"},
      {1, "AF", "Afghanistan"},
      {2, "AL", "Albania"},
      {3, "DZ", "Algeria"},
      {4, "AS", "American Samoa"},
      {5, "AD", "Andorra"},
      {6, "AO", "Angola"},
      {7, "AI", "Anguilla"},
      {8, "AQ", "Antarctica"},
      {9, "AG", "Antigua and Barbuda"},
      {10, "AR", "Argentina"},
      {11, "AM", "Armenia"},
      {12, "AW", "Aruba"},
      {13, "AU", "Australia"},
      {14, "AT", "Austria"},
      {15, "AZ", "Azerbaidjan"},
      {16, "BH", "Bahrain"},
      {17, "BD", "Bangladesh"},
      {18, "BB", "Barbados"},
      {19, "BY", "Belarus"},
      {20, "BE", "Belgium"},
      {21, "BZ", "Belize"},
      {22, "BJ", "Benin"},
      {23, "BM", "Bermuda"},
      {24, "BT", "Bhutan"},
      {25, "BO", "Bolivia"},
      {26, "BA", "Bosnia-Herzegovina"},
      {27, "BW", "Botswana"},
      {28, "BV", "Bouvet Island"},
      {29, "BR", "Brazil"},
      {30, "IO", "British Indian Ocean Territory"},
      {31, "VG", "Virgin Islands (British)"},
      {32, "BN", "Brunei Darussalam"},
      {33, "BG", "Bulgaria"},
      {34, "BF", "Burkina Faso"},
      {35, "BI", "Burundi"},
      {36, "CI", "Ivory Coast"},
      {37, "KH", "Cambodia"},
      {38, "CM", "Cameroon"},
      {39, "CA", "Canada"},
      {40, "CV", "Cape Verde"},
      {41, "KY", "Cayman Islands"},
      {42, "CF", "Central African Republic"},
      {43, "TD", "Chad"},
      {44, "CL", "Chile"},
      {45, "CN", "China"},
      {46, "CX", "Christmas Island"},
      {47, "CC", "Cocos Islands"},
      {48, "CO", "Colombia"},
      {49, "KM", "Comoros"},
      {50, "CG", "Congo"},
      {51, "CK", "Cook Islands"},
      {52, "CR", "Costa Rica"},
      {53, "HR", "Croatia"},
      {54, "CU", "Cuba"},
      {55, "CY", "Cyprus"},
      {56, "CZ", "Czech Republic"},
      {57, "CD", "DR Congo"},
      {58, "DK", "Denmark"},
      {59, "DJ", "Djibouti"},
      {60, "DM", "Dominica"},
      {61, "DO", "Dominican Republic"},
      {62, "TL", "East Timor"},
      {63, "EC", "Ecuador"},
      {64, "EG", "Egypt"},
      {65, "SV", "El Salvador"},
      {66, "GQ", "Equatorial Guinea"},
      {67, "ER", "Eritrea"},
      {68, "EE", "Estonia"},
      {69, "ET", "Ethiopia"},
      {70, "FO", "Faeroe Islands"},
      {71, "FK", "Falkland Islands"},
      {72, "FJ", "Fiji"},
      {73, "FI", "Finland"},
      {74, "MK", "Macedonia"},
      {75, "FR", "France"},
      {76, "GF", "French Guiana"},
      {77, "PF", "French Polynesia"},
      {78, "TF", "French Southern Territories"},
      {79, "GA", "Gabon"},
      {80, "GE", "Georgia"},
      {81, "DE", "Germany"},
      {82, "GH", "Ghana"},
      {83, "GI", "Gibraltar"},
      {84, "GR", "Greece"},
      {85, "GL", "Greenland"},
      {86, "GD", "Grenada"},
      {87, "GP", "Guadeloupe"},
      {88, "GU", "Guam"},
      {89, "GT", "Guatemala"},
      {90, "GN", "Guinea"},
      {91, "GW", "Guinea-Bissau"},
      {92, "GY", "Guyana"},
      {93, "HT", "Haiti"},
      {94, "HM", "Heard Island and McDonald Islands"},
      {95, "HN", "Honduras"},
      {96, "HK", "Hong Kong"},
      {97, "HU", "Hungary"},
      {98, "IS", "Iceland"},
      {99, "IN", "India"},
      {100, "ID", "Indonesia"},
      {101, "IR", "Iran"},
      {102, "IQ", "Iraq"},
      {103, "IE", "Ireland"},
      {104, "IL", "Israel"},
      {105, "IT", "Italy"},
      {106, "JM", "Jamaica"},
      {107, "JP", "Japan"},
      {108, "JO", "Jordan"},
      {109, "KZ", "Kazakhstan"},
      {110, "KE", "Kenya"},
      {111, "KI", "Kiribati"},
      {112, "KW", "Kuwait"},
      {113, "KG", "Kyrgyzstan"},
      {114, "LA", "Laos"},
      {115, "LV", "Latvia"},
      {116, "LB", "Lebanon"},
      {117, "LS", "Lesotho"},
      {118, "LR", "Liberia"},
      {119, "LY", "Libya"},
      {120, "LI", "Liechtenstein"},
      {121, "LT", "Lithuania"},
      {122, "LU", "Luxembourg"},
      {123, "MO", "Macau"},
      {124, "MG", "Madagascar"},
      {125, "MW", "Malawi"},
      {126, "MY", "Malaysia"},
      {127, "MV", "Maldives"},
      {128, "ML", "Mali"},
      {129, "MT", "Malta"},
      {130, "MH", "Marshall Islands"},
      {131, "MQ", "Martinique"},
      {132, "MR", "Mauritania"},
      {133, "MU", "Mauritius"},
      {134, "YT", "Mayotte"},
      {135, "MX", "Mexico"},
      {136, "FM", "Micronesia"},
      {137, "MD", "Moldova"},
      {138, "MC", "Monaco"},
      {139, "MN", "Mongolia"},
      {140, "ME", "Montenegro"},
      {141, "MS", "Montserrat"},
      {142, "MA", "Morocco"},
      {143, "MZ", "Mozambique"},
      {144, "MM", "Myanmar"},
      {145, "NA", "Namibia"},
      {146, "NR", "Nauru"},
      {147, "NP", "Nepal"},
      {148, "NL", "Netherlands"},
      {149, "AN", "Netherlands Antilles"},
      {150, "NC", "New Caledonia"},
      {151, "NZ", "New Zealand"},
      {152, "NI", "Nicaragua"},
      {153, "NE", "Niger"},
      {154, "NG", "Nigeria"},
      {155, "NU", "Niue"},
      {156, "NF", "Norfolk Island"},
      {157, "KP", "North Korea"},
      {158, "MP", "Northern Marianas"},
      {159, "NO", "Norway"},
      {160, "OM", "Oman"},
      {161, "PK", "Pakistan"},
      {162, "PW", "Palau"},
      {163, "PA", "Panama"},
      {164, "PG", "Papua New Guinea"},
      {165, "PY", "Paraguay"},
      {166, "PE", "Peru"},
      {167, "PH", "Philippines"},
      {168, "PN", "Pitcairn Islands"},
      {169, "PL", "Poland"},
      {170, "PT", "Portugal"},
      {171, "PR", "Puerto Rico"},
      {172, "QA", "Qatar"},
      {173, "RE", "Reunion"},
      {174, "RO", "Romania"},
      {175, "RU", "Russia"},
      {176, "RW", "Rwanda"},
      {177, "ST", "Sao Tome and Principe"},
      {178, "SH", "Saint Helena"},
      {179, "KN", "Saint Kitts and Nevis"},
      {180, "LC", "Saint Lucia"},
      {181, "PM", "Saint Pierre and Miquelon"},
      {182, "VC", "Saint Vincent and the Grenadines"},
      {183, "WS", "Samoa"},
      {184, "SM", "San Marino"},
      {185, "SA", "Saudi Arabia"},
      {186, "SN", "Senegal"},
      {187, "RS", "Serbia"},
      {188, "SC", "Seychelles"},
      {189, "SL", "Sierra Leone"},
      {190, "SG", "Singapore"},
      {191, "SK", "Slovakia"},
      {192, "SI", "Slovenia"},
      {193, "SB", "Solomon Islands"},
      {194, "SO", "Somalia"},
      {195, "ZA", "South Africa"},
      {196, "GS", "South Georgia and the South Sandwich Islands"},
      {197, "KR", "South Korea"},
      {198, "ES", "Spain"},
      {199, "LK", "Sri Lanka"},
      {200, "SD", "Sudan"},
      {201, "SR", "Suriname"},
      {202, "SJ", "Svalbard and Jan Mayen"},
      {203, "SZ", "Swaziland"},
      {204, "SE", "Sweden"},
      {205, "CH", "Switzerland"},
      {206, "SY", "Syria"},
      {207, "TW", "Taiwan"},
      {208, "TJ", "Tajikistan"},
      {209, "TZ", "Tanzania"},
      {210, "TH", "Thailand"},
      {211, "BS", "Bahamas"},
      {212, "GM", "Gambia"},
      {213, "TG", "Togo"},
      {214, "TK", "Tokelau"},
      {215, "TO", "Tonga"},
      {216, "TT", "Trinidad and Tobago"},
      {217, "TN", "Tunisia"},
      {218, "TR", "Turkey"},
      {219, "TM", "Turkmenistan"},
      {220, "TC", "Turks and Caicos Islands"},
      {221, "TV", "Tuvalu"},
      {222, "VI", "US Virgin Islands"},
      {223, "UG", "Uganda"},
      {224, "UA", "Ukraine"},
      {225, "AE", "United Arab Emirates"},
      {226, "GB", "United Kingdom"},
      {227, "US", "United States"},
      {228, "UM", "United States Minor Outlying Islands"},
      {229, "UY", "Uruguay"},
      {230, "UZ", "Uzbekistan"},
      {231, "VU", "Vanuatu"},
      {232, "VA", "Vatican City"},
      {233, "VE", "Venezuela"},
      {234, "VN", "Vietnam"},
      {235, "WF", "Wallis and Futuna"},
      {236, "EH", "Western Sahara"},
      {237, "YE", "Yemen"},
      {238, "YU", "Yugoslavia"},
      {239, "ZM", "Zambia"},
      {240, "ZW", "Zimbabwe"},
      {241, "PS", "Palestina"},
      {242, "GG", "Guersney"},
      {243, "IM", "Isle of Man"},
      {244, "BQ", "Bonaire, Sint Enstatius and Saba"},
      {245, "JE", "Jersey"},
      {246, "SS", "South Sudan"},
      {247, "XK", "Kosovo"},
      {248, "AX", "Åland (Finland)"},
      {249, "BL", "Saint Barthélemy (France)"},
      {250, "CW", "Curaçao (Netherlands)"},
      {251, "SX", "Sint Maarten (Netherlands)"},
      {400, "US-AL", "Alabama"},
      {401, "US-AK", "Alaska"},
      {402, "US-AZ", "Arizona"},
      {403, "US-AR", "Arkansas"},
      {404, "US-CA", "California"},
      {405, "US-CO", "Colorado"},
      {406, "US-CT", "Connecticut"},
      {407, "US-DE", "Delaware"},
      {408, "US-DC", "District of Columbia"},
      {409, "US-FL", "Florida"},
      {410, "US-GA", "Georgia"},
      {411, "US-HI", "Hawaii"},
      {412, "US-ID", "Idaho"},
      {413, "US-IL", "Illinois"},
      {414, "US-IN", "Indiana"},
      {415, "US-IA", "Iowa"},
      {416, "US-KS", "Kansas"},
      {417, "US-KY", "Kentucky"},
      {418, "US-LA", "Louisiana"},
      {419, "US-ME", "Maine"},
      {420, "US-MD", "Maryland"},
      {421, "US-MA", "Massachussetts"},
      {422, "US-MI", "Michigan"},
      {423, "US-MN", "Minnesota"},
      {424, "US-MS", "Mississippi"},
      {425, "US-MO", "Missouri"},
      {426, "US-MT", "Montana"},
      {427, "US-NE", "Nebraska"},
      {428, "US-NV", "Nevada"},
      {429, "US-NH", "New Hampshire"},
      {430, "US-NJ", "New Jersey"},
      {431, "US-NM", "New Mexico"},
      {432, "US-NY", "New York"},
      {433, "US-NC", "North Carolina"},
      {434, "US-ND", "North Dakota"},
      {435, "US-OH", "Ohio"},
      {436, "US-OK", "Oklahoma"},
      {437, "US-OR", "Oregon"},
      {438, "US-PA", "Pennsylvania"},
      {439, "US-RI", "Rhode Island"},
      {440, "US-SC", "South Carolina"},
      {441, "US-SD", "South Dakota"},
      {442, "US-TN", "Tennessee"},
      {443, "US-TX", "Texsas"},
      {444, "US-UT", "Utah"},
      {445, "US-VT", "Vermont"},
      {446, "US-VA", "Virginia"}, // its own code, not the Virgin Islands'
      {447, "US-WA", "Washington"},
      {448, "US-WV", "West Virginia"},
      {449, "US-WI", "Wisconsin"},
      {450, "US-WY", "Wyoming"},
      {451, "US-AS", "American Samoa"},
      {452, "US-GU", "Guam"},
      {453, "US-MP", "Northern Mariana Islands"},
      {454, "US-PR", "Puerto Rico"},
      {455, "US-VI", "Virgin Islands"},
      {456, "US-FM", "Federated States of Micronesia"},
      {457, "US-MH", "Marshall Islands"},
      {458, "US-PW", "Palau"},
      {226, "UK", "United Kingdom"},
      {187, "RS", ""},
      {140, "ME", ""},
   };
   // An ASSERT because the loop below indexes g_tc by the length of rows; going on with a shorter
   // table would read past its end.
   ASSERT_EQ(g_tc.size(), std::size(rows));
   for (std::size_t i = 0; i < std::size(rows); ++i) {
      // The row index is printed on failure, since ids repeat in the last three rows and would not
      // identify the row.
      EXPECT_EQ(g_tc[i].id, rows[i].id) << i;
      EXPECT_STREQ(g_tc[i].code, rows[i].code) << i;
      EXPECT_STREQ(g_tc[i].name, rows[i].name) << i;
   }
   // Ids follow the index here too, 1000 + i. Europe is the one group whose code differs from its
   // name.
   static const Row groups[] = {
      {1000, "EU", "Europe"},
      {1001, "Africa", "Africa"},
      {1002, "North America", "North America"},
      {1003, "Central America", "Central America"},
      {1004, "South America", "South America"},
      {1005, "Asia", "Asia"},
      {1006, "Australia & Oceania", "Australia & Oceania"},
      {1007, "Antarctica", "Antarctica"},
   };
   // Stops the test on a length difference for the same reason as the check on g_tc: the loop
   // indexes both tables.
   ASSERT_EQ(g_tcGroup.size(), std::size(groups));
   for (std::size_t i = 0; i < std::size(groups); ++i) {
      EXPECT_EQ(g_tcGroup[i].id, groups[i].id) << i;
      EXPECT_STREQ(g_tcGroup[i].code, groups[i].code) << i;
      EXPECT_STREQ(g_tcGroup[i].name, groups[i].name) << i;
   }

   // Ties a group id to the function that returns its list and to the codes expected in it. The
   // function is stored as a pointer and called in the loop below.
   struct Continent
   {
      Country group;
      std::vector<Country> (*list)();
      std::vector<std::string> codes;
   };
   // Group 1003 has no entry: Central American countries such as CR and GT are expected under
   // 1002. The codes need no particular order because their ids are sorted before the comparison,
   // which is why HN can stand at the end.
   const Continent continents[] = {
      {1000, GetEuropeanCountries, {"AL", "AD", "AT", "BY", "BE", "BA", "BG", "HR", "CY", "CZ", "DK", "EE", "FO", "FI",
                                    "MK", "FR", "DE", "GI", "GR", "HU", "IS", "IE", "IT", "LV", "LI", "LT", "LU", "MT",
                                    "MD", "MC", "ME", "NL", "NO", "PL", "PT", "RO", "RU", "SM", "RS", "SK", "SI", "ES",
                                    "SJ", "SE", "CH", "UA", "GB", "VA", "YU", "GG", "IM", "JE", "XK"}},
      {1002, GetNorthAmericanCountries, {"AI", "AG", "AW", "BB", "BZ", "BM", "VG", "CA", "KY", "CR", "CU", "DM", "DO",
                                         "SV", "GL", "GD", "GP", "GT", "HT", "JM", "MQ", "MX", "MS", "AN", "NI", "PA",
                                         "PR", "KN", "LC", "PM", "VC", "BS", "TT", "TC", "VI", "US", "UM", "HN"}},
      {1004,
       GetSouthAmericanCountries,
       {"AR", "BO", "BR", "CL", "CO", "EC", "FK", "GF", "GY", "PY", "PE", "SR", "UY", "VE", "BQ"}},
      {1006, GetOceanianCountries, {"AS", "AU", "CK", "FJ", "PF", "GU", "KI", "MH", "FM", "NR", "NC", "NZ", "NU",
                                    "NF", "MP", "PW", "PG", "PN", "WS", "SB", "TK", "TO", "TV", "VU", "WF"}},
      {1005, GetAsianCountries, {"AF", "AM", "AZ", "BH", "BD", "BT", "IO", "BN", "KH", "CN", "CX", "CC", "TL", "GE",
                                 "HK", "IN", "ID", "IR", "IQ", "IL", "JP", "JO", "KZ", "KW", "KG", "LA", "LB", "MO",
                                 "MY", "MV", "MN", "MM", "NP", "KP", "OM", "PK", "PH", "QA", "SA", "SG", "KR", "LK",
                                 "SY", "TW", "TJ", "TH", "TR", "TM", "AE", "UZ", "VN", "YE", "PS"}},
      {1001, GetAfricanCountries, {"DZ", "AO", "BJ", "BW", "BF", "BI", "CI", "CM", "CV", "CF", "TD", "KM",
                                   "CG", "CD", "DJ", "EG", "GQ", "ER", "ET", "GA", "GH", "GN", "GW", "KE",
                                   "LS", "LR", "LY", "MG", "MW", "ML", "MR", "MU", "YT", "MA", "MZ", "NA",
                                   "NE", "NG", "RE", "RW", "ST", "SH", "SN", "SC", "SL", "SO", "ZA", "SD",
                                   "SZ", "TZ", "GM", "TG", "TN", "UG", "EH", "ZM", "ZW", "SS"}},
      {1007, GetAntarticanCountries, {"AQ", "BV", "GS", "TF", "HM"}},
   };
   // Searches the table directly, so the expected ids do not depend on ParseCountry, which has
   // tests of its own. The loop ends before row 252, which keeps the extra rows out: RS is found
   // as 187 in its main row.
   const auto idOf = [](const std::string& code) {
      for (Country id = 1; id < 252; ++id)
         if (code == g_tc[id].code)
            return id;
      // A code that is not in the table becomes 0. No list may contain 0, as the Continents test
      // requires ids from 1 to 251, so a mistyped code makes the comparison fail.
      return Country{0};
   };
   for (const Continent& c : continents) {
      std::vector<Country> ids;
      for (const std::string& code : c.codes)
         ids.push_back(idOf(code));
      // Brings the ids into the order the list functions use. For Antarctica AQ, BV, GS, TF, HM
      // give 8, 28, 196, 78, 94, which sorts to 8, 28, 78, 94, 196.
      std::sort(ids.begin(), ids.end());
      // Compares whole vectors, so a missing, additional or misplaced country fails, and the group
      // id in the message tells which list it was.
      EXPECT_EQ(c.list(), ids) << c.group;
      // Checks the opposite direction: each country of the list must lead back to this group, so
      // the lists and FindContinent cannot drift apart.
      for (Country id : ids)
         EXPECT_EQ(FindContinent(id), c.group) << id;
   }
}

} // namespace countrytest
