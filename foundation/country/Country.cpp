/*
 * Maps numeric country ids to codes and names, parses two-letter codes, and assigns countries to
 * continents. Ids fall into three ranges: countries 0 to 251, US states and territories 400 to
 * 458, and continent groups 1000 to 1007. GetTC turns an id into a table row by arithmetic alone,
 * so row positions, ids and the range constants have to agree. The continent lists are written as
 * codes, resolved to sorted id vectors on first use, and then shared by FindContinent and the
 * Get...Countries functions, which return copies.
 */
#include "foundation/country/Country.h"

#include <algorithm>
#include <cstring>
#include <string_view>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace common {

// The numbering is stored in the navigation databases: never reorder.
const std::array<TC, kCountryRows> g_tc = { {
   { "--", "Unknown", 0 },
   { "AF", "Afghanistan", 1 },
   { "AL", "Albania", 2 },
   { "DZ", "Algeria", 3 },
   { "AS", "American Samoa", 4 },
   { "AD", "Andorra", 5 },
   { "AO", "Angola", 6 },
   { "AI", "Anguilla", 7 },
   { "AQ", "Antarctica", 8 },
   { "AG", "Antigua and Barbuda", 9 },
   { "AR", "Argentina", 10 },
   { "AM", "Armenia", 11 },
   { "AW", "Aruba", 12 },
   { "AU", "Australia", 13 },
   { "AT", "Austria", 14 },
   { "AZ", "Azerbaidjan", 15 },
   { "BH", "Bahrain", 16 },
   { "BD", "Bangladesh", 17 },
   { "BB", "Barbados", 18 },
   { "BY", "Belarus", 19 },
   { "BE", "Belgium", 20 },
   { "BZ", "Belize", 21 },
   { "BJ", "Benin", 22 },
   { "BM", "Bermuda", 23 },
   { "BT", "Bhutan", 24 },
   { "BO", "Bolivia", 25 },
   { "BA", "Bosnia-Herzegovina", 26 },
   { "BW", "Botswana", 27 },
   { "BV", "Bouvet Island", 28 },
   { "BR", "Brazil", 29 },
   { "IO", "British Indian Ocean Territory", 30 },
   { "VG", "Virgin Islands (British)", 31 },
   { "BN", "Brunei Darussalam", 32 },
   { "BG", "Bulgaria", 33 },
   { "BF", "Burkina Faso", 34 },
   { "BI", "Burundi", 35 },
   { "CI", "Ivory Coast", 36 },
   { "KH", "Cambodia", 37 },
   { "CM", "Cameroon", 38 },
   { "CA", "Canada", 39 },
   { "CV", "Cape Verde", 40 },
   { "KY", "Cayman Islands", 41 },
   { "CF", "Central African Republic", 42 },
   { "TD", "Chad", 43 },
   { "CL", "Chile", 44 },
   { "CN", "China", 45 },
   { "CX", "Christmas Island", 46 },
   { "CC", "Cocos Islands", 47 },
   { "CO", "Colombia", 48 },
   { "KM", "Comoros", 49 },
   { "CG", "Congo", 50 },
   { "CK", "Cook Islands", 51 },
   { "CR", "Costa Rica", 52 },
   { "HR", "Croatia", 53 },
   { "CU", "Cuba", 54 },
   { "CY", "Cyprus", 55 },
   { "CZ", "Czech Republic", 56 },
   { "CD", "DR Congo", 57 },
   { "DK", "Denmark", 58 },
   { "DJ", "Djibouti", 59 },
   { "DM", "Dominica", 60 },
   { "DO", "Dominican Republic", 61 },
   { "TL", "East Timor", 62 },
   { "EC", "Ecuador", 63 },
   { "EG", "Egypt", 64 },
   { "SV", "El Salvador", 65 },
   { "GQ", "Equatorial Guinea", 66 },
   { "ER", "Eritrea", 67 },
   { "EE", "Estonia", 68 },
   { "ET", "Ethiopia", 69 },
   { "FO", "Faeroe Islands", 70 },
   { "FK", "Falkland Islands", 71 },
   { "FJ", "Fiji", 72 },
   { "FI", "Finland", 73 },
   { "MK", "Macedonia", 74 },
   { "FR", "France", 75 },
   { "GF", "French Guiana", 76 },
   { "PF", "French Polynesia", 77 },
   { "TF", "French Southern Territories", 78 },
   { "GA", "Gabon", 79 },
   { "GE", "Georgia", 80 },
   { "DE", "Germany", 81 },
   { "GH", "Ghana", 82 },
   { "GI", "Gibraltar", 83 },
   { "GR", "Greece", 84 },
   { "GL", "Greenland", 85 },
   { "GD", "Grenada", 86 },
   { "GP", "Guadeloupe", 87 },
   { "GU", "Guam", 88 },
   { "GT", "Guatemala", 89 },
   { "GN", "Guinea", 90 },
   { "GW", "Guinea-Bissau", 91 },
   { "GY", "Guyana", 92 },
   { "HT", "Haiti", 93 },
   { "HM", "Heard Island and McDonald Islands", 94 },
   { "HN", "Honduras", 95 },
   { "HK", "Hong Kong", 96 },
   { "HU", "Hungary", 97 },
   { "IS", "Iceland", 98 },
   { "IN", "India", 99 },
   { "ID", "Indonesia", 100 },
   { "IR", "Iran", 101 },
   { "IQ", "Iraq", 102 },
   { "IE", "Ireland", 103 },
   { "IL", "Israel", 104 },
   { "IT", "Italy", 105 },
   { "JM", "Jamaica", 106 },
   { "JP", "Japan", 107 },
   { "JO", "Jordan", 108 },
   { "KZ", "Kazakhstan", 109 },
   { "KE", "Kenya", 110 },
   { "KI", "Kiribati", 111 },
   { "KW", "Kuwait", 112 },
   { "KG", "Kyrgyzstan", 113 },
   { "LA", "Laos", 114 },
   { "LV", "Latvia", 115 },
   { "LB", "Lebanon", 116 },
   { "LS", "Lesotho", 117 },
   { "LR", "Liberia", 118 },
   { "LY", "Libya", 119 },
   { "LI", "Liechtenstein", 120 },
   { "LT", "Lithuania", 121 },
   { "LU", "Luxembourg", 122 },
   { "MO", "Macau", 123 },
   { "MG", "Madagascar", 124 },
   { "MW", "Malawi", 125 },
   { "MY", "Malaysia", 126 },
   { "MV", "Maldives", 127 },
   { "ML", "Mali", 128 },
   { "MT", "Malta", 129 },
   { "MH", "Marshall Islands", 130 },
   { "MQ", "Martinique", 131 },
   { "MR", "Mauritania", 132 },
   { "MU", "Mauritius", 133 },
   { "YT", "Mayotte", 134 },
   { "MX", "Mexico", 135 },
   { "FM", "Micronesia", 136 },
   { "MD", "Moldova", 137 },
   { "MC", "Monaco", 138 },
   { "MN", "Mongolia", 139 },
   { "ME", "Montenegro", 140 },
   { "MS", "Montserrat", 141 },
   { "MA", "Morocco", 142 },
   { "MZ", "Mozambique", 143 },
   { "MM", "Myanmar", 144 },
   { "NA", "Namibia", 145 },
   { "NR", "Nauru", 146 },
   { "NP", "Nepal", 147 },
   { "NL", "Netherlands", 148 },
   { "AN", "Netherlands Antilles", 149 },
   { "NC", "New Caledonia", 150 },
   { "NZ", "New Zealand", 151 },
   { "NI", "Nicaragua", 152 },
   { "NE", "Niger", 153 },
   { "NG", "Nigeria", 154 },
   { "NU", "Niue", 155 },
   { "NF", "Norfolk Island", 156 },
   { "KP", "North Korea", 157 },
   { "MP", "Northern Marianas", 158 },
   { "NO", "Norway", 159 },
   { "OM", "Oman", 160 },
   { "PK", "Pakistan", 161 },
   { "PW", "Palau", 162 },
   { "PA", "Panama", 163 },
   { "PG", "Papua New Guinea", 164 },
   { "PY", "Paraguay", 165 },
   { "PE", "Peru", 166 },
   { "PH", "Philippines", 167 },
   { "PN", "Pitcairn Islands", 168 },
   { "PL", "Poland", 169 },
   { "PT", "Portugal", 170 },
   { "PR", "Puerto Rico", 171 },
   { "QA", "Qatar", 172 },
   { "RE", "Reunion", 173 },
   { "RO", "Romania", 174 },
   { "RU", "Russia", 175 },
   { "RW", "Rwanda", 176 },
   { "ST", "Sao Tome and Principe", 177 },
   { "SH", "Saint Helena", 178 },
   { "KN", "Saint Kitts and Nevis", 179 },
   { "LC", "Saint Lucia", 180 },
   { "PM", "Saint Pierre and Miquelon", 181 },
   { "VC", "Saint Vincent and the Grenadines", 182 },
   { "WS", "Samoa", 183 },
   { "SM", "San Marino", 184 },
   { "SA", "Saudi Arabia", 185 },
   { "SN", "Senegal", 186 },
   { "RS", "Serbia", 187 },
   { "SC", "Seychelles", 188 },
   { "SL", "Sierra Leone", 189 },
   { "SG", "Singapore", 190 },
   { "SK", "Slovakia", 191 },
   { "SI", "Slovenia", 192 },
   { "SB", "Solomon Islands", 193 },
   { "SO", "Somalia", 194 },
   { "ZA", "South Africa", 195 },
   { "GS", "South Georgia and the South Sandwich Islands", 196 },
   { "KR", "South Korea", 197 },
   { "ES", "Spain", 198 },
   { "LK", "Sri Lanka", 199 },
   { "SD", "Sudan", 200 },
   { "SR", "Suriname", 201 },
   { "SJ", "Svalbard and Jan Mayen", 202 },
   { "SZ", "Swaziland", 203 },
   { "SE", "Sweden", 204 },
   { "CH", "Switzerland", 205 },
   { "SY", "Syria", 206 },
   { "TW", "Taiwan", 207 },
   { "TJ", "Tajikistan", 208 },
   { "TZ", "Tanzania", 209 },
   { "TH", "Thailand", 210 },
   { "BS", "Bahamas", 211 },
   { "GM", "Gambia", 212 },
   { "TG", "Togo", 213 },
   { "TK", "Tokelau", 214 },
   { "TO", "Tonga", 215 },
   { "TT", "Trinidad and Tobago", 216 },
   { "TN", "Tunisia", 217 },
   { "TR", "Turkey", 218 },
   { "TM", "Turkmenistan", 219 },
   { "TC", "Turks and Caicos Islands", 220 },
   { "TV", "Tuvalu", 221 },
   { "VI", "US Virgin Islands", 222 },
   { "UG", "Uganda", 223 },
   { "UA", "Ukraine", 224 },
   { "AE", "United Arab Emirates", 225 },
   { "GB", "United Kingdom", 226 },
   { "US", "United States", 227 },
   { "UM", "United States Minor Outlying Islands", 228 },
   { "UY", "Uruguay", 229 },
   { "UZ", "Uzbekistan", 230 },
   { "VU", "Vanuatu", 231 },
   { "VA", "Vatican City", 232 },
   { "VE", "Venezuela", 233 },
   { "VN", "Vietnam", 234 },
   { "WF", "Wallis and Futuna", 235 },
   { "EH", "Western Sahara", 236 },
   { "YE", "Yemen", 237 },
   { "YU", "Yugoslavia", 238 },
   { "ZM", "Zambia", 239 },
   { "ZW", "Zimbabwe", 240 },
   { "PS", "Palestina", 241 },
   { "GG", "Guersney", 242 },
   { "IM", "Isle of Man", 243 },
   { "BQ", "Bonaire, Sint Enstatius and Saba", 244 },
   { "JE", "Jersey", 245 },
   { "SS", "South Sudan", 246 },
   { "XK", "Kosovo", 247 },
   { "AX", "Åland (Finland)", 248 },
   { "BL", "Saint Barthélemy (France)", 249 },
   { "CW", "Curaçao (Netherlands)", 250 },
   { "SX", "Sint Maarten (Netherlands)", 251 },
   { "US-AL", "Alabama", 400 },
   { "US-AK", "Alaska", 401 },
   { "US-AZ", "Arizona", 402 },
   { "US-AR", "Arkansas", 403 },
   { "US-CA", "California", 404 },
   { "US-CO", "Colorado", 405 },
   { "US-CT", "Connecticut", 406 },
   { "US-DE", "Delaware", 407 },
   { "US-DC", "District of Columbia", 408 },
   { "US-FL", "Florida", 409 },
   { "US-GA", "Georgia", 410 },
   { "US-HI", "Hawaii", 411 },
   { "US-ID", "Idaho", 412 },
   { "US-IL", "Illinois", 413 },
   { "US-IN", "Indiana", 414 },
   { "US-IA", "Iowa", 415 },
   { "US-KS", "Kansas", 416 },
   { "US-KY", "Kentucky", 417 },
   { "US-LA", "Louisiana", 418 },
   { "US-ME", "Maine", 419 },
   { "US-MD", "Maryland", 420 },
   { "US-MA", "Massachussetts", 421 },
   { "US-MI", "Michigan", 422 },
   { "US-MN", "Minnesota", 423 },
   { "US-MS", "Mississippi", 424 },
   { "US-MO", "Missouri", 425 },
   { "US-MT", "Montana", 426 },
   { "US-NE", "Nebraska", 427 },
   { "US-NV", "Nevada", 428 },
   { "US-NH", "New Hampshire", 429 },
   { "US-NJ", "New Jersey", 430 },
   { "US-NM", "New Mexico", 431 },
   { "US-NY", "New York", 432 },
   { "US-NC", "North Carolina", 433 },
   { "US-ND", "North Dakota", 434 },
   { "US-OH", "Ohio", 435 },
   { "US-OK", "Oklahoma", 436 },
   { "US-OR", "Oregon", 437 },
   { "US-PA", "Pennsylvania", 438 },
   { "US-RI", "Rhode Island", 439 },
   { "US-SC", "South Carolina", 440 },
   { "US-SD", "South Dakota", 441 },
   { "US-TN", "Tennessee", 442 },
   { "US-TX", "Texsas", 443 },
   { "US-UT", "Utah", 444 },
   { "US-VT", "Vermont", 445 },
   { "US-VA", "Virginia", 446 },
   { "US-WA", "Washington", 447 },
   { "US-WV", "West Virginia", 448 },
   { "US-WI", "Wisconsin", 449 },
   { "US-WY", "Wyoming", 450 },
   { "US-AS", "American Samoa", 451 },
   { "US-GU", "Guam", 452 },
   { "US-MP", "Northern Mariana Islands", 453 },
   { "US-PR", "Puerto Rico", 454 },
   { "US-VI", "Virgin Islands", 455 },
   { "US-FM", "Federated States of Micronesia", 456 },
   { "US-MH", "Marshall Islands", 457 },
   { "US-PW", "Palau", 458 },
   // Alias codes carrying the id of another row.
   { "UK", "United Kingdom", 226 },
   { "RS", "", 187 },
   { "ME", "", 140 },
} };

// Row position is id minus 1000, which GetTC relies on. The first column holds names rather than
// two-letter codes apart from "EU", and ParseCountry does not search this table, so "EU" parses to
// 0.
const std::array<TC, kCountryGroups> g_tcGroup = { {
   { "EU", "Europe", 1000 },
   { "Africa", "Africa", 1001 },
   { "North America", "North America", 1002 },
   { "Central America", "Central America", 1003 },
   { "South America", "South America", 1004 },
   { "Asia", "Asia", 1005 },
   { "Australia & Oceania", "Australia & Oceania", 1006 },
   { "Antarctica", "Antarctica", 1007 },
} };

namespace {

// These limits describe the layout of g_tc and g_tcGroup. Adding a row to either table means
// moving the matching limit, otherwise GetTC picks the wrong row or treats the new id as unknown.
constexpr Country kFirstState = 400;
constexpr Country kLastState = 458;
constexpr Country kFirstGroup = 1000;
constexpr Country kLastGroup = 1007;
// Last row of g_tc whose position equals its id. State rows follow directly at position 252, and
// the three alias rows come after them at positions 311 to 313.
constexpr Country kLastCountry = 251;

// Group ids that FindContinent can return. Central America (1003) has no constant here because its
// countries, such as Costa Rica and Panama, are in the North America list.
constexpr Country kEurope = 1000;
constexpr Country kAfrica = 1001;
constexpr Country kNorthAmerica = 1002;
constexpr Country kSouthAmerica = 1004;
constexpr Country kAsia = 1005;
constexpr Country kOceania = 1006;
constexpr Country kAntarctica = 1007;

// Every code in these lists must match a row from 1 to 251 exactly. The United Kingdom therefore
// has to be "GB": "UK" exists only as an alias row, which IdOfCode does not reach.
constexpr const char* kEuropeCodes[] = {
   "AL", "AD", "AT", "BY", "BE", "BA", "BG", "HR", "CY", "CZ", "DK", "EE", "FO", "FI", "MK", "FR", "DE", "GI",
   "GR", "HU", "IS", "IE", "IT", "LV", "LI", "LT", "LU", "MT", "MD", "MC", "ME", "NL", "NO", "PL", "PT", "RO",
   "RU", "SM", "RS", "SK", "SI", "ES", "SJ", "SE", "CH", "UA", "GB", "VA", "YU", "GG", "IM", "JE", "XK",
};
// Covers Central America, the Caribbean and Greenland too. HN at the end is out of id order (95
// after 228), which is harmless because MakeList sorts.
constexpr const char* kNorthAmericaCodes[] = {
   "AI", "AG", "AW", "BB", "BZ", "BM", "VG", "CA", "KY", "CR", "CU", "DM", "DO", "SV", "GL", "GD", "GP", "GT", "HT",
   "JM", "MQ", "MX", "MS", "AN", "NI", "PA", "PR", "KN", "LC", "PM", "VC", "BS", "TT", "TC", "VI", "US", "UM", "HN",
};
constexpr const char* kSouthAmericaCodes[] = {
   "AR", "BO", "BR", "CL", "CO", "EC", "FK", "GF", "GY", "PY", "PE", "SR", "UY", "VE", "BQ",
};
// US territories appear under their country ids, for example GU as 88; the state-range id for
// Guam, 452, is in no list.
constexpr const char* kOceaniaCodes[] = {
   "AS", "AU", "CK", "FJ", "PF", "GU", "KI", "MH", "FM", "NR", "NC", "NZ", "NU",
   "NF", "MP", "PW", "PG", "PN", "WS", "SB", "TK", "TO", "TV", "VU", "WF",
};
// Countries that span two continents are listed once: Turkey, Georgia, Armenia and Azerbaijan
// count as Asia, while Russia and Cyprus are in the Europe list.
constexpr const char* kAsiaCodes[] = {
   "AF", "AM", "AZ", "BH", "BD", "BT", "IO", "BN", "KH", "CN", "CX", "CC", "TL", "GE", "HK", "IN", "ID", "IR",
   "IQ", "IL", "JP", "JO", "KZ", "KW", "KG", "LA", "LB", "MO", "MY", "MV", "MN", "MM", "NP", "KP", "OM", "PK",
   "PH", "QA", "SA", "SG", "KR", "LK", "SY", "TW", "TJ", "TH", "TR", "TM", "AE", "UZ", "VN", "YE", "PS",
};
constexpr const char* kAfricaCodes[] = {
   "DZ", "AO", "BJ", "BW", "BF", "BI", "CI", "CM", "CV", "CF", "TD", "KM", "CG", "CD", "DJ",
   "EG", "GQ", "ER", "ET", "GA", "GH", "GN", "GW", "KE", "LS", "LR", "LY", "MG", "MW", "ML",
   "MR", "MU", "YT", "MA", "MZ", "NA", "NE", "NG", "RE", "RW", "ST", "SH", "SN", "SC", "SL",
   "SO", "ZA", "SD", "SZ", "TZ", "GM", "TG", "TN", "UG", "EH", "ZM", "ZW", "SS",
};
constexpr const char* kAntarcticaCodes[] = { "AQ", "BV", "GS", "TF", "HM" };

// Id of a code among the country rows 1-251 (exact match).
Country IdOfCode(std::string_view code) noexcept
{
   // Position and id are equal in this range, so the loop variable serves as both: "DE" is found
   // at 81. Starting at 1 skips the "--" row, and stopping at 251 leaves out states and aliases.
   for (Country id = 1; id <= kLastCountry; ++id) {
      if (code == g_tc[id].code) {
         return id;
      }
   }
   // Also the id of the "Unknown" row, so callers cannot tell a miss from that row.
   return 0;
}

// Taking the array by reference lets the compiler deduce N, so the vector is reserved at its exact
// final size.
template <std::size_t N>
std::vector<Country> MakeList(const char* const (&codes)[N])
{
   std::vector<Country> list;
   list.reserve(N);
   for (const char* code : codes) {
      // An unresolved code would enter the list as 0, and FindContinent(0) would then report that
      // continent instead of 0.
      list.push_back(IdOfCode(code));
   }
   // FindContinent uses a binary search, which needs ascending ids, and the code lists do not
   // guarantee them: the Antarctica codes resolve to 8, 28, 196, 78, 94 and become 8, 28, 78, 94,
   // 196.
   std::sort(list.begin(), list.end());
   return list;
}

const std::vector<Country>& Europe()
{
   // Built on the first call and kept until the program ends, so the returned reference stays
   // valid. The language runs this initialization once even if several threads arrive together.
   // The other continent accessors work the same way.
   static const std::vector<Country> list = MakeList(kEuropeCodes);
   return list;
}
const std::vector<Country>& NorthAmerica()
{
   static const std::vector<Country> list = MakeList(kNorthAmericaCodes);
   return list;
}
const std::vector<Country>& SouthAmerica()
{
   static const std::vector<Country> list = MakeList(kSouthAmericaCodes);
   return list;
}
const std::vector<Country>& Oceania()
{
   static const std::vector<Country> list = MakeList(kOceaniaCodes);
   return list;
}
const std::vector<Country>& Asia()
{
   static const std::vector<Country> list = MakeList(kAsiaCodes);
   return list;
}
const std::vector<Country>& Africa()
{
   static const std::vector<Country> list = MakeList(kAfricaCodes);
   return list;
}
const std::vector<Country>& Antarctica()
{
   static const std::vector<Country> list = MakeList(kAntarcticaCodes);
   return list;
}

char Lower(char c) noexcept
{
   // Changes ASCII letters only and ignores the locale, so other bytes compare as they are.
   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Always returns a row, so callers need no null check. Ids in the gaps between the ranges, such as
// 300 or 999, get row 0 with "--" and "Unknown".
const TC& GetTC(Country id) noexcept
{
   if (id <= kLastCountry) {
      return g_tc[id];
   }
   if (id >= kFirstState && id <= kLastState) {
      // Closes the gap between id 251 and id 400 by subtracting 148: California, 404, is at
      // position 256. The last state, 458, lands on 310, so alias rows are never returned.
      return g_tc[id - (kFirstState - kLastCountry - 1)];
   }
   if (id >= kFirstGroup && id <= kLastGroup) {
      // Asia, 1005, is at position 5.
      return g_tcGroup[id - kFirstGroup];
   }
   return g_tc[0];
}

const char* GetCountryShortName(Country id) noexcept
{
   // The pointer leads into a static table, so it stays valid and must not be freed. State ids
   // give the long form, such as "US-TX" for 443.
   return GetTC(id).code;
}

const char* GetCountryLongName(Country id) noexcept
{
   return GetTC(id).name;
}

// Compares just the first two characters, ignoring ASCII case, and returns the first matching row.
// "de" and "DEU" both give 81. "US-TX" gives 227 for the United States, because that row comes
// before the state rows.
Country ParseCountry(const char* text) noexcept
{
   // The tests run left to right, so text[1] is read only when text[0] is not the terminator. A
   // single character is too short to match and gives 0.
   if (text == nullptr || text[0] == '\0' || text[1] == '\0') {
      return 0;
   }
   const char first = Lower(text[0]);
   const char second = Lower(text[1]);
   for (const TC& row : g_tc) {
      if (row.code[0] != '\0' && Lower(row.code[0]) == first && Lower(row.code[1]) == second) {
         // The id has to come from the row, not from its position: "UK" matches only the alias at
         // position 311, whose id is 226.
         return row.id;
      }
   }
   return 0;
}

// Accepts country ids only. California (404) gives 0 although the United States (227) gives North
// America, and a group id such as 1000 gives 0 as well.
Country FindContinent(Country id)
{
   if (id > kLastCountry) {
      return 0;
   }
   // Holds references, so no list is copied. Filling the array calls all seven accessors, which
   // means the first lookup builds every list.
   const std::pair<const std::vector<Country>&, Country> lists[] = {
      { Europe(), kEurope }, { NorthAmerica(), kNorthAmerica }, { SouthAmerica(), kSouthAmerica },
      { Oceania(), kOceania }, { Asia(), kAsia }, { Africa(), kAfrica }, { Antarctica(), kAntarctica },
   };
   // Lists are tried in the order above and the first hit wins. Japan (107) misses four lists
   // before Asia returns 1005.
   for (const auto& [list, group] : lists) {
      if (std::binary_search(list.begin(), list.end(), id)) {
         return group;
      }
   }
   // Reached for id 0 and for countries in none of the lists, such as CW (250).
   return 0;
}

// Returns a copy in ascending id order, which the caller may change without affecting
// FindContinent. The same holds for the functions below.
std::vector<Country> GetEuropeanCountries()
{
   return Europe();
}
// Includes the Central American countries, which have no function of their own.
std::vector<Country> GetNorthAmericanCountries()
{
   return NorthAmerica();
}
std::vector<Country> GetSouthAmericanCountries()
{
   return SouthAmerica();
}
std::vector<Country> GetOceanianCountries()
{
   return Oceania();
}
std::vector<Country> GetAsianCountries()
{
   return Asia();
}
std::vector<Country> GetAfricanCountries()
{
   return Africa();
}
std::vector<Country> GetAntarticanCountries()
{
   return Antarctica();
}

} // namespace common
// clang-format on
