/*
 * Holds the METAR code tables and the lookups between a code, its numeric id and its English name.
 * Each Util function wraps one constant table in an IdName, a pointer with a row count, and the
 * lookups scan those rows from the front until one matches. Decoders store the id and fetch the
 * name when printing, so ids must stay unique within a table and keep their meaning. Nothing here
 * changes at run time.
 */
#include "weather/MetarTables.h"

#include <cstring>
#include <iterator>

namespace vazu::metar {

// The whole code must match, with its case: "FEW" is found, "few" or "FEW020" is not. The returned
// pointer refers to the table row, not to a copy.
const IdName::Item* IdName::GetItemByCode(const char* code) const noexcept
{
   if (code == nullptr) {
      return nullptr;
   }
   for (std::int32_t i = 0; i < count; ++i) {
      if (std::strcmp(items[i].code, code) == 0) {
         return &items[i];
      }
   }
   return nullptr;
}

// Ids are not row positions, as the weather table shows by starting with 31, so they have to be
// searched for.
const IdName::Item* IdName::GetItemById(std::int32_t id) const noexcept
{
   for (std::int32_t i = 0; i < count; ++i) {
      if (items[i].id == id) {
         return &items[i];
      }
   }
   return nullptr;
}

// A null or unknown code gives the default. 0 works as "none" only where no row has id 0; in the
// report types it is METAR and in the directions it is north.
std::int32_t IdName::GetIdByCode(const char* code, std::int32_t defaultId) const noexcept
{
   const Item* item = GetItemByCode(code);
   return item != nullptr ? item->id : defaultId;
}

const char* IdName::GetNameById(std::int32_t id, const char* defaultText) const noexcept
{
   const Item* item = GetItemById(id);
   return item != nullptr ? item->name : defaultText;
}

const char* IdName::GetCodeById(std::int32_t id, const char* defaultText) const noexcept
{
   const Item* item = GetItemById(id);
   return item != nullptr ? item->code : defaultText;
}

// Joins the codes in table order, for example "SKC|NCD|CLR|NSC". Codes are not escaped: the
// intensity table gives "-|+".
std::string IdName::GetCodeUnion() const
{
   std::string result;
   for (std::int32_t i = 0; i < count; ++i) {
      result += items[i].code;
      result += '|';
   }
   if (!result.empty()) {
      result.pop_back();
   }
   return result;
}

namespace {

// clang-format off
constexpr IdName::Item aTypes[] = {{0, "METAR", "Metar"}, {1, "SPECI", "Special"}};

// The ids run from 3 to 33 in an order unrelated to the rows. Qualifiers such as VC and SH come
// before the phenomena.
constexpr IdName::Item aWeather[] = {
   {31, "VC", "In the vicinity"},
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
   {7, "DS", "Duststorm"},
};

// Ids 1 to 4 are the no-cloud codes and 5 to 9 the layers and vertical visibility. The next two
// tables repeat these halves with the same ids, so an id found in either can be named from this
// one; a change here belongs there too.
constexpr IdName::Item aCloud[] = {
   {5, "FEW", "Few"},
   {6, "SCT", "Scattered"},
   {7, "BKN", "Broken"},
   {8, "OVC", "Overcast"},
   {1, "SKC", "No clouds"},
   {2, "NCD", "Nil cloud detected"},
   {3, "CLR", "No clouds below 12.000ft (US) or 25.000 ft (CAN)"},
   {4, "NSC", "No significant cloud"},
   {9, "VV", "Vertical visibility"},
};

constexpr IdName::Item aNoCloud[] = {
   {1, "SKC", "No clouds"},
   {2, "NCD", "Nil cloud detected"},
   {3, "CLR", "No clouds below 12.000ft (US) or 25.000 ft (CAN)"},
   {4, "NSC", "No significant cloud"},
};

constexpr IdName::Item aCoverage[] = {
   {5, "FEW", "Few"},
   {6, "SCT", "Scattered"},
   {7, "BKN", "Broken"},
   {8, "OVC", "Overcast"},
   {9, "VV", "Vertical visibility"},
};

// The ids are the sectors of MapDegreesToDirection, clockwise from 0 for north. Two-letter codes
// stand before their first letter alone: a pattern that tries alternatives from left to right
// would otherwise take the N of "NE" and stop.
constexpr IdName::Item aDirections[] = {
   {1, "NE", "North East"},
   {7, "NW", "North West"},
   {0, "N", "North"},
   {3, "SE", "South East"},
   {5, "SW", "South West"},
   {4, "S", "South"},
   {2, "E", "East"},
   {6, "W", "West"},
};

constexpr IdName::Item aWeatherIntensity[] = {{1, "-", "Slight"}, {2, "+", "Heavy"}};

constexpr IdName::Item aChanges[] = {{1, "U", "increasing"}, {2, "D", "decreasing"}, {3, "N", "no change"}};

constexpr IdName::Item aTrends[] = {
   {1, "NOSIG", "no significant change"}, {2, "TEMPO", "temporary"}, {3, "BECMG", "becoming"}};

// These ids equal the values of AbstractElement::Comparison, which GetComparisonValue passes in
// directly.
constexpr IdName::Item aComparisons[] = {{1, "P", "more than"}, {2, "M", "less than"}};

constexpr IdName::Item aFormations[] = {
   {4, "AC", "Altocumulus"},
   {5, "AS", "Altostratus"},
   {6, "NS", "Nimbostratus"},
   {7, "SC", "Stratocumulus"},
   {8, "ST", "Stratus"},
   {9, "CU", "Cumulus"},
   {10, "CB", "Cumulonimbus"},
   {11, "TCU", "Towering Cumulus"},
};

// Each id is the reported digit plus one, which keeps 0 free for "not reported": "0" is a real
// answer, clear and dry, with id 1.
constexpr IdName::Item aDeposits[] = {
   {1, "0", "Clear and dry"},
   {2, "1", "Damp"},
   {3, "2", "Wet or water patches"},
   {4, "3", "Rime or frost covered"},
   {5, "4", "Dry snow"},
   {6, "5", "Wet snow"},
   {7, "6", "Slush"},
   {8, "7", "Ice"},
   {9, "8", "Compacted or rolled snow"},
   {10, "9", "Frozen ruts or ridges"},
};

// The codes have gaps, so id and digit differ: "5" is id 3 and "9" is id 4. A digit without a row,
// such as "3", finds nothing.
constexpr IdName::Item aContamination[] = {
   {1, "1", "10% or less"}, {2, "2", "11% to 25%"}, {3, "5", "26% to 50%"}, {4, "9", "51% to 100%"}};

constexpr IdName::Item aPrepositions[] = {{1, "AT", "at"}, {2, "FM", "from"}, {3, "TL", "until"}};

constexpr IdName::Item aRunwayPaths[] = {{1, "LDG", "landing"}, {2, "TKOF", "take off"}};

// As with the deposits, the id is the digit plus one, so "0" for a glassy sea stays distinct from
// an id of 0.
constexpr IdName::Item aSeaStates[] = {
   {1, "0", "Calm - glassy"},
   {2, "1", "Calm - rippled"},
   {3, "2", "Smooth - wavelets"},
   {4, "3", "Slight"},
   {5, "4", "Moderate"},
   {6, "5", "Rough"},
   {7, "6", "Very rough"},
   {8, "7", "High"},
   {9, "8", "Very high"},
   {10, "9", "Phenomenal"},
};

// Ids 1 to 6 are the colours for which NatoColor::GetData has limits; 7, black, has none.
constexpr IdName::Item aColors[] = {
   {1, "BLU", "blue"},  {2, "WHT", "white"}, {3, "GRN", "green"},  {4, "YLO", "yellow"},
   {5, "AMB", "amber"}, {6, "RED", "red"},   {7, "BLACK", "black"},
};
// clang-format on

template <std::size_t N>
constexpr IdName View(const IdName::Item (&table)[N]) noexcept
{
   // The row count comes from the array type, so a row added to a table is searched without
   // further changes.
   return IdName{table, static_cast<std::int32_t>(N)};
}

} // namespace

namespace Util {
// The views are returned by value but point into tables that live as long as the program. An item
// or name taken from a temporary view therefore stays valid, as RunwayState::Text needs.
IdName GetMetarTypes() noexcept
{
   return View(aTypes);
}
IdName GetWeather() noexcept
{
   return View(aWeather);
}
IdName GetClouds() noexcept
{
   return View(aCloud);
}
IdName GetNoClouds() noexcept
{
   return View(aNoCloud);
}
IdName GetCoverage() noexcept
{
   return View(aCoverage);
}
IdName GetDirections() noexcept
{
   return View(aDirections);
}
IdName GetIntensity() noexcept
{
   return View(aWeatherIntensity);
}
IdName GetChanges() noexcept
{
   return View(aChanges);
}
IdName GetTrends() noexcept
{
   return View(aTrends);
}
IdName GetComparisons() noexcept
{
   return View(aComparisons);
}
IdName GetFormations() noexcept
{
   return View(aFormations);
}
IdName GetDeposits() noexcept
{
   return View(aDeposits);
}
IdName GetContamination() noexcept
{
   return View(aContamination);
}
IdName GetTimePrepositions() noexcept
{
   return View(aPrepositions);
}
IdName GetRunwayPaths() noexcept
{
   return View(aRunwayPaths);
}
IdName GetSeaStates() noexcept
{
   return View(aSeaStates);
}
IdName GetNatoColors() noexcept
{
   return View(aColors);
}
} // namespace Util

} // namespace vazu::metar
