#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace common {

// Country number as stored in the navigation databases: 0 none, 1-251 the
// countries and territories, 400-458 the US states and territories,
// 1000-1007 the continent groups. The numbering is fixed.
using Country = std::uint32_t;

// One row of the country table.
struct TC
{
   const char* code;
   const char* name;
   Country id;
};

inline constexpr std::size_t kCountryRows = 314;
inline constexpr std::size_t kCountryGroups = 8;

// Rows 0-251 carry ids 0-251, rows 252-310 ids 400-458, rows 311-313 are
// alias codes carrying the id of another row.
extern const std::array<TC, kCountryRows> g_tc;
extern const std::array<TC, kCountryGroups> g_tcGroup;

// The row of an id; unknown ids give row 0 ("--", "Unknown").
const TC& GetTC(Country id) noexcept;
const char* GetCountryShortName(Country id) noexcept;
const char* GetCountryLongName(Country id) noexcept;

// Matches the first two characters of text (ignoring case) against the
// codes; 0 when there is no match or the text is shorter than two.
Country ParseCountry(const char* text) noexcept;

// The continent group (1000-1007) of a country, or 0.
Country FindContinent(Country id);

std::vector<Country> GetEuropeanCountries();
std::vector<Country> GetNorthAmericanCountries();
std::vector<Country> GetSouthAmericanCountries();
std::vector<Country> GetOceanianCountries();
std::vector<Country> GetAsianCountries();
std::vector<Country> GetAfricanCountries();
std::vector<Country> GetAntarticanCountries();

} // namespace common
