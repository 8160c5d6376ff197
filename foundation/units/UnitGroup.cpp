/*
 * Ties each unit group to a name, a default unit and up to four units, and answers lookups from
 * that one constant table. Lookups by group use the enum value as the row index, while the lookup
 * by name scans the rows. The numbers are keys, that is, rows of the table in Unit.cpp, and must
 * follow it when it changes.
 */
#include "foundation/units/UnitGroup.h"

#include <array>
#include <cstddef>

namespace parameter {

namespace {

using G = UnitGroup;

struct UnitGroupRow
{
   UnitGroup group;
   const char* name;
   unit::Key defaultKey;
   std::array<unit::Key, 4> keys; // -1 after the last
};

// The rows must stand in the order of the enum values, since FindGroup does not compare the group
// field. Each default key also appears in its row's list.
constexpr std::array<UnitGroupRow, UnitGroupCount> g_aUGTable = {{
   {G::Distance, "Distance", 6, {6, 7, 8, -1}},
   {G::Speed, "Speed", 82, {82, 84, 85, -1}},
   {G::Altitude, "Altitude", 5, {0, 5, -1, -1}},
   {G::VerticalSpeed, "Vertical speed", 87, {81, 87, -1, -1}},
   {G::BaroCorrection, "Baro correction", 44, {44, 47, -1, -1}},
   {G::Mass, "Mass", 58, {58, 60, -1, -1}},
   {G::Temperature, "Temperature", 50, {50, 51, -1, -1}},
   {G::Pressure, "Pressure", 48, {48, 49, -1, -1}},
   {G::Volume, "Volume", 15, {15, 20, -1, -1}},
   {G::Flow, "Flow", 91, {91, 90, -1, -1}},
   {G::WindSpeed, "Wind speed", 81, {81, 82, 84, 85}},
   {G::EngineRPM, "Engine RPM", 96, {96, 113, -1, -1}},
   {G::RotorRPM, "Rotor RPM", 96, {96, 113, -1, -1}},
   {G::Lambda, "Lambda", 114, {114, 115, -1, -1}},
   {G::Manifold, "Manifold", 47, {48, 47, 49, -1}},
   {G::EngineRPMText, "Engine RPM text", 96, {96, 113, -1, -1}},
   {G::RotorRPMText, "Rotor RPM text", 96, {96, 113, -1, -1}},
   {G::Position, "Position", 114, {114, 113, -1, -1}},
}};

const UnitGroupRow* FindGroup(UnitGroup g) noexcept
{
   // A negative value becomes a huge index here, so one comparison covers both ends.
   const auto i = static_cast<std::size_t>(g);
   return i < g_aUGTable.size() ? &g_aUGTable[i] : nullptr;
}

} // namespace

namespace unit_group_util {

const char* GetUnitName(UnitGroup g) noexcept
{
   const UnitGroupRow* row = FindGroup(g);
   return row != nullptr ? row->name : "";
}

UnitGroup GetUnitGroup(std::string_view name) noexcept
{
   for (const UnitGroupRow& row : g_aUGTable)
      if (name == row.name)
         return row.group;
   return UnitGroup::None;
}

unit::Key GetDetaultKey(UnitGroup g) noexcept
{
   const UnitGroupRow* row = FindGroup(g);
   return row != nullptr ? row->defaultKey : unit::NoUnit;
}

std::vector<unit::Key> GetUnits(UnitGroup g)
{
   std::vector<unit::Key> keys;
   // Tests each entry instead of stopping at -1, as a full row (wind speed) has none. Key 0, the
   // metre, is valid: altitude gives {0, 5}. An unknown group gives an empty list.
   if (const UnitGroupRow* row = FindGroup(g))
      for (unit::Key k : row->keys)
         if (k >= 0)
            keys.push_back(k);
   return keys;
}

std::vector<UnitGroup> GetGroups()
{
   std::vector<UnitGroup> groups;
   groups.reserve(g_aUGTable.size());
   for (const UnitGroupRow& row : g_aUGTable)
      groups.push_back(row.group);
   return groups;
}

} // namespace unit_group_util

} // namespace parameter
