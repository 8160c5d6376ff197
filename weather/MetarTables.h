#pragma once

#include <cstdint>
#include <string>

namespace vazu::metar {

// A view on one constant table of METAR codes: id, the code as reports write
// it, and the English name the long texts use. Lookups scan from the first
// row.
struct IdName
{
   struct Item
   {
      std::int32_t id;
      const char* code;
      const char* name;
   };

   const Item* items = nullptr;
   std::int32_t count = 0;

   // Exact byte comparison; null when no row has the code.
   const Item* GetItemByCode(const char* code) const noexcept;
   const Item* GetItemById(std::int32_t id) const noexcept;
   std::int32_t GetIdByCode(const char* code, std::int32_t defaultId) const noexcept;
   const char* GetNameById(std::int32_t id, const char* defaultText) const noexcept;
   const char* GetCodeById(std::int32_t id, const char* defaultText) const noexcept;
   // The codes joined by "|" in row order (an alternation for the report
   // patterns; no code holds a character special to them).
   std::string GetCodeUnion() const;
};

// The tables of report types, weather phenomena, clouds, directions, trends
// and runway codes.
namespace Util {
IdName GetMetarTypes() noexcept;
IdName GetWeather() noexcept;
IdName GetClouds() noexcept;
IdName GetNoClouds() noexcept;
IdName GetCoverage() noexcept;
// Eight-point sectors clockwise from north (0 N ... 7 NW); the two-letter
// codes stand before their one-letter prefixes.
IdName GetDirections() noexcept;
IdName GetIntensity() noexcept;
IdName GetChanges() noexcept;
IdName GetTrends() noexcept;
IdName GetComparisons() noexcept;
IdName GetFormations() noexcept;
IdName GetDeposits() noexcept;
IdName GetContamination() noexcept;
IdName GetTimePrepositions() noexcept;
IdName GetRunwayPaths() noexcept;
IdName GetSeaStates() noexcept;
IdName GetNatoColors() noexcept;
} // namespace Util

} // namespace vazu::metar
