/*
 * Holds the fixed tables of function groups and builds from them the list of choices for one kind
 * of input. GetItems starts with the "Not used" entry and then adds single functions, whole groups
 * or both, depending on the electrical kind. Group entries point straight into the tables here,
 * which last as long as the program, so the items can be copied freely and own nothing.
 */
#include "options/rilo/RiloFunction.h"

#include <array>

namespace rilo::function {

namespace {

using F = FunctionType;

constexpr F F_(int id) noexcept
{
   return static_cast<F>(id);
}

// The order within a table is the order offered, not numeric: 908 stands after 910, and 1000
// before 911.
constexpr std::array TrimsAndPositions = {F_(900), F_(901), F_(902), F_(903), F_(904),  F_(905), F_(906),
                                          F_(907), F_(909), F_(910), F_(908), F_(1000), F_(911)};
constexpr std::array UserSwitches = {F_(1650), F_(1651), F_(1652), F_(1653), F_(1654), F_(1655), F_(1656), F_(1657)};
constexpr std::array MetalDebris = {F_(1660), F_(1661), F_(1662), F_(1663)};
constexpr std::array Voltages = {F_(600), F_(601), F_(602), F_(603)};
constexpr std::array CellVoltages = {F_(610), F_(611), F_(612), F_(613)};
constexpr std::array GearboxTemps = {F_(303), F_(305), F_(306), F_(307), F_(308), F_(309), F_(310), F_(311)};
constexpr std::array EngineTemps = {F_(301), F_(331), F_(300), F_(330), F_(302),
                                    F_(312), F_(304), F_(315), F_(316), F_(317)};
constexpr std::array UserTemps = {F_(810), F_(811), F_(812), F_(813)};
constexpr std::array EnginePressures = {F_(400), F_(402), F_(401), F_(403), F_(404), F_(405), F_(430), F_(440),
                                        F_(410), F_(411), F_(413), F_(414), F_(415), F_(412), F_(441)};
constexpr std::array GearboxPressures = {F_(420), F_(421)};
constexpr std::array HydraulicPressures = {F_(800), F_(801)};
constexpr std::array UserPressures = {F_(820), F_(821), F_(822), F_(823)};
constexpr std::array FuelTanks = {F_(700), F_(701)};
constexpr std::array Currents = {F_(500), F_(501)};
constexpr std::array EGTs = {F_(100), F_(101), F_(102), F_(103), F_(104), F_(105),
                             F_(106), F_(107), F_(108), F_(109), F_(110), F_(111)};
constexpr std::array CHTs = {F_(200), F_(201), F_(202), F_(203), F_(204), F_(205),
                             F_(206), F_(207), F_(208), F_(209), F_(210), F_(211)};
// 5000 is also offered singly on digital inputs; this group brings it to a floating analog input
// together with 5040.
constexpr std::array LSEPlasma = {F_(5000), F_(5040)};

struct GroupRow
{
   std::string_view name;
   std::span<const FunctionType> members;
};

// A row's position is its Group value, so the rows must keep the order of the enum. "Invalid" and
// "Switches" have no members.
constexpr std::array<GroupRow, GroupCount> Groups = {{
   {"Invalid", {}},
   {"Trims and positions", TrimsAndPositions},
   {"Switches", {}},
   {"User switches", UserSwitches},
   {"Metal debris", MetalDebris},
   {"Voltages", Voltages},
   {"Cell voltages", CellVoltages},
   {"Gearbox temps", GearboxTemps},
   {"Engine temps", EngineTemps},
   {"User temps", UserTemps},
   {"Engine pressures", EnginePressures},
   {"Gearbox pressures", GearboxPressures},
   {"Hydraulic pressures", HydraulicPressures},
   {"User pressures", UserPressures},
   {"Fuel tanks", FuelTanks},
   {"Currents", Currents},
   {"EGTs", EGTs},
   {"CHTs", CHTs},
   {"LSE Plasma", LSEPlasma},
}};

Item Single(int id) noexcept
{
   return Item{id, nullptr, 0};
}

// Fuel tanks, for example, becomes id 14 with a pointer to two members. A group without members
// would have a null pointer and pass for a single function, so groups 0 and 2 must not be put in
// the lists of GetItems.
Item Of(Group group) noexcept
{
   const std::span<const FunctionType> members = GetMembers(group);
   return Item{static_cast<std::int32_t>(group), members.data(), static_cast<std::int32_t>(members.size())};
}

void AddGroups(std::vector<Item>& items, std::initializer_list<int> groups)
{
   for (const int g : groups) {
      items.push_back(Of(static_cast<Group>(g)));
   }
}

} // namespace

std::string_view GetName(Group group) noexcept
{
   return Groups[static_cast<std::size_t>(group)].name;
}

// The group must be 0 to 18, as the index is not checked. An empty span comes back for "Invalid"
// and "Switches".
std::span<const FunctionType> GetMembers(Group group) noexcept
{
   return Groups[static_cast<std::size_t>(group)].members;
}

std::vector<Item> GetItems(LogicalType type)
{
   // This entry comes first for every kind, and is the only one for an unused or unknown kind.
   std::vector<Item> items{Single(0)};
   switch (type) {
   // The numbers are Group values in the order shown. A floating input gets 17 entries, "Not used"
   // and 16 groups.
   case LogicalType::AnalogFloating: AddGroups(items, {16, 17, 8, 9, 10, 13, 14, 11, 12, 1, 18, 5, 6, 7, 4, 3}); break;
   case LogicalType::AnalogGrounded:
   case LogicalType::AnalogResistor:
   case LogicalType::AnalogCurrent:
   case LogicalType::AnalogResistorCurrent:
      // 1050 belongs to no group, so it is added as a single function.
      items.push_back(Single(1050));
      AddGroups(items, {10, 13, 15, 14, 11, 12, 8, 7, 1});
      break;
   case LogicalType::Analog30V: AddGroups(items, {5, 1}); break;
   case LogicalType::Digital:
   case LogicalType::DigitalNew:
   case LogicalType::DigitalPull:
      for (const int f : {5000, 5001, 5050, 5100, 5101}) {
         items.push_back(Single(f));
      }
      break;
   default: break;
   }
   return items;
}

} // namespace rilo::function
