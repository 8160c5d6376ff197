#include "state/parameter/ParameterFunction.h"

#include "foundation/time/JulianDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace parameterfunctiontest {

using namespace parameter;
namespace fu = parameter::function_util;
namespace ugu = parameter::unit_group_util;

namespace {

constexpr float Pi = 3.14159265f;

} // namespace

TEST(ParameterFunction, TableRows)
{
   EXPECT_EQ(fu::GetSystemUnit(Function::Speed), unit::key::mps);
   EXPECT_EQ(fu::GetUnitGroup(Function::Speed), UnitGroup::Speed);
   EXPECT_FLOAT_EQ(fu::GetTimeConstant(Function::VerticalSpeed), 4.0f);
   EXPECT_FLOAT_EQ(fu::GetLimits(Function::Azimuth).maximum, 2 * Pi);
   EXPECT_FLOAT_EQ(fu::GetLimits(Function::SideSlip).minimum, -Pi / 4);
   EXPECT_TRUE(fu::IsBandEditable(Function::Speed));
   EXPECT_FALSE(fu::IsAlarmEditable(Function::Speed));
   EXPECT_TRUE(fu::IsAlarmEditable(Function::OilPressure));
   EXPECT_FALSE(fu::IsTimeConstantEditable(Function::Date));
   EXPECT_EQ(GetData(static_cast<Function>(200)).function, 0); // outside the table: none
   const common::Range<float> userLimits = fu::GetLimitsUser(Function::OilTemperature, unit::key::F);
   EXPECT_NEAR(userLimits.minimum, -4.0f, 1e-3f);
   EXPECT_NEAR(userLimits.maximum, 392.0f, 1e-3f);
}

// Every unit the pilot may choose for a function is one its value converts to.
TEST(ParameterFunction, UnitGroupsFitTheSystemUnits)
{
   for (int i = 0; i < FunctionCount; ++i) {
      const auto f = static_cast<Function>(i);
      EXPECT_EQ(GetData(f).function, i);
      const unit::Key system = fu::GetSystemUnit(f);
      for (unit::Key k : fu::GetUnits(f)) {
         if (k == unit::key::percent && (system == unit::key::RPM))
            continue; // the percent scale of RPM comes from attributes
         EXPECT_EQ(unit::GetUnit(k)->dimension, unit::GetUnit(system)->dimension) << i << " " << k;
      }
   }
   for (UnitGroup g : ugu::GetGroups()) {
      const auto keys = ugu::GetUnits(g);
      EXPECT_NE(std::find(keys.begin(), keys.end(), ugu::GetDetaultKey(g)), keys.end()) << ugu::GetUnitName(g);
   }
   EXPECT_EQ(ugu::GetGroups().size(), 18u);
   EXPECT_EQ(ugu::GetUnits(UnitGroup::WindSpeed), (std::vector<unit::Key>{81, 82, 84, 85}));
   EXPECT_EQ(ugu::GetUnits(UnitGroup::Manifold), (std::vector<unit::Key>{48, 47, 49}));
   EXPECT_TRUE(ugu::GetUnits(UnitGroup::None).empty());
   EXPECT_EQ(ugu::GetDetaultKey(UnitGroup::Altitude), unit::key::feet);
   EXPECT_EQ(ugu::GetDetaultKey(UnitGroup::None), unit::NoUnit);
   EXPECT_EQ(ugu::GetUnitGroup("Speed"), UnitGroup::Speed);
   EXPECT_EQ(ugu::GetUnitGroup("speed"), UnitGroup::None);
   EXPECT_STREQ(ugu::GetUnitName(UnitGroup::RotorRPMText), "Rotor RPM text");
}

TEST(ParameterFunction, DecimalsStepsAndRounding)
{
   EXPECT_FLOAT_EQ(fu::GetStep(Function::EngineRPM, unit::key::RPM), 10.0f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::EngineRPM, unit::key::percent), 1.0f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::OilPressure, unit::key::bar), 0.1f);
   EXPECT_FLOAT_EQ(fu::GetStep(Function::FuelPressure, unit::key::bar), 0.01f);
   EXPECT_EQ(fu::GetDecimals(Function::Altitude, unit::key::m), -1);
   EXPECT_EQ(fu::GetDecimals(Function::VerticalSpeed, unit::key::ftmin), -1);
   EXPECT_EQ(fu::GetDecimals(Function::BaroPressure, unit::key::inHg), 2);
   EXPECT_EQ(fu::GetDecimals(Function::Generic, unit::key::percent), 0);
   EXPECT_EQ(fu::GetDecimals(Function::Lambda, unit::key::AFR), 1);
   EXPECT_EQ(fu::GetDecimals(Function::CHT, unit::key::C), 0);

   EXPECT_FLOAT_EQ(fu::Round(2.5f, 0), 3.0f);
   EXPECT_FLOAT_EQ(fu::Round(-2.5f, 0), -2.0f);
   EXPECT_FLOAT_EQ(fu::Round(1234.0f, -1), 1230.0f);
   EXPECT_FLOAT_EQ(fu::Round(1.25f, 1), 1.3f);
   EXPECT_FLOAT_EQ(fu::Round(0.123f, 2), 0.12f);
}

TEST(ParameterFunction, ValueTexts)
{
   EXPECT_EQ(Format(3.14159f, Function::Azimuth, unit::key::rad), "180");
   EXPECT_EQ(Format(180.0f, Function::Azimuth, unit::key::deg), "180");
   EXPECT_EQ(Format(0.85f, Function::FuelPressure, unit::key::bar), "0.85");
   EXPECT_EQ(Format(1.5f, Function::FuelPressure, unit::key::bar), "1.5");
   EXPECT_EQ(Format(12.0f, Function::FuelPressure, unit::key::psi), "12");
   EXPECT_EQ(Format(12.3f, Function::Voltage, unit::key::V), "12.3");
   EXPECT_EQ(Format(9.8f, Function::Voltage, unit::key::V), "9.80");
   EXPECT_EQ(Format(230.0f, Function::Voltage, unit::key::V), "230");
   EXPECT_EQ(Format(1234.0f, Function::Altitude, unit::key::feet), "1230");
   EXPECT_EQ(Format(2345.0f, Function::EngineRPM, unit::key::RPM), "2350");
   EXPECT_EQ(Format(29.92f, Function::BaroPressure, unit::key::inHg), "29.92");
   EXPECT_EQ(Format(3725.0f, Function::FlightTime, unit::key::s), "01:02:05");
   EXPECT_EQ(Format(3725.0f, Function::TimeOfDay, unit::key::s), "01:02");
   EXPECT_EQ(Format(3725.0f, Function::Endurance, unit::key::s), "1:02");
   EXPECT_EQ(Format(1.5f, Function::TotalTime, unit::key::h), "1.50");
   EXPECT_EQ(Format(std::bit_cast<float>(std::int32_t{2451545}), Function::Date, unit::key::ratio), "01.01.00");
   EXPECT_EQ(Format(0.5f, Function::ThrottlePosition, unit::key::ratio), "0.50");
   EXPECT_EQ(Format(50.0f, Function::ThrottlePosition, unit::key::percent), "50");

   EXPECT_EQ(Format(100.0f, Function::OilTemperature, unit::key::C, unit::key::F, true), "212 " + std::string("F"));
   EXPECT_EQ(Format(50.0f, Function::Speed, unit::key::mps, unit::key::kmh, false), "180");
   EXPECT_EQ(FormatTime(1.5f, unit::key::h, common::ShowSeconds::Yes, common::ShowLeadZero::No), "1:30:00");
}

TEST(ParameterFunction, MarkersAreNeverConvertedOrShownAsNumbers)
{
   EXPECT_STREQ(GetSpecialText(-9999.0f), "NC");
   EXPECT_STREQ(GetSpecialText(-9997.0f), "Lo");
   EXPECT_STREQ(GetSpecialText(9.99e20f), "Hi");
   EXPECT_STREQ(GetSpecialText(-9998.0f), "");
   EXPECT_STREQ(GetSpecialText(0.0f), "");
   // -9999 C in F would read -17966.
   EXPECT_EQ(Format(-9999.0f, Function::OilTemperature, unit::key::C, unit::key::F, true), "NC");
   EXPECT_EQ(Format(9.99e20f, Function::OilTemperature, unit::key::C, unit::key::F, true), "Hi");
   EXPECT_EQ(Format(-9997.0f, Function::OilPressure, unit::key::bar), "Lo");
}

TEST(ParameterFunction, Attributes)
{
   using A = Attribute;
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(315)), (std::vector<A>{A::WhiteLow, A::WhiteHigh, A::Vref, A::Vy, A::Vx,
                                                                       A::Va, A::Vsw, A::Vfe1, A::Vfe2, A::Vle}));
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(701)),
             (std::vector<A>{A::RPMAt0, A::RPMAt100, A::PrerotRedYellow, A::PrerotYellowGreen}));
   EXPECT_EQ(GetAttributes(static_cast<can::Id>(503)), (std::vector<A>{A::RPMAt0, A::RPMAt100}));
   EXPECT_TRUE(GetAttributes(static_cast<can::Id>(504)).empty());
   EXPECT_STREQ(GetAttributeName(A::PrerotYellowGreen), "Prerot. yellow/green");
   EXPECT_STREQ(GetAttributeName(A::Vle), "Vle");
   EXPECT_STREQ(GetAttributeName(static_cast<A>(7)), "");
}

} // namespace parameterfunctiontest
