// The engine unit's catalogues: the functions an input kind may take and the
// sensors that suit a function on an input kind.

#include "options/rilo/RiloChannel.h"
#include "options/rilo/RiloFunction.h"
#include "options/rilo/RiloText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using rilo::Channels;
using rilo::FunctionType;
using rilo::LogicalType;
using Sensors = std::vector<rilo::SensorType>;
namespace function = rilo::function;

// Lets the tables below use plain numbers, including ids such as 112 or 6000 that belong to no
// named function.
FunctionType FunctionOf(int id)
{
   return static_cast<FunctionType>(id);
}

LogicalType L(int type)
{
   return static_cast<LogicalType>(type);
}

// Samples single pairs of function and input kind, including pairs for which nothing but the
// placeholder is offered. SensorOffersWhole covers the same lookup by whole ranges.
TEST(RiloCatalogue, SensorsByFunctionAndInput)
{
   struct Case
   {
      int function;
      int type;
      // Written out in full with the leading 1, the sensor named "None". The rows in
      // SensorOffersWhole leave it out and add it in the loop.
      Sensors sensors;
   };
   // The vectors are compared element by element, so the order of the offer counts as well as its
   // content. Function 400 on type 1 shows the smallest offer: no sensor suits, and 1 alone is
   // returned. On type 2 the same function gets 1300, 1302, 1301, which is not ascending.
   const Case cases[] = {
      {100, 0, {1, 100, 101}},
      {400, 1, {1}},
      {400, 2, {1, 1300, 1302, 1301}},
      {400, 5, {1, 1620, 1466, 1600, 1601, 1602, 1621}},
      {402, 2, {1, 1480, 1481, 1482, 1495}},
      {402, 3, {1, 1500, 1510, 1501, 1520}},
      {421, 7, {1, 1600, 1601, 1602, 1620}},
      {1000, 4, {1, 2400, 2401, 2300}},
      {1000, 0, {1, 2400, 2401, 1600, 1601, 1602}},
      {907, 6, {1, 1600, 1601, 1602, 2000, 1621, 801, 805, 802, 803}},
      {700, 7, {1, 804, 801, 805, 802, 803, 800, 2020, 2000}},
      {700, 2, {1, 801, 805, 802, 803, 800, 2020, 2000}},
      {617, 4, {1, 2300, 2301}},
      {617, 3, {1}},
      {5000, 9, {1, 2590, 2592, 2591}},
      {5050, 1, {1, 2590}},
      {5101, 9, {1, 2800, 2590, 2592, 2591}},
      {1655, 0, {1, 820}},
      {1550, 12, {1, 2150}},
      {0, 2, {1}},
      {1640, 2, {1}},
      {112, 2, {1}},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Channels::GetSensors(FunctionOf(c.function), L(c.type)), c.sensors) << c.function << " on " << c.type;
   }
   const Sensors cht = Channels::GetSensors(FunctionOf(205), L(2));
   // One placeholder, 22 temperature sensors and two thermocouples make 25. The check is fatal
   // because the next lines index the vector up to 22 and would read past the end of a shorter
   // one.
   ASSERT_EQ(cht.size(), 1u + 22u + 2u);
   EXPECT_EQ(cht[1], 402);
   // Index 22 is the last of the 22 temperature sensors, since index 0 holds the placeholder. The
   // thermocouples follow in the order 101, 100.
   EXPECT_EQ(cht[22], 561);
   EXPECT_EQ(cht.back(), 100);
   // Function 311 belongs to the temperatures whose offer ends in 100, 101, 551, 553, 550, 552.
   // The CHT functions have the two thermocouples the other way round and nothing after them.
   EXPECT_EQ(Channels::GetSensors(FunctionOf(311), L(3)).back(), 552);
}

TEST(RiloCatalogue, EveryOfferedSensorHasAName)
{
   // Many pairs offer the same sensors, so a set reduces the name check to one per id and a
   // missing name is reported once.
   std::set<int> offered;
   // Runs through every number up to the highest function, gaps included, since the lookup has to
   // cope with ids that name no function.
   for (int f = 0; f <= rilo::HighestFunction; ++f) {
      for (int t = 0; t <= 10; ++t) {
         for (const rilo::SensorType s : Channels::GetSensors(FunctionOf(f), L(t))) {
            offered.insert(s);
         }
      }
   }
   for (const int s : offered) {
      EXPECT_STRNE(rilo::Text::GetName(static_cast<rilo::SensorType>(s)), "Error") << s;
   }
   // Proves that an unnamed id really yields "Error". If the fallback text were different, the
   // loop above would pass without checking anything.
   EXPECT_STREQ(rilo::Text::GetName(rilo::SensorType{0}), "Error");
}

TEST(RiloCatalogue, FunctionsByInput)
{
   // Reduces each item to its kind and id. The flag is needed because functions and groups are
   // numbered separately: {false, 0} is the function "Not used", while {true, 0} would be the
   // group "Invalid".
   const auto ids = [](LogicalType type) {
      std::vector<std::pair<bool, int>> out;
      for (const function::Item& item : function::GetItems(type)) {
         out.emplace_back(item.IsGroup(), item.id);
      }
      return out;
   };
   using V = std::vector<std::pair<bool, int>>;
   // The inner parentheses keep the commas of the braced list from splitting the macro's
   // arguments. Types 0 and 10 offer nothing but "Not used".
   EXPECT_EQ(ids(L(0)), (V{{false, 0}}));
   EXPECT_EQ(ids(L(10)), (V{{false, 0}}));
   EXPECT_EQ(ids(L(4)), (V{{false, 0}, {true, 5}, {true, 1}}));
   EXPECT_EQ(ids(L(8)), (V{{false, 0}, {false, 5000}, {false, 5001}, {false, 5050}, {false, 5100}, {false, 5101}}));
   const V grounded = ids(L(6));
   // "Not used", the single function 1050 and nine groups make 11. The size is checked fatally
   // because the entries are indexed next.
   ASSERT_EQ(grounded.size(), 11u);
   EXPECT_EQ(grounded[1], (std::pair{false, 1050}));
   EXPECT_EQ(grounded[2], (std::pair{true, 10}));
   EXPECT_EQ(grounded.back(), (std::pair{true, 1}));
   const V floating = ids(L(2));
   // "Not used" plus 16 groups. This input kind offers no single function besides 0, so index 1 is
   // already a group.
   ASSERT_EQ(floating.size(), 17u);
   EXPECT_EQ(floating[1], (std::pair{true, 16}));
   EXPECT_EQ(floating.back(), (std::pair{true, 3}));

   // Groups carry their members in the order offered.
   const auto items = function::GetItems(L(2));
   // Index 0 is "Not used" and the groups follow as 16, 17, 8, 9, 10, 13, 14, 11, 12, 1, which
   // puts group 1 at index 10.
   const auto& positions = items[10];
   // Stops the test if the catalogue order has shifted, because the member checks below would
   // otherwise be applied to a different group.
   ASSERT_EQ(function::GetName(static_cast<function::Group>(positions.id)), "Trims and positions");
   const std::vector<FunctionType> members(positions.GetMembers().begin(), positions.GetMembers().end());
   ASSERT_EQ(members.size(), 13u);
   // The members are not sorted by id: both brake pedals, 909 and 910, come before the air brake,
   // 908. Likewise 1000 stands before 911, which closes the list.
   EXPECT_EQ(members[8], FunctionOf(909));
   EXPECT_EQ(members[10], FunctionOf(908));
   EXPECT_EQ(members[12], FunctionOf(911));
   EXPECT_EQ(function::GetName(function::Group::LSEPlasma), "LSE Plasma");
   // The group has a name but no members, and none of the catalogues tested in
   // FunctionCataloguesWhole offers it.
   EXPECT_TRUE(function::GetMembers(function::Group::Switches).empty());
   // Every member is a named function.
   for (int g = 0; g < function::GroupCount; ++g) {
      for (const FunctionType f : function::GetMembers(static_cast<function::Group>(g))) {
         // Comparing the id of the row found with the id asked for makes the test fail if a lookup
         // comes back with the row of something else.
         const auto& row = rilo::Text::Find(rilo::Text::Functions(), static_cast<int>(f));
         EXPECT_EQ(row.id, static_cast<int>(f)) << g;
      }
   }
}

// The engine unit's name tables whole: the installer picks a function and a
// sensor by these names, and the unit stores the id.
TEST(RiloCatalogue, NameTablesWhole)
{
   using Row = std::pair<int, std::string>;
   // Compared as a whole, so an added, missing or moved row fails just as a changed name does. The
   // ids ascend with gaps, for example from 312 to 315 and from 111 to 200; a gap is part of the
   // expected table.
   const std::vector<Row> functions = {
      {0, "Not used"},
      {100, "EGT 1"},
      {101, "EGT 2"},
      {102, "EGT 3"},
      {103, "EGT 4"},
      {104, "EGT 5"},
      {105, "EGT 6"},
      {106, "EGT 7"},
      {107, "EGT 8"},
      {108, "EGT 9"},
      {109, "EGT 10"},
      {110, "EGT 11"},
      {111, "EGT 12"},
      {200, "CHT 1"},
      {201, "CHT 2"},
      {202, "CHT 3"},
      {203, "CHT 4"},
      {204, "CHT 5"},
      {205, "CHT 6"},
      {206, "CHT 7"},
      {207, "CHT 8"},
      {208, "CHT 9"},
      {209, "CHT 10"},
      {210, "CHT 11"},
      {211, "CHT 12"},
      {300, "Water temp"},
      {301, "Oil temp"},
      {302, "Carburetor temp"},
      {303, "Gearbox temp 1"},
      {304, "Airbox temp"},
      {305, "Gearbox temp 2"},
      {306, "Gearbox temp 3"},
      {307, "Gearbox temp 4"},
      {308, "Gearbox temp 5"},
      {309, "Gearbox temp 6"},
      {310, "Gearbox temp 7"},
      {311, "Gearbox temp 8"},
      {312, "Carbur. temp 2"},
      {315, "Eng comp temp"},
      {316, "Fuel line temp"},
      {317, "OAT"},
      {330, "Water temp 2"},
      {331, "Oil temp 2"},
      {400, "Oil pressure"},
      {401, "Fuel pressure"},
      {402, "Manifold press"},
      {403, "Fuel p. cmp"},
      {404, "Fuel p. cmp abs"},
      {405, "Fuel p. 914 cmp"},
      {410, "Oil pressure 2"},
      {411, "Fuel pressure 2"},
      {412, "Manifold press 2"},
      {413, "Fuel p. cmp 2"},
      {414, "Fuel p. cmp abs 2"},
      {415, "Fuel p. 914 cmp 2"},
      {420, "Gearbox press 1"},
      {421, "Gearbox press 2"},
      {430, "Eng comp press"},
      {440, "Boost press 1"},
      {441, "Boost press 2"},
      {500, "El. current 1"},
      {501, "El. current 2"},
      {600, "Voltage 1"},
      {601, "Voltage 2"},
      {602, "Voltage 3"},
      {603, "Voltage 4"},
      {610, "Cell voltage 1"},
      {611, "Cell voltage 2"},
      {612, "Cell voltage 3"},
      {613, "Cell voltage 4"},
      {614, "Cell voltage 5"},
      {615, "Cell voltage 6"},
      {616, "Cell voltage 7"},
      {617, "Cell voltage 8"},
      {700, "Fuel level 1"},
      {701, "Fuel level 2"},
      {800, "Hydraulic press 1"},
      {801, "Hydraulic press 2"},
      {810, "User temp 1"},
      {811, "User temp 2"},
      {812, "User temp 3"},
      {813, "User temp 4"},
      {820, "User pressure 1"},
      {821, "User pressure 2"},
      {822, "User pressure 3"},
      {823, "User pressure 4"},
      {900, "Pitch trim pos"},
      {901, "Roll trim pos"},
      {902, "Yaw trim pos"},
      {903, "Flap pos"},
      {904, "Pitch control pos"},
      {905, "Roll control pos"},
      {906, "Yaw control pos"},
      {907, "Throttle pos"},
      {908, "Air brake ctrl pos"},
      {909, "Left brake pdl pos"},
      {910, "Right brake pdl pos"},
      {911, "Propeller pitch"},
      {1000, "Collective pos"},
      {1050, "Lambda"},
      {1500, "Force"},
      {1550, "Jemo power"},
      {1600, "Stall w. switch"},
      {1601, "Canopy closed switch"},
      {1610, "Oil press low switch"},
      {1611, "Oil level low switch"},
      {1612, "Coolant low switch"},
      {1620, "Fuel 1 low switch"},
      {1621, "Fuel 2 low switch"},
      {1622, "Fuel sump low switch"},
      {1640, "Left gear up switch"},
      {1641, "Right gear up switch"},
      {1642, "Nose gear up switch"},
      {1643, "Tail gear up switch"},
      {1644, "Left gear down switch"},
      {1645, "Right gear down switch"},
      {1646, "Nose gear down switch"},
      {1647, "Tail gear down switch"},
      {1650, "User switch 1"},
      {1651, "User switch 2"},
      {1652, "User switch 3"},
      {1653, "User switch 4"},
      {1654, "User switch 5"},
      {1655, "User switch 6"},
      {1656, "User switch 7"},
      {1657, "User switch 8"},
      {1660, "Metal debris 1"},
      {1661, "Metal debris 2"},
      {1662, "Metal debris 3"},
      {1663, "Metal debris 4"},
      {5000, "Engine RPM"},
      {5001, "Engine RPM 2"},
      {5040, "Ignition timing"},
      {5050, "Rotor RPM"},
      {5100, "Fuel flow 1"},
      {5101, "Fuel reverse 1"},
   };
   const std::vector<Row> engines = {
      {0, "Generic Engine"},        {100, "Rotax 912 100 HP"},  {101, "Rotax 914"},      {102, "Rotax 912 80 HP"},
      {103, "Rotax 582 65 HP"},     {104, "Rotax 912 100-A"},   {105, "Rotax 912 80-A"}, {200, "Jabiru 2200"},
      {201, "Jabiru 3300"},         {300, "Rotax 912iS"},       {301, "Rotax 915iS"},    {302, "Rotax 916iS"},
      {400, "Geiger Wankel"},       {500, "MWFly S160 + CC-m"}, {600, "ULPower RS-232"}, {601, "ULPower CAN 125kb/s"},
      {602, "ULPower CAN 500kb/s"}, {700, "Lycoming Carb."},    {800, "RT 216"},         {900, "Compro GB"},
      {1000, "EPA Power"},
   };
   const std::vector<Row> switchFunctions = {{0, "Unused"}, {1, "iS ECU auto start"}, {2, "Alarm light"}};
   // Turns any of the three tables into pairs with std::string names, so that the comparison is by
   // text and a failure prints readable rows.
   const auto rows = [](std::span<const rilo::IdName> table) {
      std::vector<Row> out;
      for (const rilo::IdName& row : table)
         out.emplace_back(row.id, row.name);
      return out;
   };
   EXPECT_EQ(rows(rilo::Text::Functions()), functions);
   EXPECT_EQ(rows(rilo::Text::Engines()), engines);
   EXPECT_EQ(rows(rilo::Text::SwitchFunctions()), switchFunctions);
   // The table and GetName are two ways to the same names, so each engine is looked up by id as
   // well and must give the text of its row.
   for (const Row& e : engines)
      EXPECT_EQ(rilo::Text::GetName(static_cast<rilo::EngineType>(e.first)), e.second) << e.first;

   // A map rather than a list of rows, because the sensors are checked through lookup by id and
   // not against a table in a given order.
   const std::map<int, std::string> sensors = {
      {1, "None"},
      {100, "K type"},
      {101, "J type"},
      {200, "PT 100"},
      {201, "PT 1000"},
      {210, "ST-20"},
      {400, "VDO 100C"},
      {401, "VDO 120C"},
      {402, "VDO 150C"},
      {403, "VDO 200C"},
      {420, "VDO 150C auto"},
      {500, "Westach 399"},
      {520, "Flybox N1K"},
      {525, "Facet 1k"},
      {530, "Bosch 2500 Ohm"},
      {531, "NTC WTS05"},
      {532, "NTC JPI"},
      {533, "NTC KT 3000 Ohm"},
      {534, "NTC TS 103A"},
      {540, "Dynon 100409"},
      {541, "Dynon 100468"},
      {550, "NTC 703-8016 10k"},
      {551, "NTC FusionCopter"},
      {552, "Denso 2L12"},
      {553, "Denso 176-17-5L"},
      {560, "WM fuel temp"},
      {561, "WM gearbox temp"},
      {800, "Fuel Junior"},
      {801, "Res 400 ohm"},
      {802, "Res 5 kohm"},
      {803, "Res 10 kohm"},
      {804, "Res 160 ohm"},
      {805, "Res 1 kohm"},
      {820, "Resistive switch"},
      {1000, "VDO 2 bar"},
      {1001, "VDO 5 bar"},
      {1002, "VDO 6 bar"},
      {1003, "VDO 8 bar"},
      {1004, "VDO 10 bar"},
      {1205, "Resistive 3-160 10 bar"},
      {1220, "Res.US 16 psi"},
      {1221, "Res.US 50 psi"},
      {1222, "Res.US 100 psi"},
      {1223, "Res.US 120 psi"},
      {1300, "Res. 10-180 Ohm"},
      {1301, "Res. 240-33 Ohm"},
      {1302, "Res. 3-160 Ohm"},
      {1400, "0.5-4.5V 15 psi"},
      {1401, "0.5-4.5V 30 psi"},
      {1402, "0.5-4.5V 50 psi"},
      {1403, "0.5-4.5V 100 psi"},
      {1404, "0.5-4.5V 150 psi"},
      {1405, "0.5-4.5V 200 psi"},
      {1406, "0.5-4.5V 250 psi"},
      {1407, "0.5-4.5V 300 psi"},
      {1408, "0.5-4.5V 500 psi"},
      {1409, "0.5-4.5V 1000 psi"},
      {1420, "0.5-4.5V 1 bar"},
      {1421, "0.5-4.5V 1.6 bar"},
      {1422, "0.5-4.5V 2 bar"},
      {1423, "0.5-4.5V 5 bar"},
      {1424, "0.5-4.5V 6 bar"},
      {1425, "0.5-4.5V 8 bar"},
      {1426, "0.5-4.5V 10 bar"},
      {1427, "0.5-4.5V 4 bar"},
      {1428, "0.5-4.5V 0.5 bar"},
      {1430, "0.25-4.75V 10 bar"},
      {1450, "Rotax active"},
      {1451, "Rotax int. res."},
      {1460, "Skytech 15 psi"},
      {1466, "PAA-21Y/81649.99"},
      {1480, "MPXM 2102"},
      {1481, "MPXM 2202"},
      {1482, "MPXM 2202 old"},
      {1495, "MS5637"},
      {1500, "Bosch 261 230 037"},
      {1501, "Bosch 281 002 593"},
      {1510, "Bosch PST1"},
      {1520, "Denso 22627AA170"},
      {1550, "4-20mA 1 bar IR"},
      {1551, "4-20mA 2 bar IR"},
      {1552, "4-20mA 5 bar IR"},
      {1553, "4-20mA 6 bar IR"},
      {1554, "4-20mA 8 bar IR"},
      {1555, "4-20mA 10 bar IR"},
      {1556, "4-20mA 16 bar IR"},
      {1600, "Active 0.5-4.5 V"},
      {1601, "Active 0-5 V"},
      {1602, "Active 0.25-4.75 V"},
      {1620, "4-20 mA Int Res."},
      {1621, "4-20 mA Ext Res."},
      {2000, "Linear 5V"},
      {2001, "LM 335"},
      {2005, "TMP 36"},
      {2020, "Ext Divider"},
      {2150, "Load Cell"},
      {2200, "Current 30 A"},
      {2201, "Current 60 A"},
      {2210, "Current 80 A"},
      {2211, "Current 160 A"},
      {2220, "Shunt 100A G=50"},
      {2221, "Shunt 100A G=100"},
      {2250, "MGL 50A"},
      {2256, "Current Hall 30A"},
      {2257, "Current Hall 60A"},
      {2258, "Current Hall 100A"},
      {2300, "Voltage"},
      {2301, "Obsolete voltage"},
      {2302, "v div 1:23"},
      {2303, "v div 1:3"},
      {2400, "Scout pitch"},
      {2401, "Scout pitch2"},
      {2450, "SM-AFR-G2"},
      {2460, "Spartan2"},
      {2500, "Rotax"},
      {2501, "Rotax ECU"},
      {2502, "Rotax 582"},
      {2503, "Rotax 912x"},
      {2510, "Jabiru"},
      {2520, "Simonini"},
      {2530, "LS RPM 1mV/10RPM"},
      {2590, "Digital pulse"},
      {2591, "Digital NPN"},
      {2592, "Digital PNP"},
      {2600, "LS ignit. 10mV/Deg"},
      {2800, "UL Power"},
   };
   // A map silently drops a repeated key, so a mistyped id in the list above would remove a sensor
   // from the check. The count exposes that before the loop runs.
   ASSERT_EQ(sensors.size(), 126u);
   // Starts below the lowest id, 1, and ends above the highest, 2800, so the gaps are tested along
   // with the names. Id 100 must give "K type", while 2 and 3000 must give "Error".
   for (int s = -2; s <= 3000; ++s) {
      const auto it = sensors.find(s);
      EXPECT_EQ(rilo::Text::GetName(static_cast<rilo::SensorType>(s)), it != sensors.end() ? it->second : "Error") << s;
   }
}

// The function groups: value, name and members in the order offered.
// Every row of the sensor offers, for every function of the row: what the
// installer may pick for a channel.
TEST(RiloCatalogue, SensorOffersWhole)
{
   // The 22 temperature sensors in the order offered, which is not ascending. Several rows below
   // start with this block and differ only in what they append, so its order must not be tidied
   // up.
   const std::vector<int> T{402, 420, 401, 200, 201,  210,  500, 530, 533, 534, 531,
                            532, 525, 540, 541, 2001, 2005, 520, 400, 403, 560, 561};
   const std::vector<int> V{1600, 1601, 1602};
   // 1302 comes before 1301 in the offer, and the comparison depends on it.
   const std::vector<int> R{1300, 1302, 1301};
   // Both ends are included: range(100, 111) yields twelve ids.
   const auto range = [](int low, int high) {
      std::vector<int> ids;
      for (int f = low; f <= high; ++f)
         ids.push_back(f);
      return ids;
   };
   // Appends the parts in the order given and neither sorts nor removes duplicates, since the
   // result is compared with the offer position by position.
   const auto join = [](std::initializer_list<std::vector<int>> parts) {
      std::vector<int> all;
      for (const auto& p : parts)
         all.insert(all.end(), p.begin(), p.end());
      return all;
   };
   // For rows whose offer does not depend on the input kind. The 200 lies outside the kinds 0 to
   // 10 and shows that such functions get the same offer even for an unknown type.
   const std::vector<int> any{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200};
   // The pressures 402, 412 and 430 are left out because they have an offer of their own on every
   // input kind.
   const std::vector<int> pressures{400, 401, 403, 404, 405, 410, 411, 413, 414, 415, 440, 441};
   // These agree with the pressures above on types 2, 3 and 6 but not on 5 and 7. There the
   // pressures get 1620, 1466, 1600, 1601, 1602, 1621, while these get 1600, 1601, 1602, 1620.
   const std::vector<int> others = join({{420, 421, 800, 801}, range(820, 823)});
   const std::vector<int> positions = range(900, 911);
   // One row stands for every combination of its functions and types, so a row may only group
   // pairs that share exactly the same offer.
   struct Row
   {
      std::vector<int> functions;
      std::vector<int> types;
      std::vector<int> sensors; // after the leading 1
   };
   // An empty sensor list means that only the placeholder is offered, as for the ids in the last
   // row that name no function and for the switches from 1600 to 1647. Function 1000 gets the
   // offer of the positions with 2400 and 2401 put in front: on type 2, 801, 802, 803, 2302, 2303
   // becomes 2400, 2401, 801, 802, 803, 2302, 2303.
   const Row rows[] = {
      {range(100, 111), any, {100, 101}},
      {range(200, 211), any, join({T, {101, 100}})},
      {join({{300, 301}, range(303, 311), {315, 316, 330, 331}, range(810, 813)}), any,
       join({T, {100, 101, 551, 553, 550, 552}})},
      {{302, 312, 317}, any, T},
      {pressures, {2}, R},
      {pressures, {3, 6}, join({V, {1621}})},
      {pressures, {5, 7}, join({{1620, 1466}, V, {1621}})},
      {pressures, {0, 1, 4, 8, 9, 10}, {}},
      {{402, 412, 430}, {2}, {1480, 1481, 1482, 1495}},
      {{402, 412, 430}, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}, {1500, 1510, 1501, 1520}},
      {others, {2}, R},
      {others, {3, 6}, join({V, {1621}})},
      {others, {5, 7}, join({V, {1620}})},
      {others, {0, 1, 4, 8, 9, 10}, {}},
      {{500, 501}, any, {2256, 2257, 2258, 2200, 2201, 2220, 2221, 2250}},
      {join({range(600, 603), range(610, 617)}), {2}, {2302, 2303}},
      {join({range(600, 603), range(610, 617)}), {4}, {2300, 2301}},
      {join({range(600, 603), range(610, 617)}), {0, 1, 3, 5, 6, 7, 8, 9}, {}},
      {{700, 701}, {6, 7}, {804, 801, 805, 802, 803, 800, 2020, 2000}},
      {{700, 701}, {0, 1, 2, 3, 4, 5, 8, 9}, {801, 805, 802, 803, 800, 2020, 2000}},
      {positions, {2}, {801, 802, 803, 2302, 2303}},
      {positions, {3}, join({V, {2000, 1621}})},
      {positions, {4}, {2300}},
      {positions, {5}, join({V, {1620, 2000, 1621}})},
      {positions, {6}, join({V, {2000, 1621, 801, 805, 802, 803}})},
      {positions, {7}, join({V, {1620, 2000, 1621, 801, 805, 802, 803}})},
      {positions, {0, 1, 8, 9, 10}, V},
      {{1000}, {2}, {2400, 2401, 801, 802, 803, 2302, 2303}},
      {{1000}, {7}, join({{2400, 2401}, V, {1620, 2000, 1621, 801, 805, 802, 803}})},
      {{1000}, {9}, join({{2400, 2401}, V})},
      {{1050}, any, {2450, 2460}},
      {{1500, 1550}, any, {2150}},
      {join({range(1650, 1657), range(1660, 1663)}), any, {820}},
      {{5000, 5001}, {1}, {2500, 2501, 2502, 2503, 2510, 2520, 2590}},
      {{5000, 5001}, {8}, {2590}},
      {{5000, 5001}, {9}, {2590, 2592, 2591}},
      {{5000, 5001}, {2}, {2530}},
      {{5000, 5001}, {0, 3, 4, 5, 6, 7, 10}, {}},
      {{5040}, any, {2600}},
      {{5050}, {9}, {2590, 2592, 2591}},
      {{5050}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, {2590}},
      {{5100, 5101}, {9}, {2800, 2590, 2592, 2591}},
      {{5100, 5101}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}, {2800, 2590}},
      {join({{0, 112, 212, 318, 1001, 5002, 6000}, range(1600, 1647)}), any, {}},
   };
   for (const Row& row : rows) {
      // Puts the placeholder in front once per row, so the row for 1050 expects 1, 2450, 2460.
      Sensors expected{rilo::SensorType{1}};
      for (const int s : row.sensors)
         expected.push_back(static_cast<rilo::SensorType>(s));
      // Crosses the two lists; the first row alone makes 12 functions times 12 types, or 144
      // lookups. The message names the pair, because the row itself does not appear in a failure.
      for (const int f : row.functions)
         for (const int t : row.types)
            EXPECT_EQ(Channels::GetSensors(FunctionOf(f), L(t)), expected) << f << " on " << t;
   }
}

// The function catalogue of every input kind, groups and single functions in
// the order offered.
TEST(RiloCatalogue, FunctionCataloguesWhole)
{
   using V = std::vector<std::pair<bool, int>>;
   // Builds a catalogue made of "Not used" and groups only. groups({5, 1}) gives {false, 0},
   // {true, 5}, {true, 1}, with the groups in the order passed.
   const auto groups = [](std::initializer_list<int> ids) {
      V v{{false, 0}};
      for (const int g : ids)
         v.emplace_back(true, g);
      return v;
   };
   // Cannot come from the helper above, because the single function 1050 stands between "Not used"
   // and the groups. Types 3, 5, 6 and 7 share this catalogue.
   V analog = {{false, 0}, {false, 1050}};
   for (const int g : {10, 13, 15, 14, 11, 12, 8, 7, 1})
      analog.emplace_back(true, g);
   // Shared by types 1, 8 and 9. It holds single functions and no group, although 5000 is also a
   // member of group 18, which type 2 offers.
   const V digital = {{false, 0}, {false, 5000}, {false, 5001}, {false, 5050}, {false, 5100}, {false, 5101}};
   // Type 255 stands for a value that is no known input kind. It must fall back to the same single
   // entry as types 0 and 10.
   const std::map<int, V> catalogues = {
      {0, {{false, 0}}}, {1, digital},        {2, groups({16, 17, 8, 9, 10, 13, 14, 11, 12, 1, 18, 5, 6, 7, 4, 3})},
      {3, analog},       {4, groups({5, 1})}, {5, analog},
      {6, analog},       {7, analog},         {8, digital},
      {9, digital},      {10, {{false, 0}}},  {255, {{false, 0}}},
   };
   for (const auto& [type, expected] : catalogues) {
      // Collected afresh for each type and compared as a whole, so both a surplus item and a
      // changed order fail.
      V got;
      for (const function::Item& item : function::GetItems(L(type)))
         got.emplace_back(item.IsGroup(), item.id);
      EXPECT_EQ(got, expected) << "logical type " << type;
   }
}

// Looks up the name and members of each group directly by its value, independent of which input
// kinds offer it. That also reaches groups 0 and 2, which appear in no catalogue.
TEST(RiloCatalogue, GroupsWhole)
{
   struct Group
   {
      int value;
      std::string name;
      std::vector<int> members;
   };
   // The values run from 0 to 18 without a gap, and the members stand in the order offered, which
   // often differs from the order of the ids. Group 8 opens with 301, 331, 300, 330, and group 10
   // places 412 after 415. Group 7 passes over 304, because the airbox temperature belongs to
   // group 8.
   const Group groups[] = {
      {0, "Invalid", {}},
      {1, "Trims and positions", {900, 901, 902, 903, 904, 905, 906, 907, 909, 910, 908, 1000, 911}},
      {2, "Switches", {}},
      {3, "User switches", {1650, 1651, 1652, 1653, 1654, 1655, 1656, 1657}},
      {4, "Metal debris", {1660, 1661, 1662, 1663}},
      {5, "Voltages", {600, 601, 602, 603}},
      {6, "Cell voltages", {610, 611, 612, 613}},
      {7, "Gearbox temps", {303, 305, 306, 307, 308, 309, 310, 311}},
      {8, "Engine temps", {301, 331, 300, 330, 302, 312, 304, 315, 316, 317}},
      {9, "User temps", {810, 811, 812, 813}},
      {10, "Engine pressures", {400, 402, 401, 403, 404, 405, 430, 440, 410, 411, 413, 414, 415, 412, 441}},
      {11, "Gearbox pressures", {420, 421}},
      {12, "Hydraulic pressures", {800, 801}},
      {13, "User pressures", {820, 821, 822, 823}},
      {14, "Fuel tanks", {700, 701}},
      {15, "Currents", {500, 501}},
      {16, "EGTs", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}},
      {17, "CHTs", {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}},
      {18, "LSE Plasma", {5000, 5040}},
   };
   for (const Group& g : groups) {
      const auto group = static_cast<function::Group>(g.value);
      EXPECT_EQ(std::string(function::GetName(group)), g.name) << g.value;
      // Collected as plain numbers so that a mismatch prints the function ids, which can be
      // compared with the row directly.
      std::vector<int> members;
      for (const FunctionType f : function::GetMembers(group))
         members.push_back(static_cast<int>(f));
      EXPECT_EQ(members, g.members) << g.name;
   }
}

} // namespace
