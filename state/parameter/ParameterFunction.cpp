/*
 * Maps each function number to a table row of unit, unit group, edit flags, time constant and
 * limits, and turns values into display text. The small accessors all reach the table through
 * GetData, which decides what an unknown function gets. Text with a unit change is made in two
 * steps: one Format converts the value, then the other picks a formatter by function and, for
 * plain numbers, a decimal count from FormatDecimals. Both answer special markers before any
 * arithmetic. GetDecimals and GetStep stand apart from this path and depend on function and unit
 * alone, not on the value.
 */
#include "state/parameter/ParameterFunction.h"

#include "foundation/time/JulianDay.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

namespace parameter {

namespace {

constexpr float PiRad = 3.14159265f;

using UG = UnitGroup;

constexpr std::uint8_t TC = TimeConstantEditable;
// Shorthands for the flags column. TB differs from TBA only in lacking the alarm bit, so such a
// function can have its bands edited but IsAlarmEditable answers false.
constexpr std::uint8_t TBA = TimeConstantEditable | BandEditable | AlarmEditable;
constexpr std::uint8_t TB = TimeConstantEditable | BandEditable;

// function, system unit, unit group, flags, time constant (s), low, high
constexpr std::array<FunctionData, FunctionCount> g_aFDI = {{
   {0, -1, UG::None, 0, 0.01f, 0.0f, 0.0f},
   {1, 0, UG::Altitude, TC, 0.2f, -500.0f, 12000.0f},
   {2, 81, UG::VerticalSpeed, TC, 4.0f, -45.0f, 45.0f},
   {3, 81, UG::Speed, TB, 0.2f, 0.0f, 108.0f},
   {4, 44, UG::BaroCorrection, 0, 0.2f, 500.0f, 1100.0f},
   {5, 70, UG::None, TC, 0.01f, -PiRad, PiRad},
   {6, 103, UG::None, TC, 0.7f, -7.0f, 7.0f},
   {7, 70, UG::None, TC, 0.5f, 0.0f, 2.0f * PiRad},
   {8, 109, UG::None, TC, 0.3f, -100.0f, 100.0f},
   {9, 70, UG::None, TC, 0.6f, -PiRad / 4.0f, PiRad / 4.0f},
   {10, 111, UG::None, TBA, 5.0f, 0.0f, 80.0f},
   {11, 0, UG::Distance, TC, 0.2f, 0.0f, 5000000.0f},
   {12, 96, UG::EngineRPM, TBA, 0.4f, 0.0f, 80000.0f},
   {13, 96, UG::RotorRPM, TBA, 0.5f, 0.0f, 1000.0f},
   {14, 48, UG::Manifold, TBA, 0.2f, 0.0f, 4.0f},
   {15, 48, UG::Pressure, TBA, 2.0f, 0.0f, 10.0f},
   {16, 48, UG::Pressure, TBA, 1.5f, 0.0f, 7.0f},
   {17, 48, UG::Pressure, TBA, 1.5f, 0.0f, 10.0f},
   {18, 48, UG::Pressure, TBA, 3.0f, 0.0f, 250.0f},
   {19, 50, UG::Temperature, TBA, 2.0f, -20.0f, 200.0f},
   {20, 50, UG::Temperature, TBA, 2.0f, -20.0f, 150.0f},
   {21, 50, UG::Temperature, TBA, 2.0f, -30.0f, 90.0f},
   {22, 50, UG::Temperature, TBA, 2.0f, -20.0f, 200.0f},
   {23, 50, UG::Temperature, TBA, 2.0f, -30.0f, 50.0f},
   {24, 50, UG::Temperature, TC, 2.0f, -30.0f, 60.0f},
   {25, 50, UG::Temperature, TBA, 2.0f, -20.0f, 1100.0f},
   {26, 50, UG::Temperature, TBA, 2.0f, -20.0f, 300.0f},
   {27, 50, UG::Temperature, TBA, 2.0f, -20.0f, 100.0f},
   {28, 50, UG::Temperature, TBA, 2.0f, -20.0f, 100.0f},
   {29, 50, UG::Temperature, TBA, 2.0f, -20.0f, 150.0f},
   {30, 105, UG::None, 0, 0.0f, 0.0f, 86400.0f},
   {31, 107, UG::None, 0, 0.1f, 0.0f, 10000.0f},
   {32, 105, UG::None, 0, 0.0f, 0.0f, 86400.0f},
   {33, 105, UG::None, 0, 3.0f, 0.0f, 86400.0f},
   {34, 114, UG::None, 0, 0.0f, 0.0f, 1.0f},
   {35, 98, UG::None, TBA, 2.0f, 0.0f, 400.0f},
   {36, 101, UG::None, TBA, 2.0f, -50.0f, 300.0f},
   {37, 118, UG::None, TBA, 0.2f, 0.0f, 500000.0f},
   {38, 15, UG::Volume, TBA, 5.0f, 0.0f, 300.0f},
   {39, 91, UG::Flow, TBA, 1.5f, 0.0f, 100.0f},
   {40, 114, UG::Position, TC, 0.01f, -1.0f, 1.0f},
   {41, 114, UG::Position, TC, 0.01f, 0.0f, 1.0f},
   {42, 114, UG::Position, TC, 0.01f, 0.0f, 1.0f},
   {43, 114, UG::Position, TB, 0.01f, 0.0f, 1.0f},
   {44, 114, UG::Position, TB, 0.01f, -1.0f, 1.0f},
   {45, 114, UG::None, 0, 0.01f, 0.0f, 1.0f},
   {46, 70, UG::None, 0, 2.0f, 0.0f, 2.0f * PiRad},
   {47, 81, UG::WindSpeed, 0, 2.0f, 0.0f, 50.0f},
   {48, 114, UG::Lambda, 0, 0.2f, 0.0f, 1.5f},
   {49, 92, UG::None, 0, 0.2f, 0.0f, 100.0f},
   {50, 33, UG::None, 0, 0.2f, 0.0f, 1000.0f},
}};

// GetData indexes the table by function number, so row i must describe function i. A row left out
// at the end would be zero-filled, and its function 0 would fail this check too, which stops the
// build.
constexpr bool RowsInOrder() noexcept
{
   for (std::size_t i = 0; i < g_aFDI.size(); ++i)
      if (g_aFDI[i].function != i)
         return false;
   return true;
}
static_assert(RowsInOrder());

// A NaN fails both comparisons and so counts as an ordinary number here. FormatTime catches it
// later with its own finite check.
bool IsSpecialValue(float v) noexcept
{
   return v <= -9997.0f || v >= 9.99e20f;
}

// Expects x already in the unit key, because the thresholds are meant for the displayed number.
// Fuel pressure in bar gets two decimals at 0.8 and one at 1.2. A result of -1 follows the
// convention of GetStep and Round, where it means tens.
int FormatDecimals(float x, Function f, unit::Key key) noexcept
{
   using F = Function;
   switch (f) {
   case F::Altitude: return (key == unit::key::m || key == unit::key::feet) ? -1 : 0;
   case F::VerticalSpeed: return key == unit::key::ftmin ? -1 : 1;
   case F::BaroPressure: return key == unit::key::inHg ? 2 : 0;
   case F::Angle:
   case F::Acceleration:
   case F::FuelFlow: return 1;
   case F::Distance: return x < 100.0f ? 1 : 0;
   case F::EngineRPM: return key == unit::key::percent ? 0 : -1;
   case F::ManifoldPressure:
      if (key == unit::key::inHg)
         return 1;
      return key == unit::key::bar ? 2 : 0;
   case F::OilPressure: return (key == unit::key::bar && x < 10.0f) ? 1 : 0;
   case F::FuelPressure:
      if (key == unit::key::bar)
         return x <= 1.0f ? 2 : 1;
      if (key == unit::key::psi)
         return x < 10.0f ? 1 : 0;
      return 0;
   case F::TotalTime:
   case F::Lambda: return 2;
   case F::Voltage: return x < 10.0f ? 2 : (x < 100.0f ? 1 : 0);
   case F::FuelQuantity: return (key == unit::key::gal && x < 10.0f) ? 1 : 0;
   case F::ThrottlePosition:
   case F::CollectivePosition:
   case F::Position: return key == unit::key::percent ? 0 : 2;
   default: return 0;
   }
}

} // namespace

const FunctionData& GetData(Function f) noexcept
{
   const auto i = static_cast<std::size_t>(f);
   // A number past the table falls back to row 0, which has unit -1, no unit group, no flags and
   // equal limits, so nothing about it is editable. The reference points into static data and
   // never expires.
   return i < g_aFDI.size() ? g_aFDI[i] : g_aFDI[0];
}

const Text::AttributeName Text::s_attrs[14] = {
   {Attribute::WhiteLow, "White low"},
   {Attribute::WhiteHigh, "White high"},
   {Attribute::RPMAt0, "RPM at 0%"},
   {Attribute::RPMAt100, "RPM at 100%"},
   {Attribute::PrerotRedYellow, "Prerot. red/yellow"},
   {Attribute::PrerotYellowGreen, "Prerot. yellow/green"},
   {Attribute::Vy, "Vy"},
   {Attribute::Vx, "Vx"},
   {Attribute::Va, "Va"},
   {Attribute::Vref, "Vref"},
   {Attribute::Vsw, "Vsw"},
   {Attribute::Vfe1, "Vfe1"},
   {Attribute::Vfe2, "Vfe2"},
   {Attribute::Vle, "Vle"},
};

const char* GetAttributeName(Attribute a) noexcept
{
   for (const auto& entry : Text::s_attrs)
      if (entry.attribute == a)
         return entry.name;
   return "";
}

// The choice hangs on the id, not on the function, and an id outside these three cases has no
// attributes. Engine speeds share the two percent reference points with rotor speeds but not the
// prerotation limits.
std::vector<Attribute> GetAttributes(can::Id id)
{
   using A = Attribute;
   if (id == can::Id::IndicatedAirspeed)
      return {A::WhiteLow, A::WhiteHigh, A::Vref, A::Vy, A::Vx, A::Va, A::Vsw, A::Vfe1, A::Vfe2, A::Vle};
   if (can::IsRotorRPM(id))
      return {A::RPMAt0, A::RPMAt100, A::PrerotRedYellow, A::PrerotYellowGreen};
   if (can::IsEngineRPM(id))
      return {A::RPMAt0, A::RPMAt100};
   return {};
}

const char* GetSpecialText(float value) noexcept
{
   // Exact comparison works because markers travel unchanged as these very constants. Other values
   // in the special range, such as -9998, match none and give an empty text.
   if (value == -9999.0f)
      return "NC";
   if (value == 9.99e20f)
      return "Hi";
   if (value == -9997.0f)
      return "Lo";
   return "";
}

std::string Format(float value, Function f, unit::Key key)
{
   // A marker is never a number: "NC", "Lo", "Hi" (or nothing).
   if (IsSpecialValue(value))
      return GetSpecialText(value);
   switch (f) {
   // The azimuth formatter is given radians. Only degrees are converted, 90 becoming about 1.571,
   // and a value in another unit is passed on as if it were radians.
   case Function::Azimuth: return common::FormatAzimuth(key == unit::key::deg ? value * PiRad / 180.0f : value);
   case Function::TimeOfDay: return FormatTime(value, key, common::ShowSeconds::No, common::ShowLeadZero::Yes);
   case Function::FlightTime: return FormatTime(value, key, common::ShowSeconds::Yes, common::ShowLeadZero::Yes);
   case Function::Endurance: return FormatTime(value, key, common::ShowSeconds::No, common::ShowLeadZero::No);
   // The float carries the bits of an integer day number, so it is reinterpreted, not converted,
   // and arithmetic on it beforehand would ruin the date. Day 2460000 seen as a float is about
   // 3.4e-39, far from the marker ranges, so the check above lets it through.
   case Function::Date:
      return common::FormatDate(common::JulianDay(std::bit_cast<std::int32_t>(value)), common::DateFormat::TwoDigitYear,
                                common::DateSeparator::Dot);
   default: return common::FormatFloat(value, FormatDecimals(value, f, key));
   }
}

std::string Format(float value, Function f, unit::Key from, unit::Key to, bool withUnit)
{
   // Markers travel unconverted; converting -9999 would show a number.
   if (IsSpecialValue(value))
      return GetSpecialText(value);
   // Decimals are chosen after the conversion: a fuel pressure of 0.8 bar would show two decimals
   // in bar, but as about 11.6 psi it shows none.
   std::string s = Format(unit::Convert(value, from, to), f, to);
   if (withUnit) {
      s.push_back(' ');
      s += unit::GetSignature(to);
   }
   return s;
}

std::string FormatTime(float value, unit::Key key, common::ShowSeconds showSeconds, common::ShowLeadZero showLeadZero)
{
   const float seconds = unit::Convert(value, key, unit::key::s);
   // Infinity and NaN have no integer value, so they must leave before the rounding.
   if (!std::isfinite(seconds))
      return std::string(common::InvalidNumberText);
   std::int64_t whole = common::RoundHalfUp(seconds);
   // FormatSecs takes an int; beyond about 68 years the text is meaningless.
   constexpr std::int64_t Limit = 2000000000;
   // The limit lies below the largest 32-bit int, 2147483647, so the cast to int below cannot
   // overflow.
   if (whole > Limit || whole < -Limit)
      return std::string(common::InvalidNumberText);
   return common::FormatSecs(static_cast<int>(whole), showSeconds, showLeadZero);
}

namespace function_util {

unit::Key GetSystemUnit(Function f) noexcept
{
   return GetData(f).systemUnit;
}

UnitGroup GetUnitGroup(Function f) noexcept
{
   return GetData(f).unitGroup;
}

float GetTimeConstant(Function f) noexcept
{
   // The table holds seconds while Parameter::SetTimeConstant takes milliseconds, so a caller
   // passing this on has to scale it: 0.2 here is 200 there.
   return GetData(f).timeConstant;
}

common::Range<float> GetLimits(Function f) noexcept
{
   const FunctionData& d = GetData(f);
   return {d.low, d.high};
}

common::Range<float> GetLimitsUser(Function f, unit::Key key) noexcept
{
   const FunctionData& d = GetData(f);
   // Each end is converted on its own, starting from the system unit in which the table keeps its
   // limits.
   return {unit::Convert(d.low, d.systemUnit, key), unit::Convert(d.high, d.systemUnit, key)};
}

std::vector<unit::Key> GetUnits(Function f)
{
   return unit_group_util::GetUnits(GetUnitGroup(f));
}

bool IsTimeConstantEditable(Function f) noexcept
{
   return (GetData(f).flags & TimeConstantEditable) != 0;
}

bool IsBandEditable(Function f) noexcept
{
   const FunctionData& d = GetData(f);
   // Besides the flag, a band needs a scale to lie on, so a row whose limits are equal is refused.
   return (d.flags & BandEditable) != 0 && d.low < d.high;
}

bool IsAlarmEditable(Function f) noexcept
{
   return (GetData(f).flags & AlarmEditable) != 0;
}

// Unlike FormatDecimals this ignores the size of the value, so the step derived from it stays
// constant over the whole range. In the shared case below, bar gives two decimals and other units
// give one.
int GetDecimals(Function f, unit::Key key) noexcept
{
   using F = Function;
   switch (f) {
   case F::Altitude: return -1;
   case F::VerticalSpeed: return key == unit::key::ftmin ? -1 : 1;
   case F::BaroPressure: return key == unit::key::inHg ? 2 : 0;
   case F::Angle:
   case F::Acceleration:
   case F::ManifoldPressure:
   case F::FuelPressure:
   case F::TotalTime:
   case F::FuelFlow: return key == unit::key::bar ? 2 : 1;
   case F::Distance:
   case F::Voltage: return 1;
   case F::EngineRPM: return key == unit::key::percent ? 0 : -1;
   case F::OilPressure: return key == unit::key::bar ? 1 : 0;
   case F::TrimPosition:
   case F::FlapPosition:
   case F::ThrottlePosition:
   case F::CollectivePosition:
   case F::Position: return key == unit::key::ratio ? 2 : 0;
   case F::Generic: return key == unit::key::percent ? 0 : 2;
   case F::Lambda: return key == unit::key::ratio ? 2 : 1;
   default: return 0;
   }
}

float GetStep(Function f, unit::Key key) noexcept
{
   const int decimals = GetDecimals(f, key);
   // Two decimals give a step of 0.01, none gives 1, and -1 gives 10. The sign is removed before
   // the power is taken, so the exponent is never negative.
   return decimals >= 0 ? 1.0f / static_cast<float>(common::GetPowerOf10(decimals))
                        : static_cast<float>(common::GetPowerOf10(-decimals));
}

float Round(float value, int decimals) noexcept
{
   // Clamping to 9 digits either way keeps the power of ten within a 32-bit integer, as 10 to the
   // 10th would not fit.
   if (decimals < -9)
      decimals = -9;
   if (decimals > 9)
      decimals = 9;
   const double c = common::GetPowerOf10(decimals < 0 ? -decimals : decimals);
   const double v = value;
   // Halves go up, toward positive infinity: with 0 decimals 2.5 becomes 3 and -2.5 becomes -2.
   // The work is done in double because scaling a float directly would lose digits.
   if (decimals >= 0)
      return static_cast<float>(std::floor(v * c + 0.5) / c);
   // Negative counts round to tens, hundreds and so on: 1235 with -1 becomes 123.5, then 124, then
   // 1240.
   return static_cast<float>(std::floor(v / c + 0.5) * c);
}

} // namespace function_util

} // namespace parameter
