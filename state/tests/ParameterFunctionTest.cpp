/*
 * Checks the static tables behind parameter functions and unit groups, and the texts built from
 * them. Lookups start from a function, which gives its system unit, limits, flags, time constant
 * and unit group; the group in turn gives the units a value may be shown in. Smaller tests cover
 * single rules such as rounding, time formats, marker values and attributes per CAN id. The two
 * closing tests compare the tables row by row with plain numbers, so a changed entry or a
 * renumbered enum fails there. The tests share no state and can run in any order.
 */
#include "state/parameter/ParameterFunction.h"

#include "foundation/time/JulianDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace parameterfunctiontest {

using namespace parameter;
namespace fu = parameter::function_util;
namespace ugu = parameter::unit_group_util;

namespace {

// Single precision is enough for limits read back as float; the whole-table test uses the double
// below and narrows only after multiplying or dividing.
constexpr float Pi = 3.14159265f;
constexpr double PiD = 3.14159265358979323846;

} // namespace

TEST(ParameterFunction, TableRows)
{
   EXPECT_EQ(fu::GetSystemUnit(Function::Speed), unit::key::mps);
   EXPECT_EQ(fu::GetUnitGroup(Function::Speed), UnitGroup::Speed);
   EXPECT_FLOAT_EQ(fu::GetTimeConstant(Function::VerticalSpeed), 4.0f);
   EXPECT_FLOAT_EQ(fu::GetLimits(Function::Azimuth).maximum, 2 * Pi);
   EXPECT_FLOAT_EQ(fu::GetLimits(Function::SideSlip).minimum, -Pi / 4);
   EXPECT_TRUE(fu::IsBandEditable(Function::Speed));
   // Speed carries flags 3 in the whole table and the pressure functions 7. The two differ in the
   // bit worth 4, so that bit decides between these two alarm answers.
   EXPECT_FALSE(fu::IsAlarmEditable(Function::Speed));
   EXPECT_TRUE(fu::IsAlarmEditable(Function::OilPressure));
   EXPECT_FALSE(fu::IsTimeConstantEditable(Function::Date));
   // An out-of-range function falls back to row 0 instead of reading past the table, so a caller
   // gets a usable row for any number.
   EXPECT_EQ(GetData(static_cast<Function>(200)).function, 0); // outside the table: none
   // The stored limits are -20 to 200 in Celsius. Converted they become -20 * 1.8 + 32 = -4 and
   // 200 * 1.8 + 32 = 392, offset included.
   const common::Range<float> userLimits = fu::GetLimitsUser(Function::OilTemperature, unit::key::F);
   EXPECT_NEAR(userLimits.minimum, -4.0f, 1e-3f);
   EXPECT_NEAR(userLimits.maximum, 392.0f, 1e-3f);
}

// Every unit the pilot may choose for a function is one its value converts to.
TEST(ParameterFunction, UnitGroupsFitTheSystemUnits)
{
   for (int i = 0; i < FunctionCount; ++i) {
      const auto f = static_cast<Function>(i);
      // A row's position must equal the function number it carries, because the enum value selects
      // the row. Inserting a row in the middle would shift every function after it.
      EXPECT_EQ(GetData(f).function, i);
      const unit::Key system = fu::GetSystemUnit(f);
      for (unit::Key k : fu::GetUnits(f)) {
         // Only this pair is let through: percent offered for a function kept in RPM. Percent
         // offered for any other system unit must still match its dimension.
         if (k == unit::key::percent && (system == unit::key::RPM))
            continue; // the percent scale of RPM comes from attributes
         EXPECT_EQ(unit::GetUnit(k)->dimension, unit::GetUnit(system)->dimension) << i << " " << k;
      }
   }
   for (UnitGroup g : ugu::GetGroups()) {
      const auto keys = ugu::GetUnits(g);
      // The default has to be one of the units on offer, but not the first one: Altitude lists 0
      // and 5 and defaults to 5. None has no units and would fail here, so the group list must
      // leave it out.
      EXPECT_NE(std::find(keys.begin(), keys.end(), ugu::GetDetaultKey(g)), keys.end()) << ugu::GetUnitName(g);
   }
   EXPECT_EQ(ugu::GetGroups().size(), 18u);
   EXPECT_EQ(ugu::GetUnits(UnitGroup::WindSpeed), (std::vector<unit::Key>{81, 82, 84, 85}));
   // The vector comparison checks order too. Manifold is deliberately not in ascending key order,
   // so sorting the keys would break it.
   EXPECT_EQ(ugu::GetUnits(UnitGroup::Manifold), (std::vector<unit::Key>{48, 47, 49}));
   EXPECT_TRUE(ugu::GetUnits(UnitGroup::None).empty());
   EXPECT_EQ(ugu::GetDetaultKey(UnitGroup::Altitude), unit::key::feet);
   EXPECT_EQ(ugu::GetDetaultKey(UnitGroup::None), unit::NoUnit);
   EXPECT_EQ(ugu::GetUnitGroup("Speed"), UnitGroup::Speed);
   // Names are matched with their case, and an unknown name gives None rather than a near match.
   EXPECT_EQ(ugu::GetUnitGroup("speed"), UnitGroup::None);
   EXPECT_STREQ(ugu::GetUnitName(UnitGroup::RotorRPMText), "Rotor RPM text");
}

TEST(ParameterFunction, DecimalsStepsAndRounding)
{
   // The step depends on function and unit together: RPM moves by tens but its percent scale by
   // ones, and bar moves by 0.1 for oil pressure but by 0.01 for fuel pressure.
   EXPECT_FLOAT_EQ(fu::GetStep(Function::EngineRPM, unit::key::RPM), 10.0f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::EngineRPM, unit::key::percent), 1.0f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::OilPressure, unit::key::bar), 0.1f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::FuelPressure, unit::key::bar), 0.01f);
   // A negative count rounds to the left of the decimal point: -1 means whole tens.
   EXPECT_EQ(fu::GetDecimals(Function::Altitude, unit::key::m), -1);
   EXPECT_EQ(fu::GetDecimals(Function::VerticalSpeed, unit::key::ftmin), -1);
   EXPECT_EQ(fu::GetDecimals(Function::BaroPressure, unit::key::inHg), 2);
   EXPECT_EQ(fu::GetDecimals(Function::Generic, unit::key::percent), 0);
   EXPECT_EQ(fu::GetDecimals(Function::Lambda, unit::key::AFR), 1);
   EXPECT_EQ(fu::GetDecimals(Function::CHT, unit::key::C), 0);

   EXPECT_FLOAT_EQ(fu::Round(2.5f, 0), 3.0f);
   // Halves go up, not away from zero, as with floor(x + 0.5): -2.5 becomes -2, where std::round
   // would give -3.
   EXPECT_FLOAT_EQ(fu::Round(-2.5f, 0), -2.0f);
   // With -1 decimals the value is scaled down first: 123.4 rounds to 123, which is scaled back to
   // 1230.
   EXPECT_FLOAT_EQ(fu::Round(1234.0f, -1), 1230.0f);
   EXPECT_FLOAT_EQ(fu::Round(1.25f, 1), 1.3f);
   EXPECT_FLOAT_EQ(fu::Round(0.123f, 2), 0.12f);
}

TEST(ParameterFunction, ValueTexts)
{
   // An angle in radians is still written in degrees, so both this and the next line read 180.
   EXPECT_EQ(Format(3.14159f, Function::Azimuth, unit::key::rad), "180");
   EXPECT_EQ(Format(180.0f, Function::Azimuth, unit::key::deg), "180");
   // The number of decimals also depends on the size of the value: fuel pressure in bar shows two
   // below 1 and one at 1.5.
   EXPECT_EQ(Format(0.85f, Function::FuelPressure, unit::key::bar), "0.85");
   EXPECT_EQ(Format(1.5f, Function::FuelPressure, unit::key::bar), "1.5");
   EXPECT_EQ(Format(12.0f, Function::FuelPressure, unit::key::psi), "12");
   // Voltage keeps three significant digits, so the decimals shrink as the value grows: 9.80,
   // 12.3, 230.
   EXPECT_EQ(Format(12.3f, Function::Voltage, unit::key::V), "12.3");
   EXPECT_EQ(Format(9.8f, Function::Voltage, unit::key::V), "9.80");
   EXPECT_EQ(Format(230.0f, Function::Voltage, unit::key::V), "230");
   EXPECT_EQ(Format(1234.0f, Function::Altitude, unit::key::feet), "1230");
   // EngineRPM is rounded to tens with halves going up: 234.5 becomes 235, hence 2350.
   EXPECT_EQ(Format(2345.0f, Function::EngineRPM, unit::key::RPM), "2350");
   EXPECT_EQ(Format(29.92f, Function::BaroPressure, unit::key::inHg), "29.92");
   // 3725 s is 1 h, 2 min and 5 s. The function alone picks the layout: flight time shows seconds,
   // time of day drops them, and endurance drops the leading zero as well.
   EXPECT_EQ(Format(3725.0f, Function::FlightTime, unit::key::s), "01:02:05");
   EXPECT_EQ(Format(3725.0f, Function::TimeOfDay, unit::key::s), "01:02");
   EXPECT_EQ(Format(3725.0f, Function::Endurance, unit::key::s), "1:02");
   EXPECT_EQ(Format(1.5f, Function::TotalTime, unit::key::h), "1.50");
   // A date travels as an integer Julian day in the bits of the float, so it must be bit-cast and
   // not converted. Day 2451545 is 1 January 2000.
   EXPECT_EQ(Format(std::bit_cast<float>(std::int32_t{2451545}), Function::Date, unit::key::ratio), "01.01.00");
   EXPECT_EQ(Format(0.5f, Function::ThrottlePosition, unit::key::ratio), "0.50");
   EXPECT_EQ(Format(50.0f, Function::ThrottlePosition, unit::key::percent), "50");

   // With two units the value is converted from the first to the second before rounding, and the
   // last argument appends the unit text after a space.
   EXPECT_EQ(Format(100.0f, Function::OilTemperature, unit::key::C, unit::key::F, true), "212 " + std::string("F"));
   EXPECT_EQ(Format(50.0f, Function::Speed, unit::key::mps, unit::key::kmh, false), "180");
   EXPECT_EQ(FormatTime(1.5f, unit::key::h, common::ShowSeconds::Yes, common::ShowLeadZero::No), "1:30:00");
}

TEST(ParameterFunction, MarkersAreNeverConvertedOrShownAsNumbers)
{
   EXPECT_STREQ(GetSpecialText(-9999.0f), "NC");
   EXPECT_STREQ(GetSpecialText(-9997.0f), "Lo");
   EXPECT_STREQ(GetSpecialText(9.99e20f), "Hi");
   // Markers are matched exactly, not as a range: -9998 lies between two of them and has no text.
   EXPECT_STREQ(GetSpecialText(-9998.0f), "");
   EXPECT_STREQ(GetSpecialText(0.0f), "");
   // -9999 C in F would read -17966.
   EXPECT_EQ(Format(-9999.0f, Function::OilTemperature, unit::key::C, unit::key::F, true), "NC");
   // The unit text was requested here, yet none follows the marker.
   EXPECT_EQ(Format(9.99e20f, Function::OilTemperature, unit::key::C, unit::key::F, true), "Hi");
   EXPECT_EQ(Format(-9997.0f, Function::OilPressure, unit::key::bar), "Lo");
}

TEST(ParameterFunction, Attributes)
{
   using A = Attribute;
   // The order is part of the result and is not the numeric one: Vref (53) comes before Vy (50).
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(315)), (std::vector<A>{A::WhiteLow, A::WhiteHigh, A::Vref, A::Vy, A::Vx,
                                                                       A::Va, A::Vsw, A::Vfe1, A::Vfe2, A::Vle}));
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(701)),
             (std::vector<A>{A::RPMAt0, A::RPMAt100, A::PrerotRedYellow, A::PrerotYellowGreen}));
   // Attributes belong to single CAN ids, not to ranges: 503 has the two RPM scale points and its
   // neighbour 504 has nothing.
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(503)), (std::vector<A>{A::RPMAt0, A::RPMAt100}));
   EXPECT_TRUE(GetAttributes(static_cast<can::Id>(504)).empty());
   EXPECT_STREQ(GetAttributeName(A::PrerotYellowGreen), "Prerot. yellow/green");
   EXPECT_STREQ(GetAttributeName(A::Vle), "Vle");
   // 7 falls in the gap between the values 5 and 50; a number without an attribute gives an empty
   // text, not a null pointer.
   EXPECT_STREQ(GetAttributeName(static_cast<A>(7)), "");
   // Every attribute, its value and its name, in the editor's order.
   const std::pair<int, const char*> names[] = {
      {0, "White low"}, {1, "White high"}, {2, "RPM at 0%"}, {3, "RPM at 100%"}, {4, "Prerot. red/yellow"},
      {5, "Prerot. yellow/green"}, {50, "Vy"}, {51, "Vx"}, {52, "Va"}, {53, "Vref"}, {54, "Vsw"}, {55, "Vfe1"},
      {56, "Vfe2"}, {57, "Vle"}};
   // Must stop the test on a mismatch, since the loop below indexes both arrays with one counter.
   ASSERT_EQ(std::size(Text::s_attrs), std::size(names));
   for (std::size_t i = 0; i < std::size(names); ++i) {
      EXPECT_EQ(static_cast<int>(Text::s_attrs[i].attribute), names[i].first);
      EXPECT_STREQ(Text::s_attrs[i].name, names[i].second);
   }
}

// The function table whole: system unit, unit group, flags, time constant and
// limits of every function, as stored settings and editors rely on them.
TEST(ParameterFunction, FunctionTableWhole)
{
   // Plain integers stand in for the enums and unit keys, so that renumbering one of them shows up
   // as a failure instead of changing both sides together.
   struct Row
   {
      int function;
      int systemUnit;
      int unitGroup;
      int flags;
      // Kept as double and narrowed at the comparison, so 0.2 or 2.0 * PiD is rounded to float
      // once.
      double timeConstant;
      double low;
      double high;
   };
   const Row rows[] = {
      {0, -1, 18, 0, 0.01, 0.0, 0.0},
      {1, 0, 2, 1, 0.2, -500.0, 12000.0},
      {2, 81, 3, 1, 4.0, -45.0, 45.0},
      {3, 81, 1, 3, 0.2, 0.0, 108.0},
      {4, 44, 4, 0, 0.2, 500.0, 1100.0},
      {5, 70, 18, 1, 0.01, -PiD, PiD},
      {6, 103, 18, 1, 0.7, -7.0, 7.0},
      {7, 70, 18, 1, 0.5, 0.0, 2.0 * PiD},
      {8, 109, 18, 1, 0.3, -100.0, 100.0},
      {9, 70, 18, 1, 0.6, -PiD / 4.0, PiD / 4.0},
      {10, 111, 18, 7, 5.0, 0.0, 80.0},
      {11, 0, 0, 1, 0.2, 0.0, 5000000.0},
      {12, 96, 11, 7, 0.4, 0.0, 80000.0},
      {13, 96, 12, 7, 0.5, 0.0, 1000.0},
      {14, 48, 14, 7, 0.2, 0.0, 4.0},
      {15, 48, 7, 7, 2.0, 0.0, 10.0},
      {16, 48, 7, 7, 1.5, 0.0, 7.0},
      {17, 48, 7, 7, 1.5, 0.0, 10.0},
      {18, 48, 7, 7, 3.0, 0.0, 250.0},
      {19, 50, 6, 7, 2.0, -20.0, 200.0},
      {20, 50, 6, 7, 2.0, -20.0, 150.0},
      {21, 50, 6, 7, 2.0, -30.0, 90.0},
      {22, 50, 6, 7, 2.0, -20.0, 200.0},
      {23, 50, 6, 7, 2.0, -30.0, 50.0},
      {24, 50, 6, 1, 2.0, -30.0, 60.0},
      {25, 50, 6, 7, 2.0, -20.0, 1100.0},
      {26, 50, 6, 7, 2.0, -20.0, 300.0},
      {27, 50, 6, 7, 2.0, -20.0, 100.0},
      {28, 50, 6, 7, 2.0, -20.0, 100.0},
      {29, 50, 6, 7, 2.0, -20.0, 150.0},
      {30, 105, 18, 0, 0.0, 0.0, 86400.0},
      {31, 107, 18, 0, 0.1, 0.0, 10000.0},
      {32, 105, 18, 0, 0.0, 0.0, 86400.0},
      {33, 105, 18, 0, 3.0, 0.0, 86400.0},
      {34, 114, 18, 0, 0.0, 0.0, 1.0},
      {35, 98, 18, 7, 2.0, 0.0, 400.0},
      {36, 101, 18, 7, 2.0, -50.0, 300.0},
      {37, 118, 18, 7, 0.2, 0.0, 500000.0},
      {38, 15, 8, 7, 5.0, 0.0, 300.0},
      {39, 91, 9, 7, 1.5, 0.0, 100.0},
      {40, 114, 17, 1, 0.01, -1.0, 1.0},
      {41, 114, 17, 1, 0.01, 0.0, 1.0},
      {42, 114, 17, 1, 0.01, 0.0, 1.0},
      {43, 114, 17, 3, 0.01, 0.0, 1.0},
      {44, 114, 17, 3, 0.01, -1.0, 1.0},
      {45, 114, 18, 0, 0.01, 0.0, 1.0},
      {46, 70, 18, 0, 2.0, 0.0, 2.0 * PiD},
      {47, 81, 10, 0, 2.0, 0.0, 50.0},
      {48, 114, 13, 0, 0.2, 0.0, 1.5},
      {49, 92, 18, 0, 0.2, 0.0, 100.0},
      {50, 33, 18, 0, 0.2, 0.0, 1000.0},
   };
   // A new function needs a row here as well; without it the test stops at this count.
   ASSERT_EQ(std::size(rows), static_cast<std::size_t>(FunctionCount));
   for (const Row& r : rows) {
      const FunctionData& d = GetData(static_cast<Function>(r.function));
      EXPECT_EQ(d.function, r.function);
      EXPECT_EQ(d.systemUnit, r.systemUnit) << r.function;
      EXPECT_EQ(static_cast<int>(d.unitGroup), r.unitGroup) << r.function;
      EXPECT_EQ(d.flags, r.flags) << r.function;
      EXPECT_FLOAT_EQ(d.timeConstant, static_cast<float>(r.timeConstant)) << r.function;
      EXPECT_FLOAT_EQ(d.low, static_cast<float>(r.low)) << r.function;
      EXPECT_FLOAT_EQ(d.high, static_cast<float>(r.high)) << r.function;
   }
}

// The unit groups whole: names, default units and the units the pilot may
// choose, in their order (the unit option block stores keys by group).
TEST(ParameterFunction, UnitGroupTableWhole)
{
   struct Row
   {
      int group;
      const char* name;
      int defaultKey;
      // Compared with its order, which means appending, removing or swapping a unit each fails.
      std::vector<unit::Key> keys;
   };
   const Row rows[] = {
      {0, "Distance", 6, {6, 7, 8}},
      {1, "Speed", 82, {82, 84, 85}},
      {2, "Altitude", 5, {0, 5}},
      {3, "Vertical speed", 87, {81, 87}},
      {4, "Baro correction", 44, {44, 47}},
      {5, "Mass", 58, {58, 60}},
      {6, "Temperature", 50, {50, 51}},
      {7, "Pressure", 48, {48, 49}},
      {8, "Volume", 15, {15, 20}},
      {9, "Flow", 91, {91, 90}},
      {10, "Wind speed", 81, {81, 82, 84, 85}},
      {11, "Engine RPM", 96, {96, 113}},
      {12, "Rotor RPM", 96, {96, 113}},
      {13, "Lambda", 114, {114, 115}},
      {14, "Manifold", 47, {48, 47, 49}},
      {15, "Engine RPM text", 96, {96, 113}},
      {16, "Rotor RPM text", 96, {96, 113}},
      {17, "Position", 114, {114, 113}},
   };
   const auto groups = ugu::GetGroups();
   ASSERT_EQ(groups.size(), std::size(rows));
   for (std::size_t i = 0; i < std::size(rows); ++i) {
      const Row& r = rows[i];
      const auto g = static_cast<UnitGroup>(r.group);
      // Groups must be listed in the order of their enum values, starting at 0 without gaps.
      EXPECT_EQ(groups[i], g);
      EXPECT_STREQ(ugu::GetUnitName(g), r.name);
      EXPECT_EQ(ugu::GetDetaultKey(g), r.defaultKey) << r.name;
      EXPECT_EQ(ugu::GetUnits(g), r.keys) << r.name;
      // Looking up the name must lead back to the same group. "Engine RPM" and "Engine RPM text"
      // share their units and default, so the lookup has to compare the whole name and not a
      // prefix.
      EXPECT_EQ(ugu::GetUnitGroup(r.name), g);
   }
}

} // namespace parameterfunctiontest
