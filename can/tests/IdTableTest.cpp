/*
 * Checks the CAN id table, the id groups and the text formatters against expected values written
 * out by hand. Short tests come first and probe borders and special values; the later "whole"
 * tests compare complete tables, so a change to a row, a group or a name also needs a change here.
 * Lookups go through two small helpers that turn a plain number into an id and an id into its
 * table row. The tests share no mutable state and can run in any order. In each of them an ASSERT
 * guards the steps that would index or dereference something wrong, while an EXPECT lets the
 * remaining cases run.
 */
#include "can/IdTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Casts without looking the number up, so tests can also form ids that have no row, such as 323.
can::Id I(std::uint16_t id)
{
   return static_cast<can::Id>(id);
}

// Hands on the table's own row by reference, not a copy, which is what lets the tests compare row
// addresses. An id without a row gives the first row, "Invalid", so a result from here does not
// prove that the id exists.
const can::detail::IdDetail& Row(std::uint16_t id)
{
   return can::GetIdDetail(I(id));
}

} // namespace

// Checks the search from both sides: ids without a row must fall back to the first row, and each
// row must be found under its own id.
TEST(IdTable, LookupByBisection)
{
   const auto& table = can::detail::GetIdDetails();
   // The count is exact, so adding or removing a row means changing it here and in the full row
   // list further down.
   ASSERT_EQ(table.GetCount(), 267u);
   EXPECT_STREQ(table.GetInvalidText(), "Invalid");
   EXPECT_STREQ(Row(315).name, "Indicated airspeed");
   EXPECT_STREQ(Row(0).name, "Invalid");
   // The absent ids cover different ends of a bisection: 1 and 323 fall in gaps between rows (0
   // and 32, 322 and 325), 2005 is one past the last row, 2004, and 2047 and 5000 lie further out.
   for (std::uint16_t missing : {1, 323, 5000, 2047, 2005})
      EXPECT_EQ(&Row(missing), table.GetFirst()) << missing;
   // Every row is found as itself: sorted, no duplicates.
   for (const auto& row : table.GetRows())
      EXPECT_EQ(&table.FindBisection(row.id), &row) << static_cast<int>(row.id);
   // An empty name is legal for a row that exists; it differs from a missing id, which would read
   // "Invalid".
   EXPECT_STREQ(Row(443).name, "");
   EXPECT_STREQ(Row(477).name, "User switch 8");
   EXPECT_STREQ(Row(2004).name, "APS page CRC");
}

// First come rules that hold for the rows in general, then a few rows are pinned to exact kinds
// and units.
TEST(IdTable, KindsAndUnitsAreConsistent)
{
   for (const auto& row : can::detail::GetIdDetails().GetRows()) {
      const int id = static_cast<int>(row.id);
      // A row has both units or neither. One alone would leave a value that can't be converted for
      // display.
      EXPECT_EQ(row.unit == unit::NoUnit, row.displayUnit == unit::NoUnit) << id;
      if (row.unit == unit::NoUnit)
         continue;
      // Has to be an ASSERT, since the next check dereferences what GetUnit returns for both keys.
      ASSERT_TRUE(unit::IsValidKey(row.unit) && unit::IsValidKey(row.displayUnit)) << id;
      // A value is shown in a unit of its own dimension.
      EXPECT_EQ(unit::GetUnit(row.unit)->dimension, unit::GetUnit(row.displayUnit)->dimension) << id;
   }
   EXPECT_EQ(Row(315).kind, can::ValueKind::Physical);
   EXPECT_EQ(Row(315).displayUnit, unit::key::kmh);
   EXPECT_EQ(Row(1069).unit, unit::key::rad);
   EXPECT_EQ(Row(1069).displayUnit, unit::key::deg);
   EXPECT_EQ(Row(1502).kind, can::ValueKind::Date);
   EXPECT_EQ(Row(556).kind, can::ValueKind::StatusWord);
   // A physical value need not have a unit: engine speed has this kind and NoUnit, so code must
   // not infer one from the other.
   EXPECT_EQ(Row(500).kind, can::ValueKind::Physical);
   EXPECT_EQ(Row(500).unit, unit::NoUnit);
}

TEST(IdTable, Labels)
{
   // The index in the value key counts from 0 and the label from 1, so index 3 reads "CHT(4)" and
   // index 31 reads "EGT(32)".
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1500), 3), Row(1500)), "CHT(4)");
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1501), 31), Row(1501)), "EGT(32)");
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(1500), 0), Row(1500)), "CHT(1)");
   // Index 0 gives no "(1)" here, while CHT with the same index 0 does. The suffix therefore
   // depends on the row, not on the index being zero.
   EXPECT_EQ(can::format::FormatLabel(can::MakeValueKey(I(315), 0), Row(315)), "Indicated airspeed");
}

TEST(IdTable, ValueTexts)
{
   using can::format::FormatF;
   using can::format::FormatUI32;
   // Goes from the unit on the bus to the unit shown: 50 m/s times 3.6 is 180 km/h, with no
   // decimals asked for.
   EXPECT_EQ(FormatF(50.0f, Row(315), 0, true), "180");
   // With the last argument false the text is empty even though the value itself could be
   // formatted; the integer formatter does the same below.
   EXPECT_EQ(FormatF(50.0f, Row(315), 0, false), "");
   EXPECT_EQ(FormatF(1.5707964f, Row(311), 1, true), "90.0"); // radians shown in degrees
   EXPECT_EQ(FormatF(2400.4f, Row(500), 0, true), "2400");    // no unit: as it came
   // Fractions of a second are cut off, not rounded: 3725.9 s is 1 h (3600), 2 min (120) and 5.9
   // s, shown as 05.
   EXPECT_EQ(FormatF(3725.9f, Row(1503), 0, true), "01:02:05");
   // The sign is taken off first and put in front of the whole text: 90 s is 1 min 30 s, giving
   // "-00:01:30" rather than a minus inside a field.
   EXPECT_EQ(FormatF(-90.0f, Row(1765), 0, true), "-00:01:30");
   // A time of day that is no number, or too large to count in whole seconds,
   // has no text.
   for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(), 3e9f, -3e9f})
      EXPECT_EQ(FormatF(v, Row(1503), 0, true), "---") << v;
   // "Inv" marks a value type that doesn't suit the row's kind: a float for a status word here and
   // for id 32 below. The reverse case, an integer for airspeed, follows further down.
   EXPECT_EQ(FormatF(1.0f, Row(556), 0, true), "Inv");
   EXPECT_EQ(FormatF(1.0f, Row(32), 0, true), "Inv");

   // 42 is 2a in hexadecimal, padded with zeros to eight digits after the prefix.
   EXPECT_EQ(FormatUI32(42, Row(556), true), "0x0000002a");
   EXPECT_EQ(FormatUI32(0, Row(556), true), "00000000"); // as printf "%#.8x": no prefix for 0
   EXPECT_EQ(FormatUI32(0xDEADBEEF, Row(556), true), "0xdeadbeef");
   EXPECT_EQ(FormatUI32(42, Row(315), true), "Inv");
   // The integer is a Julian day number; 2451545 is 1 January 2000. The year is cut to two digits,
   // and as day and month are both 1, this case does not tell which of them comes first.
   EXPECT_EQ(FormatUI32(2451545, Row(1502), true), "01.01.00");
   EXPECT_EQ(FormatUI32(42, Row(556), false), "");

   // Plain numbers as printf "%*g" with the precision as the width.
   char expected[64];
   // The values make %g, with its six significant digits, use both of its notations: 123456 stays
   // as it is, while 1234567 becomes 1.23457e+06 and 1e-5 becomes 1e-05.
   for (float v : {0.0f, 1.5f, -2.25f, 123456.0f, 1234567.0f, 1e-5f, 3.14159265f}) {
      // Width 0 means no padding. printf reads a negative width as left-justified, so with -10 the
      // value 1.5 is followed by seven blanks instead of preceded by them.
      for (int width : {0, 8, 12, -10}) {
         std::snprintf(expected, sizeof(expected), "%*g", width, static_cast<double>(v));
         EXPECT_EQ(FormatF(v, Row(1528), static_cast<std::int8_t>(width), true), expected) << v << " " << width;
      }
   }
}

// Covers sizes, a few names and icons, and the rules for ids across groups; the exact ids and
// their order are compared in a later test.
TEST(IdTable, Groups)
{
   // The flag decides only whether the flight group is included; with true it comes first, making
   // eight groups instead of seven.
   EXPECT_EQ(can::GetEditGroups(false).size(), 7u);
   // An ASSERT, as the next line reads element 0; the panel size below is asserted for the same
   // reason.
   ASSERT_EQ(can::GetEditGroups(true).size(), 8u);
   EXPECT_STREQ(can::GetEditGroups(true)[0]->name, "Flight");
   EXPECT_EQ(can::GetEditGroupFlight().count, 12u);
   EXPECT_EQ(can::GetMinibarGroupRPM().count, 2u);
   EXPECT_EQ(can::GetMinibarGroups().size(), 4u);
   const auto panel = can::GetPanelGroups();
   ASSERT_EQ(panel.size(), 5u);
   EXPECT_STREQ(panel[1]->name, "PRESS.");
   // Panel and minibar each have a group called "PRESS.", with different icons, 94 and 1, so a
   // group's name alone does not identify it.
   EXPECT_EQ(panel[1]->icon, 94u);
   EXPECT_EQ(can::GetMinibarGroups()[0]->icon, 1u);

   const auto ids = can::GetNonFlightIds();
   EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
   // is_sorted accepts equal neighbours, so duplicates need this check of their own: a set drops
   // them, and its size would then be smaller.
   EXPECT_EQ(std::set<can::Id>(ids.begin(), ids.end()).size(), ids.size());
   // 684 is in both the engine pressure and the fuel group, yet may appear only once after the
   // groups are merged. 315 is in the flight group alone and must be absent.
   EXPECT_EQ(std::count(ids.begin(), ids.end(), I(684)), 1);
   EXPECT_EQ(std::count(ids.begin(), ids.end(), I(315)), 0);
   // Every id of every group has a name in the table.
   for (bool flight : {false, true})
      for (const can::Group* g : can::GetEditGroups(flight))
         for (can::Id id : *g)
            EXPECT_TRUE(can::detail::GetIdDetails().Contains(id)) << g->name << " " << static_cast<int>(id);
}

// The ids are picked at the borders: 31 and 103 end the two blocks of hardware names, while 32, 99
// and 104 lie just outside them. 0 has a text of its own, distinct from that of an unknown unit.
TEST(IdTable, HardwareDataTypeAndVersionTexts)
{
   EXPECT_STREQ(can::GetHardwareName(0), "Invalid unit");
   EXPECT_STREQ(can::GetHardwareName(10), "Tarvo");
   EXPECT_STREQ(can::GetHardwareName(31), "JemoDelta");
   EXPECT_STREQ(can::GetHardwareName(32), "Unknown unit");
   EXPECT_STREQ(can::GetHardwareName(100), "Dofi");
   EXPECT_STREQ(can::GetHardwareName(103), "JemoTheta");
   EXPECT_STREQ(can::GetHardwareName(104), "Unknown unit");
   EXPECT_STREQ(can::GetHardwareName(99), "Unknown unit");

   EXPECT_STREQ(can::GetDataTypeText(can::oldservice::DataType::Float), "Float");
   EXPECT_STREQ(can::GetDataTypeText(can::oldservice::DataType::DoubleL), "DoubleL");
   // 32 is the first code past the last name, DoubleL at 31.
   EXPECT_STREQ(can::GetDataTypeText(static_cast<can::oldservice::DataType>(32)), "N/A");

   // The high four bits are the major and the low four bits the minor number, each printed in
   // decimal: 0x1A is 1 and 10, hence "1.10", which is not the same as 1.1.
   EXPECT_EQ(can::FormatVersion(0x1A), "1.10");
   EXPECT_EQ(can::FormatVersion(0x00), "0.0");
   EXPECT_EQ(can::FormatVersion(0xFF), "15.15");
}

// The speed families are told by name: the engines' 500 to 503 and the
// rotors' 700 and 701, each id the table's own.
TEST(IdTable, EngineAndRotorSpeedsByName)
{
   struct Case
   {
      std::uint16_t id;
      bool engine;
      bool rotor;
   };
   // Both ends of each family are tested together with the ids next to them. 499, 504, 699 and 702
   // have no row in the table, and must still be answered with false.
   for (const Case c : {Case{499, false, false}, Case{500, true, false}, Case{501, true, false}, Case{502, true, false},
                        Case{503, true, false}, Case{504, false, false}, Case{699, false, false},
                        Case{700, false, true}, Case{701, false, true}, Case{702, false, false}}) {
      EXPECT_EQ(can::IsEngineRPM(I(c.id)), c.engine) << c.id;
      EXPECT_EQ(can::IsRotorRPM(I(c.id)), c.rotor) << c.id;
   }
   // Ties the enumerators to their numbers: the name comes out right only if EngineRPM4 is 503,
   // RotorRPM2 is 701, MAP2 is 529 and EnginePower is 552.
   EXPECT_STREQ(can::GetIdDetail(can::Id::EngineRPM4).name, "Engine RPM 4");
   EXPECT_STREQ(can::GetIdDetail(can::Id::RotorRPM2).name, "Rotor RPM 2");
   EXPECT_STREQ(can::GetIdDetail(can::Id::MAP2).name, "MAP 2");
   EXPECT_STREQ(can::GetIdDetail(can::Id::EnginePower).name, "Engine power");
}

// The whole id table, row by row: names, kinds and units are what other
// units, the parameters and the flight log rely on.
TEST(IdTable, EveryRowWhole)
{
   struct Name
   {
      std::uint16_t id;
      const char* name;
   };
   // Names need not be unique (656 and 657 are both "Ignition timing"), but ids must be, because
   // they become the keys of a map below.
   static const Name kNames[] = {
      {0, "Invalid"},
      {32, "Pull sent by A"},
      {33, "Pull replies sent by B"},
      {34, "Push sent by A"},
      {35, "Push replies sent by B"},
      {36, "Broadcast sent out by A"},
      {37, "Broadcast received by B"},
      {38, "Execute sent by A"},
      {39, "Execute replies sent by B"},
      {96, "Navigation synchronization"},
      {127, "Bootload error"},
      {128, "Service request"},
      {129, "Service response"},
      {250, "Autopilot status report"},
      {251, "Servo status report"},
      {298, "Device warning status"},
      {299, "Device caution status"},
      {300, "Acc x"},
      {301, "Acc y"},
      {302, "Acc z"},
      {303, "Pitch rate"},
      {304, "Roll rate"},
      {305, "Yaw rate"},
      {311, "Pitch"},
      {312, "Roll"},
      {313, "Side slip"},
      {314, "Vertical speed"},
      {315, "Indicated airspeed"},
      {316, "True airspeed"},
      {317, "Calibrated airspeed"},
      {318, "Mach number"},
      {319, "Baro correction"},
      {320, "Baro corrected altitude"},
      {321, "Yaw track angle"},
      {322, "Pressure altitude"},
      {325, "Differential pressure"},
      {326, "Static pressure"},
      {327, "Heading rate"},
      {330, "Density altitude"},
      {333, "Wind speed"},
      {334, "Wind direction"},
      {335, "Outside air temperature"},
      {336, "Static Reference Pri"},
      {337, "Static Reference Sec"},
      {338, "Diff Pressure Reference"},
      {355, "AHRS abs G"},
      {356, "AHRS condition number"},
      {357, "AHRS error"},
      {358, "AHRS penalty factor"},
      {359, "INS vertical speed"},
      {400, "Elevator position"},
      {401, "Ailerons position"},
      {402, "Ailerons trim position"},
      {403, "Rudder position"},
      {404, "Collective position"},
      {405, "Elevator trim position"},
      {406, "Rudder trim position"},
      {409, "Ailerons trim speed"},
      {410, "Elevator trim speed"},
      {411, "Rudder trim speed"},
      {414, "Throttle position"},
      {415, "Throttle position 2"},
      {416, "Waste gate position"},
      {417, "Waste gate position 2"},
      {430, "Flaps position"},
      {433, "Airbrake position"},
      {435, "Left brake pedal pos"},
      {436, "Right brake pedal pos"},
      {443, ""},
      {444, "Propeller pitch position"},
      {445, "Propeller pitch position 2"},
      {455, "Fuel level low switch 1"},
      {456, "Fuel level low switch 2"},
      {470, "User switch 1"},
      {471, "User switch 2"},
      {472, "User switch 3"},
      {473, "User switch 4"},
      {474, "User switch 5"},
      {475, "User switch 6"},
      {476, "User switch 7"},
      {477, "User switch 8"},
      {490, "Flying time"},
      {491, "Flying status"},
      {500, "Engine RPM"},
      {501, "Engine RPM 2"},
      {502, "Engine RPM 3"},
      {503, "Engine RPM 4"},
      {508, "Engine torque"},
      {509, "Engine torque 2"},
      {524, "Fuel flow rate"},
      {525, "Fuel reverse flow"},
      {526, "Fuel flow rate 2"},
      {527, "Fuel reverse flow 2"},
      {528, "MAP"},
      {529, "MAP 2"},
      {532, "Oil pressure"},
      {533, "Oil pressure 2"},
      {534, "Oil pressure 3"},
      {535, "Oil pressure 4"},
      {536, "Oil temperature"},
      {537, "Oil temperature 2"},
      {548, "Coolant temperature"},
      {549, "Coolant temperature 2"},
      {552, "Engine power"},
      {553, "Engine power 2"},
      {554, "Engine power rate"},
      {555, "Engine power rate 2"},
      {556, "Engine status 1"},
      {557, "Engine status A1"},
      {558, "Engine sensor status 1"},
      {559, "Engine device status 1"},
      {560, "Engine status 2"},
      {561, "Engine status A2"},
      {562, "Engine sensor status 2"},
      {563, "Engine device status 2"},
      {564, "Engine ambient pressure"},
      {565, "Engine ambient pressure 2"},
      {568, "Engine knock 1"},
      {569, "Engine knock 2"},
      {570, "Engine knock 3"},
      {571, "Engine knock 4"},
      {572, "Engine serial number"},
      {573, "Engine serial number 2"},
      {621, "Engine status B1"},
      {622, "Engine status B2"},
      {623, "Engine status C1"},
      {624, "Engine status C2"},
      {654, "Engine ambient temperature"},
      {655, "Fuel line temperature"},
      {656, "Ignition timing"},
      {657, "Ignition timing"},
      {668, "Fuel level 1"},
      {669, "Fuel level 2"},
      {670, "Fuel level 3"},
      {671, "Fuel level 4"},
      {684, "Fuel pressure"},
      {685, "Fuel pressure 2"},
      {688, "Boost pressure"},
      {689, "Boost pressure 2"},
      {692, "Lambda 1"},
      {693, "Lambda 2"},
      {694, "Lambda 3"},
      {695, "Lambda 4"},
      {700, "Rotor RPM"},
      {701, "Rotor RPM 2"},
      {712, "Gearbox oil pressure"},
      {713, "Gearbox oil pressure 2"},
      {720, "Gearbox oil temperature 1"},
      {721, "Gearbox oil temperature 2"},
      {722, "Gearbox oil temperature 3"},
      {723, "Gearbox oil temperature 4"},
      {724, "Gearbox oil temperature 5"},
      {725, "Gearbox oil temperature 6"},
      {726, "Gearbox oil temperature 7"},
      {727, "Gearbox oil temperature 8"},
      {728, "Metal debris 1"},
      {729, "Metal debris 2"},
      {730, "Metal debris 3"},
      {731, "Metal debris 4"},
      {750, "User temperature 1"},
      {751, "User temperature 2"},
      {752, "User temperature 3"},
      {753, "User temperature 4"},
      {760, "User pressure 1"},
      {761, "User pressure 2"},
      {762, "User pressure 3"},
      {763, "User pressure 4"},
      {800, "Hydraulic pressure 1"},
      {801, "Hydraulic pressure 2"},
      {920, "Voltage"},
      {921, "Voltage 2"},
      {922, "Voltage 3"},
      {923, "Voltage 4"},
      {930, "Current"},
      {931, "Current 2"},
      {932, "Current 3"},
      {933, "Current 4"},
      {940, "Cell voltage"},
      {944, "Cell temperature"},
      {948, "Controller temperature"},
      {952, "Battery SOC"},
      {1036, "GNSS latitude"},
      {1037, "GNSS longitude"},
      {1038, "GNSS altitude MSL"},
      {1039, "GNSS ground speed"},
      {1040, "GNSS true track"},
      {1048, "GNSS status"},
      {1049, "INS latitude"},
      {1050, "INS longitude"},
      {1069, "Magnetic heading"},
      {1070, "True heading"},
      {1071, "Altitude above ground level"},
      {1072, "Radar altitude above terrain"},
      {1108, "AP desired pitch angle"},
      {1109, "AP desired roll angle"},
      {1120, "AP desired track angle"},
      {1121, "Magnetic declination"},
      {1124, "AP internal vertical speed"},
      {1125, "Selected course"},
      {1200, "Cabin temperature"},
      {1201, "Cabin pressure"},
      {1202, "Cabin altitude"},
      {1500, "CHT"},
      {1501, "EGT"},
      {1502, "UTC Date"},
      {1503, "UTC Time"},
      {1504, "Mag field x"},
      {1505, "Mag field y"},
      {1506, "Mag field z"},
      {1510, "Engine total time"},
      {1511, "Engine total time 2"},
      {1513, "Gyro bias roll rate"},
      {1514, "Gyro bias pitch rate"},
      {1515, "Gyro bias yaw rate"},
      {1516, "Carburetor temperature"},
      {1517, "User pitch correction"},
      {1519, "CO level"},
      {1521, "Airbox temperature"},
      {1522, "Flight time OBSOLETE"},
      {1523, "Flight total time"},
      {1527, "On power total time"},
      {1528, "Brightness"},
      {1539, "Carburetor temperature 2"},
      {1540, "Servo aileron status"},
      {1541, "Servo elevator status"},
      {1542, "Servo rudder status"},
      {1543, "Servo throttle status"},
      {1544, "Servo aileron status 2"},
      {1545, "Servo elevator status 2"},
      {1546, "Servo rudder status 2"},
      {1547, "Servo throttle status 2"},
      {1560, "Min acc z"},
      {1561, "Max acc z"},
      {1563, "ECU temperature"},
      {1564, "Engine run time"},
      {1565, "Servo control loop ref"},
      {1566, "ECU temperature 2"},
      {1567, "ECU current"},
      {1568, "ECU current 2"},
      {1569, "ECU error"},
      {1570, "ECU error 2"},
      {1571, "ECU firmware"},
      {1572, "ECU firmware 2"},
      {1750, "Glider vario"},
      {1751, "Glider vario average"},
      {1760, "Range"},
      {1761, "Endurance"},
      {1762, "Average fuel flow"},
      {1763, "Total fuel"},
      {1764, "Fuel used"},
      {1765, "Day seconds LT"},
      {1766, "Above ground level"},
      {1767, "Propeller pitch"},
      {1800, "Traffic device status"},
      {1801, "Traffic item static"},
      {1802, "Traffic item dynamic"},
      {1803, "Flarm AU packed"},
      {1810, "Magnetic field raw"},
      {1811, "Magnetic field calibrated"},
      {1820, "Tavi raw report"},
      {1895, "Fiko event"},
      {1900, "Console print"},
      {2000, "APS request"},
      {2001, "APS response"},
      {2002, "Broadcast head"},
      {2003, "Broadcast data"},
      {2004, "APS page CRC"},
   };
   // Both ends belong to the span: {32, 39} stands for eight ids, and a single id is written
   // twice, as in {96, 96}.
   struct Span
   {
      std::uint16_t first;
      std::uint16_t last;
   };
   // The kind is the number behind can::ValueKind, for example 3 for StatusWord, 5 for Date and 7
   // for Physical, as the rows pinned earlier show. A unit of -1 stands for unit::NoUnit.
   struct Kind
   {
      int kind;
      int unit;
      int displayUnit;
      std::vector<Span> ids;
   };
   // Kind, unit on the bus -> unit shown, and the ids they hold for.
   const Kind kinds[] = {
      {1, -1, -1, {{32, 39}, {96, 96}, {127, 127}, {128, 128}, {129, 129}, {1900, 1900}, {2000, 2004}}}, // none
      {2, 114, 114, {{0, 0},       {356, 358},   {400, 406},   {409, 411},   {414, 417},  {430, 430},
                     {433, 433},   {435, 435},   {436, 436},   {444, 444},   {445, 445},  {455, 455},
                     {456, 456},   {470, 477},   {554, 554},   {555, 555},   {568, 571},  {728, 731},
                     {1504, 1506}, {1528, 1528}, {1565, 1565}, {1571, 1571}, {1572, 1572}}}, // 114 (plain ratio) -> 114
      {3,
       -1,
       -1,
       {{298, 298},
        {299, 299},
        {491, 491},
        {556, 563},
        {572, 572},
        {573, 573},
        {621, 624},
        {1048, 1048},
        {1522, 1522},
        {1540, 1547},
        {1569, 1569},
        {1570, 1570}}}, // none
      {4,
       -1,
       -1,
       {{250, 250}, {251, 251}, {1800, 1803}, {1810, 1810}, {1811, 1811}, {1820, 1820}, {1895, 1895}}}, // none
      {5, -1, -1, {{1502, 1502}}},                                                                      // none
      {6, 105, 105, {{1503, 1503}, {1765, 1765}}},                                           // 105 (s) -> 105
      {7, -1, -1, {{443, 443}, {500, 503}, {692, 695}, {700, 700}, {701, 701}, {952, 952}}}, // none
      {7,
       0,
       0,
       {{320, 320},
        {322, 322},
        {330, 330},
        {1038, 1038},
        {1071, 1071},
        {1072, 1072},
        {1202, 1202},
        {1760, 1760},
        {1766, 1766}}},                                                            // 0 (m) -> 0
      {7, 15, 15, {{668, 671}, {1763, 1763}, {1764, 1764}}},                       // 15 (litre) -> 15
      {7, 33, 33, {{508, 508}, {509, 509}}},                                       // 33 (Nm) -> 33
      {7, 44, 44, {{319, 319}, {325, 325}, {326, 326}, {336, 338}, {1201, 1201}}}, // 44 (hPa) -> 44
      {7,
       48,
       48,
       {{528, 528},
        {529, 529},
        {532, 535},
        {564, 564},
        {565, 565},
        {684, 684},
        {685, 685},
        {688, 688},
        {689, 689},
        {712, 712},
        {713, 713},
        {760, 763},
        {800, 800},
        {801, 801}}}, // 48 (bar) -> 48
      {7,
       50,
       50,
       {{335, 335},
        {536, 536},
        {537, 537},
        {548, 548},
        {549, 549},
        {654, 654},
        {655, 655},
        {720, 727},
        {750, 753},
        {944, 944},
        {948, 948},
        {1200, 1200},
        {1500, 1500},
        {1501, 1501},
        {1516, 1516},
        {1521, 1521},
        {1539, 1539},
        {1563, 1563},
        {1566, 1566}}}, // 50 (degrees Celsius) -> 50
      {7,
       70,
       71,
       {{311, 313},
        {321, 321},
        {334, 334},
        {656, 656},
        {657, 657},
        {1036, 1036},
        {1037, 1037},
        {1040, 1040},
        {1049, 1049},
        {1050, 1050},
        {1069, 1069},
        {1070, 1070},
        {1108, 1108},
        {1109, 1109},
        {1120, 1120},
        {1121, 1121},
        {1125, 1125},
        {1517, 1517},
        {1767, 1767}}}, // 70 (rad) -> 71 (degrees)
      {7,
       81,
       81,
       {{314, 314}, {333, 333}, {359, 359}, {1039, 1039}, {1124, 1124}, {1750, 1750}, {1751, 1751}}}, // 81 (m/s) -> 81
      {7, 81, 82, {{315, 318}}},                               // 81 (m/s) -> 82 (km/h)
      {7, 91, 91, {{524, 527}, {1762, 1762}}},                 // 91 (litres per hour) -> 91
      {7, 98, 98, {{920, 923}, {940, 940}}},                   // 98 (V) -> 98
      {7, 101, 101, {{930, 933}, {1567, 1567}, {1568, 1568}}}, // 101 (A) -> 101
      {7, 103, 104, {{303, 305}, {327, 327}, {1513, 1515}}},   // 103 (rad/s) -> 104 (degrees per second)
      {7, 105, 105, {{490, 490}, {1564, 1564}, {1761, 1761}}}, // 105 (s) -> 105
      {7, 107, 107, {{1510, 1510}, {1511, 1511}, {1523, 1523}, {1527, 1527}}}, // 107 (hours) -> 107
      {7, 109, 109, {{300, 302}}},                                             // 109 (m/s²) -> 109
      {7, 110, 110, {{355, 355}, {1560, 1560}, {1561, 1561}}},                 // 110 (g) -> 110
      {7, 111, 111, {{1519, 1519}}},                                           // 111 (parts per million) -> 111
      {7, 119, 119, {{552, 552}, {553, 553}}},                                 // 119 (kW) -> 119
   };

   struct Expected
   {
      std::string name;
      int kind = 0;
      int unit = 0;
      int displayUnit = 0;
      // Counts how many spans have claimed this id. It must end at 1: 0 means the kind list forgot
      // the id, and 2 means two spans overlap and the later one has overwritten the earlier.
      int kindRows = 0;
   };
   // The map keeps its keys in ascending order, whatever order the lists are written in, so it can
   // be walked in step with the sorted table.
   std::map<int, Expected> expected;
   for (const Name& n : kNames)
      expected[n.id].name = n.name;
   // An id listed twice among the names would merge into one entry and make the count fall short
   // here.
   ASSERT_EQ(expected.size(), 267u);
   for (const Kind& k : kinds)
      for (const Span& s : k.ids)
         for (int id = s.first; id <= s.last; ++id) {
            // Must come before the access by operator[], which would silently insert an empty
            // entry for an id that has no name.
            ASSERT_TRUE(expected.count(id)) << id;
            Expected& e = expected[id];
            e.kind = k.kind;
            e.unit = k.unit;
            e.displayUnit = k.displayUnit;
            ++e.kindRows;
         }

   const auto& table = can::detail::GetIdDetails();
   // With equal counts, the iterator that runs alongside the rows can't be dereferenced past the
   // end of the map.
   ASSERT_EQ(table.GetCount(), expected.size());
   auto want = expected.begin();
   for (const auto& row : table.GetRows()) {
      const int id = static_cast<int>(row.id);
      // Stops at the first id out of step; from there on, each row would be compared with the
      // wrong entry and bury the real cause in follow-up failures.
      ASSERT_EQ(id, want->first);
      EXPECT_EQ(want->second.kindRows, 1) << id;
      // Compares the characters, because one side is a std::string. Where both sides are char
      // pointers, EXPECT_EQ would compare addresses, so those checks use EXPECT_STREQ.
      EXPECT_EQ(row.name, want->second.name) << id;
      EXPECT_EQ(static_cast<int>(row.kind), want->second.kind) << id;
      EXPECT_EQ(row.unit, want->second.unit) << id;
      EXPECT_EQ(row.displayUnit, want->second.displayUnit) << id;
      ++want;
   }
}

// The id groups whole: names, icons and ids in their order.
TEST(IdTable, GroupsWhole)
{
   struct Want
   {
      const char* name;
      std::uint32_t icon;
      std::vector<int> ids;
   };
   // The RPM group has an accessor of its own and is not among the four minibar groups that
   // follow.
   const Want rpm{"RPM", 1, {500, 700}};
   const Want minibar[] = {
      {"PRESS.", 1, {532, 684, 528}},
      {"TEMP.", 1, {536, 1500, 1501, 548, 549, 1521, 1516, 654, 655}},
      {"ELE.", 1, {920, 921, 922, 923, 930, 931, 940}},
      {"GEAR.", 1, {712, 720}},
   };
   // The last three panel groups are copies of the minibar entries, so a change to TEMP., ELE. or
   // GEAR. counts for both. PRESS. is spelled out since the panel version leaves out 528.
   const Want panel[] = {
      {"Power", 145, {500, 528, 700}}, {"PRESS.", 94, {532, 684}}, minibar[1], minibar[2], minibar[3],
   };
   // Flight has to stay first: it is compared alone as element 0, and the list without flight is
   // taken as everything after it.
   const Want edit[] = {
      {"Flight", 161, {315, 320, 314, 312, 311, 327, 313, 302, 490, 1523, 1761, 1760}},
      {"Engine power", 162, {500, 528, 414}},
      {"Engine pressure", 165, {532, 533, 534, 535, 684, 685, 528, 688}},
      {"Engine temperature", 164, {536, 548, 549, 1500, 1501, 1521, 654, 1516, 655}},
      {"Engine other", 163, {1510, 1564, 508, 692, 1519, 1563, 760, 761, 762, 763, 750, 751, 752, 753}},
      {"Fuel", 128, {668, 669, 524, 684, 685, 655}},
      {"Electric", 166, {920, 921, 922, 923, 930, 931, 940, 952, 948, 944}},
      {"Rotorcraft", 147, {700, 701, 404, 712, 713, 720, 721, 722, 723, 728, 729,
                           730, 731, 470, 471, 472, 473, 474, 475, 476, 477}},
   };
   // Copies the ids to plain integers and compares them as vectors, so a changed order fails just
   // like a missing id.
   const auto same = [](const can::Group& g, const Want& w) {
      std::vector<int> ids;
      for (can::Id id : g)
         ids.push_back(static_cast<int>(id));
      EXPECT_STREQ(g.name, w.name);
      EXPECT_EQ(g.icon, w.icon) << w.name;
      EXPECT_EQ(ids, w.ids) << w.name;
   };
   same(can::GetMinibarGroupRPM(), rpm);
   same(can::GetEditGroupFlight(), edit[0]);
   const auto check = [&](const std::vector<const can::Group*>& groups, const Want* first, std::size_t count) {
      // Protects the indexing below. A failed ASSERT leaves only this lambda, so the lists checked
      // after it are still compared.
      ASSERT_EQ(groups.size(), count);
      for (std::size_t i = 0; i < count; ++i)
         same(*groups[i], first[i]);
   };
   check(can::GetMinibarGroups(), minibar, std::size(minibar));
   check(can::GetPanelGroups(), panel, std::size(panel));
   check(can::GetEditGroups(true), edit, std::size(edit));
   // Skips the flight entry at the front, leaving seven of the eight groups in the same order.
   check(can::GetEditGroups(false), edit + 1, std::size(edit) - 1);
}

// Unit firmware is looked up by the hardware name, so every name counts.
TEST(IdTable, HardwareNamesWhole)
{
   static const char* const kFirst[] = {
      "Invalid unit", "Teso",    "Rilo",  "Pemo",    "Vuna",  "Vuna Sec",  "Tavi",     "Dravo",
      "Sefi",         "Bimo",    "Tarvo", "Fiko",    "Jorv",  "Malvo",     "Plux",     "Ruze",
      "Xomi",         "Nq5521d", "Tolva", "RamBoot", "Zofa",  "Gavo",      "Wase",     "Ulvo",
      "Wimel",        "Nubo",    "Cusko", "Yalo",    "Brino", "JemoAlpha", "JemoBeta", "JemoDelta",
   };
   static const char* const kSecond[] = {"Dofi", "Calibrate", "JemoLambda", "JemoTheta"};
   // The loop below reads this array for ids under 32, so a name dropped from the list fails to
   // compile instead of being read past the end.
   static_assert(std::size(kFirst) == 32);
   // Runs beyond 255 on purpose: an id cut down to one byte would turn 256 into 0 and give
   // "Invalid unit" instead of "Unknown unit".
   for (unsigned id = 0; id < 300; ++id) {
      const char* want = "Unknown unit";
      // The second block starts at 100, so id 103 reads entry 3, "JemoTheta"; the ids between the
      // blocks keep the default text.
      if (id < 32)
         want = kFirst[id];
      else if (id >= 100 && id < 104)
         want = kSecond[id - 100];
      EXPECT_STREQ(can::GetHardwareName(id), want) << id;
   }
}

// The data type names of data byte 1, codes 0 to 31.
TEST(IdTable, DataTypeNamesWhole)
{
   // The position in the list is the code, so a name inserted in the middle shifts all that
   // follow. For example MemId is 21, Chksum 22 and DoubleL 31.
   static const char* const kNames[] = {
      "No Data", "Error",  "Float",   "Long",    "ULong", "BLong",  "Short",  "UShort", "BShort",  "Char",    "UChar",
      "BChar",   "Short2", "UShort2", "BShort2", "Char4", "UChar4", "BChar4", "Char2",  "UChar2",  "BChar2",  "MemId",
      "Chksum",  "AChar",  "AChar2",  "AChar4",  "Char3", "UChar3", "BChar3", "AChar3", "DoubleH", "DoubleL",
   };
   // Goes through each value a byte can hold. The counter is wider than a byte, since an 8-bit one
   // would wrap from 255 to 0 and never end the loop.
   for (unsigned code = 0; code < 256; ++code)
      EXPECT_STREQ(can::GetDataTypeText(static_cast<can::oldservice::DataType>(code)), code < 32 ? kNames[code] : "N/A")
         << code;
}
