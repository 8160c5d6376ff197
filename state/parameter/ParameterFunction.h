#pragma once

#include "can/Id.h"
#include "foundation/text/Format.h"
#include "foundation/units/Range.h"
#include "foundation/units/Unit.h"
#include "foundation/units/UnitGroup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parameter {

// The kind of quantity a parameter holds: its row of the function table.
enum class Function : std::uint8_t
{
   None = 0,
   Altitude = 1,
   VerticalSpeed = 2,
   Speed = 3, // airspeed, ground speed
   BaroPressure = 4,
   Angle = 5, // attitude, ignition timing, autopilot targets, propeller pitch
   TurnRate = 6,
   Azimuth = 7, // track, heading
   Acceleration = 8,
   SideSlip = 9,
   COLevel = 10,
   Distance = 11, // range
   EngineRPM = 12,
   RotorRPM = 13,
   ManifoldPressure = 14,
   OilPressure = 15,  // oil pressure, user pressure
   FuelPressure = 16, // fuel pressure, boost pressure
   Pressure10 = 17,   // pressure up to 10 bar
   GearboxPressure = 18,
   OilTemperature = 19,     // oil temperature, user temperature
   CoolantTemperature = 20, // coolant and other temperatures up to 150 C
   AirboxTemperature = 21,
   GearboxTemperature = 22,
   CarburettorTemperature = 23,
   OutsideAirTemperature = 24,
   EGT = 25,
   CHT = 26,
   Temperature100 = 27,
   ECUTemperature = 28,
   Temperature150 = 29,
   TimeOfDay = 30, // time of day, run time
   TotalTime = 31,
   FlightTime = 32,
   Endurance = 33,
   Date = 34,
   Voltage = 35,
   Current = 36,
   Power = 37,
   FuelQuantity = 38,
   FuelFlow = 39,
   TrimPosition = 40,
   FlapPosition = 41, // flap and airbrake position
   ThrottlePosition = 42,
   CollectivePosition = 43,
   Position = 44, // position -1 to 1
   Generic = 45,  // switches, metal debris, state of charge, placeholder
   WindDirection = 46,
   WindSpeed = 47,
   Lambda = 48,
   Frequency = 49,
   Torque = 50,
};

inline constexpr int FunctionCount = 51;

// Per-parameter attributes, held in the system unit.
enum class Attribute : std::uint8_t
{
   WhiteLow = 0,
   WhiteHigh = 1,
   RPMAt0 = 2,
   RPMAt100 = 3,
   PrerotRedYellow = 4,
   PrerotYellowGreen = 5,
   Vy = 50,
   Vx = 51,
   Va = 52,
   Vref = 53,
   Vsw = 54,
   Vfe1 = 55,
   Vfe2 = 56,
   Vle = 57,
};

// Flags of a function.
enum FunctionFlag : std::uint8_t
{
   TimeConstantEditable = 1,
   BandEditable = 2,
   AlarmEditable = 4,
};

// One row of the function table.
struct FunctionData
{
   std::uint16_t function;
   unit::Key systemUnit;
   UnitGroup unitGroup;
   std::uint8_t flags;
   float timeConstant; // seconds; 0 = no filter
   float low;          // limits in the system unit
   float high;
};

// The row of a function; a value outside the table gives row 0 (none).
const FunctionData& GetData(Function f) noexcept;

struct Text
{
   struct AttributeName
   {
      Attribute attribute;
      const char* name;
   };
   static const AttributeName s_attrs[14];
};

// "White low", "Vy", ...; empty for a value that is not an attribute.
const char* GetAttributeName(Attribute a) noexcept;
// The attributes the parameter editor offers for an id.
std::vector<Attribute> GetAttributes(can::Id id);

// "NC" for -9999, "Lo" for -9997, "Hi" for 9.99e20, else "".
const char* GetSpecialText(float value) noexcept;

// Text of a value already in the given unit.
std::string Format(float value, Function f, unit::Key key);
// The value converted from one unit to the other, then formatted in the
// second; with withUnit a blank and the unit's signature follow.
std::string Format(float value, Function f, unit::Key from, unit::Key to, bool withUnit);
// The value converted to seconds, rounded to whole seconds, as FormatSecs.
std::string FormatTime(float value, unit::Key key, common::ShowSeconds showSeconds, common::ShowLeadZero showLeadZero);

namespace function_util {

unit::Key GetSystemUnit(Function f) noexcept;
UnitGroup GetUnitGroup(Function f) noexcept;
float GetTimeConstant(Function f) noexcept;
common::Range<float> GetLimits(Function f) noexcept;
common::Range<float> GetLimitsUser(Function f, unit::Key key) noexcept;
std::vector<unit::Key> GetUnits(Function f);
bool IsTimeConstantEditable(Function f) noexcept;
bool IsBandEditable(Function f) noexcept;
bool IsAlarmEditable(Function f) noexcept;
// Decimals for editing; negative counts round to tens.
int GetDecimals(Function f, unit::Key key) noexcept;
// 10 to the power of minus GetDecimals.
float GetStep(Function f, unit::Key key) noexcept;
// Half up (floor of x * 10^n + 0.5) to n decimals.
float Round(float value, int decimals) noexcept;

} // namespace function_util

} // namespace parameter
