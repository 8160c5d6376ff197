#pragma once

#include "options/rilo/RiloChannel.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The catalogues the channel dialog offers: which functions an input of a
// given electrical kind may take, alone or in named groups.
namespace rilo::function {

// A named group of functions; the value indexes the name table (0..18).
enum class Group : std::int32_t
{
   Invalid = 0,
   TrimsAndPositions = 1,
   Switches = 2,
   UserSwitches = 3,
   MetalDebris = 4,
   Voltages = 5,
   CellVoltages = 6,
   GearboxTemps = 7,
   EngineTemps = 8,
   UserTemps = 9,
   EnginePressures = 10,
   GearboxPressures = 11,
   HydraulicPressures = 12,
   UserPressures = 13,
   FuelTanks = 14,
   Currents = 15,
   EGTs = 16,
   CHTs = 17,
   LSEPlasma = 18,
};

inline constexpr int GroupCount = 19;

// One catalogue entry: with no members the single function id, otherwise a
// group and its members (fixed tables of the program).
struct Item
{
   std::int32_t id = 0;
   const FunctionType* members = nullptr;
   std::int32_t count = 0;

   bool IsGroup() const noexcept { return members != nullptr; }
   std::span<const FunctionType> GetMembers() const noexcept { return {members, static_cast<std::size_t>(count)}; }
};

// The functions an input of the kind may take; always begins with "Not used".
std::vector<Item> GetItems(LogicalType type);
// The group's name; the group must be 0 to 18.
std::string_view GetName(Group group) noexcept;
// The members of a group, in the order offered.
std::span<const FunctionType> GetMembers(Group group) noexcept;

} // namespace rilo::function
