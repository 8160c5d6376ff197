/*
 * Turns the ids of functions, sensors, engines and input kinds into the texts shown for them, and
 * supplies the engine choices and the offset limits of functions. The name tables are sorted by id
 * and searched by Find, which answers an id outside the table with the first row. The other texts
 * come from short lists of ids with a default for the rest. Names are returned as pointers to
 * fixed text that the caller must not free, while composed texts are returned as strings.
 */
#include "options/rilo/RiloText.h"

#include <algorithm>
#include <array>
#include <initializer_list>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace rilo {

namespace {

// Rows must stay in ascending order of id, as Find does a binary search. The first row is also the
// answer for ids outside the table, so "Not used" has to stay first.
constexpr IdName FunctionNames[] = {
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

// Ascending by id as well. It also names models that GetSensors does not offer, such as 1000 or
// 1400, so a channel holding one of them still shows its name.
constexpr IdName SensorNames[] = {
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

// Ascending by id. 104 and 105 have names here but are not among the choices of GetEngines, so a
// stored one can be shown though not picked from that list.
constexpr IdName EngineNames[] = {
   {0, "Generic Engine"},
   {100, "Rotax 912 100 HP"},
   {101, "Rotax 914"},
   {102, "Rotax 912 80 HP"},
   {103, "Rotax 582 65 HP"},
   {104, "Rotax 912 100-A"},
   {105, "Rotax 912 80-A"},
   {200, "Jabiru 2200"},
   {201, "Jabiru 3300"},
   {300, "Rotax 912iS"},
   {301, "Rotax 915iS"},
   {302, "Rotax 916iS"},
   {400, "Geiger Wankel"},
   {500, "MWFly S160 + CC-m"},
   {600, "ULPower RS-232"},
   {601, "ULPower CAN 125kb/s"},
   {602, "ULPower CAN 500kb/s"},
   {700, "Lycoming Carb."},
   {800, "RT 216"},
   {900, "Compro GB"},
   {1000, "EPA Power"},
};

// The engine dialog's choices in RiloChannelFields.cpp repeat these ids and texts, so a change
// here has to be made there too.
constexpr IdName SwitchFunctionNames[] = {
   {0, "Unused"},
   {1, "iS ECU auto start"},
   {2, "Alarm light"},
};

struct LetterRow
{
   LogicalType type;
   char letter;
};

// Searched in this order.
constexpr LetterRow Letters[] = {
   {LogicalType::NotUsed, '0'},         {LogicalType::Digital, 'Z'},
   {LogicalType::DigitalNew, 'Y'},      {LogicalType::DigitalPull, 'y'},
   {LogicalType::AnalogFloating, 'A'},  {LogicalType::AnalogGrounded, 'B'},
   {LogicalType::Analog30V, 'C'},       {LogicalType::AnalogResistor, 'D'},
   {LogicalType::AnalogCurrent, 'E'},   {LogicalType::AnalogResistorCurrent, 'F'},
};

// Longest result of GetNameAndFunction, in characters. The input id takes 3 and the longest
// function name 22, so a separator of up to 6 fits without any cut.
constexpr std::size_t MaxNameAndFunction = 31;

bool IsFunctionIn(std::uint16_t f, std::initializer_list<std::uint16_t> list) noexcept
{
   return std::find(list.begin(), list.end(), f) != list.end();
}

} // namespace

std::span<const IdName> Text::Functions() noexcept
{
   return FunctionNames;
}

std::span<const IdName> Text::Engines() noexcept
{
   return EngineNames;
}

std::span<const IdName> Text::SwitchFunctions() noexcept
{
   return SwitchFunctionNames;
}

// The table must be sorted and not empty. For an id that falls between two rows the result is the
// next higher row: sensor 405 gives the row of 420. A caller that needs an exact match must
// therefore compare the id of the row it gets.
const IdName& Text::Find(std::span<const IdName> table, std::int32_t id) noexcept
{
   // This test also keeps the search below from returning the end iterator: with the id no higher
   // than the last row's, some row is found, and the dereference is valid.
   if (id < table.front().id || id > table.back().id) {
      return table.front();
   }
   return *std::lower_bound(table.begin(), table.end(), id,
                            [](const IdName& row, std::int32_t v) { return row.id < v; });
}

// An unknown kind gets '0', the same as an unused input. The letters differ from those described
// for Channels::GetChannelId in RiloChannel.h, where kind 9 is 'X', so the two ids should not be
// compared as text.
char Text::GetLetter(LogicalType type) noexcept
{
   for (const LetterRow& row : Letters) {
      if (row.type == type) {
         return row.letter;
      }
   }
   return '0';
}

// The number is zero-based and shown one-based: a floating input with number 0 is "A01", with
// number 11 "A12". Two digits are enough for numbers up to 98.
std::string Text::GetName(LogicalType type, int number)
{
   const int n = number + 1;
   // The casts are needed because the braces make a list of characters, in which an int may not be
   // narrowed silently.
   return {GetLetter(type), static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Joins id, separator and function name: floating input 0 with function 400 and a separator of one
// space gives "A01 Oil pressure". A function above 5101 reads "Not used".
std::string Text::GetNameAndFunction(const Channel& channel, const char* separator)
{
   const auto function = static_cast<std::uint16_t>(channel.GetFunction());
   const char* name = function > HighestFunction ? "Not used" : Find(FunctionNames, function).name;
   std::string text = GetName(channel.GetLogicalType(), channel.GetNumber());
   // A null separator counts as an empty one, since appending a null pointer to a string is not
   // allowed.
   text += separator != nullptr ? separator : "";
   text += name;
   if (text.size() > MaxNameAndFunction) {
      text.resize(MaxNameAndFunction);
   }
   return text;
}

// Names the low end of a position's travel. The groups of functions are the same as in GetMaxText,
// so a function added to one belongs in the other too, or its two ends would not match. Functions
// not listed, such as the throttle (907), read plain "Min" and "Max".
const char* Text::GetMinText(FunctionType function) noexcept
{
   const auto f = static_cast<std::uint16_t>(function);
   if (IsFunctionIn(f, {900, 904})) return "Nose";
   if (IsFunctionIn(f, {901, 902, 905, 906})) return "Left";
   if (IsFunctionIn(f, {903, 908})) return "Retracted";
   if (IsFunctionIn(f, {909, 910})) return "Released";
   if (IsFunctionIn(f, {911, 1000})) return "Low";
   return "Min";
}

const char* Text::GetMaxText(FunctionType function) noexcept
{
   const auto f = static_cast<std::uint16_t>(function);
   if (IsFunctionIn(f, {900, 904})) return "Tail";
   if (IsFunctionIn(f, {901, 902, 905, 906})) return "Right";
   if (IsFunctionIn(f, {903, 908})) return "Extended";
   if (IsFunctionIn(f, {909, 910})) return "Brake";
   if (IsFunctionIn(f, {911, 1000})) return "High";
   return "Max";
}

// Gives the upper end of the signal for the generic senders and null for any other sensor, so the
// caller must test the result before using it as text.
const char* Text::GetGenericMaxText(SensorType sensor) noexcept
{
   switch (sensor) {
   case 1300: return "180 Ohm";
   // The high end need not be the larger number: this sender runs from 240 down to 33 Ohm.
   case 1301: return "33 Ohm";
   case 1302: return "160 Ohm";
   case 1600: return "4.5 V";
   case 1601: return "5 V";
   case 1602: return "4.75 V";
   case 1620:
   case 1621: return "20 mA";
   default: return nullptr;
   }
}

const char* Text::GetName(SensorType sensor) noexcept
{
   const IdName& row = Find(SensorNames, sensor);
   // The comparison turns away both kinds of inexact answer from Find. Sensor 405 gets the row of
   // 420 and sensor 3000 the row of "None", and both read "Error". Sensor 0 does too, as the table
   // starts at 1.
   return row.id == sensor ? row.name : "Error";
}

// An id below 0 or above 1000 lies outside the table and reads "Generic Engine".
const char* Text::GetName(EngineType engine) noexcept
{
   return Find(EngineNames, ToInt(engine)).name;
}

// The order here is the order of the choices in the engine dialog, which takes its texts from
// GetName, so an id added here needs a row in EngineNames.
std::vector<EngineType> GetEngines()
{
   std::vector<EngineType> engines;
   for (const std::int32_t e : {0, 100, 101, 102, 103, 200, 201, 300, 301, 302, 400, 500, 600, 601, 602, 700, 800,
                                900, 1000}) {
      engines.push_back(static_cast<EngineType>(e));
   }
   return engines;
}

// Gives the limit, the decimals and the unit of a function's offset. Fuel pressure (401), for
// example, has a limit of 0.2 bar with two decimals, and gearbox pressure (420) one of 2.0 bar
// with one decimal.
OffDecUnit GetOffDecUnit(FunctionType function) noexcept
{
   const auto f = static_cast<std::uint16_t>(function);
   if (IsFunctionIn(f, {400, 410})) return {0.5f, 1, unit::key::bar};
   if (IsFunctionIn(f, {401, 402, 403, 404, 411, 412, 413, 414})) return {0.2f, 2, unit::key::bar};
   if (IsFunctionIn(f, {420, 421})) return {2.0f, 1, unit::key::bar};
   if (IsFunctionIn(f, {500, 501})) return {5.0f, 1, unit::key::A};
   if (f >= 820 && f <= 823) return {1.0f, 2, unit::key::bar};
   // A function in none of the lists gets the default value, which IsOffset is there to tell apart
   // from a real entry.
   return {};
}

// True when all three parts are set. Oil pressure (400) passes with 0.5, one decimal and bar.
// Asking GetOffDecUnit keeps the list of functions in one place.
bool IsOffset(FunctionType function) noexcept
{
   const OffDecUnit o = GetOffDecUnit(function);
   return o.limit > 0.0f && o.decimals >= 0 && o.unit != unit::NoUnit;
}

} // namespace rilo
// clang-format on
