/*
 * Supplies default coloured bands for engine parameters by engine type, and converts airspeed
 * limits to bands and back. Constant band tables are tied to an id and a function by rows, and the
 * rows are grouped into one table per engine plus a generic one. A request picks the engine's
 * table, builds Bands from the first row that matches, and turns to the generic table when that
 * gives nothing valid. The lists of active ids and functions merge the same two tables. Apply and
 * Extract stand apart from the tables and work on the airspeed parameter they are given.
 */
#include "state/parameter/DefaultBands.h"

#include "state/parameter/Parameter.h"

#include <algorithm>
#include <array>
#include <iterator>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace parameter {

// Extract falls back on these limits when the airspeed has no green band.
const IASBands g_iasLSA{22.2222f, 50.0f, 63.8889f, 17.7778f, 36.1111f};

namespace {

// Inside Row and Table the template parameter N hides this colour.
constexpr Color N = Color::None;
constexpr Color R = Color::Red;
constexpr Color Y = Color::Yellow;
constexpr Color G = Color::Green;

// relative is always 0, so scales built from these tables are linear: GetRelative interpolates by
// band only when the last relative is 1.
constexpr Band B(float value, Color color = N) noexcept
{
   return Band{value, color, 0.0f};
}

// Entry 0 is the low value; the others are the bands (upper value, colour).
constexpr Band g_aCOLevel[] = {B(0), B(35, G), B(50, Y), B(80, R)};
// Each entry closes the band that starts at the entry before it: this one is green from 0 to 20
// and yellow from 20 to 30. The values must rise strictly, or the resulting bands fail IsValid and
// Get passes over an engine's row in favour of the generic one.
constexpr Band g_aGenAlter[] = {B(0), B(20, G), B(30, Y)};
// Yellow lies between two greens here: -20 to -15 and 10 to 50 are green, -15 to 10 is yellow.
// Finding the first and the last green band therefore gives different results.
constexpr Band g_aGenCarb[] = {B(-20), B(-15, G), B(10, Y), B(50, G)};
constexpr Band g_aGenEGT[] = {B(600), B(900, G), B(950, Y), B(1050, R)};
// Serves both g_aGeneric and g_aLycCarb, so a change shows in both.
constexpr Band g_aGenMAP[] = {B(0.27f), B(0.91f, G), B(1, Y)};
constexpr Band g_aGenVolt[] = {B(10), B(11, R), B(11.8f, Y), B(14.8f, G), B(15.5f, Y), B(16, R)};
// The g_aJab2200 tables, apart from the RPM one, also serve g_aJab3300.
constexpr Band g_aJab2200Amps[] = {B(0), B(16, G), B(20, Y)};
constexpr Band g_aJab2200CHT[] = {B(20), B(180, G), B(200, Y), B(220, R)};
constexpr Band g_aJab2200EGT[] = {B(500), B(600, Y), B(700, G), B(720, Y), B(750, R)};
constexpr Band g_aJab2200FuelPress[] = {B(0), B(0.05f, R), B(0.35f, G), B(0.5f, R)};
constexpr Band g_aJab2200OilPress[] = {B(0), B(0.8f, R), B(2.2f, Y), B(5.25f, G), B(6, R)};
constexpr Band g_aJab2200OilTemp[] = {B(20), B(40, R), B(80, Y), B(100, G), B(118, Y), B(130, R)};
constexpr Band g_aJab2200RPM[] = {B(800), B(900, R), B(3100, G), B(3300, Y), B(3500, R)};
constexpr Band g_aJab2200Volt[] = {B(11), B(12, R), B(13.2f, Y), B(14.8f, G), B(15.5f, Y), B(16, R)};
constexpr Band g_aJab3300RPM[] = {B(800), B(900, R), B(2850, G), B(3300, Y), B(3500, R)};
constexpr Band g_aLycCHT[] = {B(20), B(66, Y), B(224, G), B(260, Y), B(280, R)};
constexpr Band g_aLycEGT[] = {B(500), B(850, G), B(880, Y), B(950, R)};
constexpr Band g_aLycFuelPress[] = {B(0), B(0.04f, R), B(0.2f, Y), B(0.55f, G), B(0.7f, R)};
constexpr Band g_aLycOilPress[] = {B(0), B(1.72f, R), B(4.14f, Y), B(6.21f, G), B(6.9f, Y), B(8, R)};
constexpr Band g_aLycOilTemp[] = {B(20), B(50, R), B(82, Y), B(110, G), B(118, Y), B(130, R)};
constexpr Band g_aLycRPM[] = {B(0), B(500, R), B(1000, Y), B(2700, G), B(3000, R)};
constexpr Band g_aWMFlyAirboxTemp[] = {B(-30), B(-20, R), B(65, G), B(75, Y), B(80, R)};
constexpr Band g_aWMFlyCoolantTemp[] = {B(20), B(72, R), B(102, G), B(120, R)};
constexpr Band g_aWMFlyFuelPress[] = {B(2.5f), B(3, R), B(3.6f, G), B(4, R)};
constexpr Band g_aWMFlyFuelTemp[] = {B(0), B(60, G), B(65, Y), B(80, R)};
constexpr Band g_aWMFlyGearboxTemp[] = {B(0), B(20, R), B(120, G), B(130, Y), B(140, R)};
constexpr Band g_aWMFlyOilPress[] = {B(0), B(0.8f, R), B(1.5f, Y), B(4.5f, G), B(5, Y)};
constexpr Band g_aWMFlyOilTemp[] = {B(20), B(50, R), B(110, G), B(130, Y), B(140, R)};
constexpr Band g_aWMFlyRPM_S160[] = {B(1000), B(1500, Y), B(4750, G), B(5000, R)};
constexpr Band g_aWMFlyVoltage[] = {B(11), B(11.7f, R), B(12, Y), B(14.8f, G), B(15, Y), B(15.5f, R)};
constexpr Band g_aRtxAirbox912is[] = {B(-30), B(-20, R), B(50, G), B(60, Y), B(70, R)};
constexpr Band g_aRtxAirbox914[] = {B(20), B(72, G), B(88, Y), B(100, R)};
constexpr Band g_aRtxAirbox915is[] = {B(-30), B(-20, R), B(50, G), B(80, Y), B(90, R)};
constexpr Band g_aRtxCHT[] = {B(20), B(110, G), B(120, Y), B(130, R)};
constexpr Band g_aRtxCHT582[] = {B(20), B(110, Y), B(130, G), B(150, Y), B(160, R)};
constexpr Band g_aRtxCHT80[] = {B(20), B(135, G), B(145, Y), B(160, R)};
constexpr Band g_aRtxCoolantTemp[] = {B(20), B(110, G), B(120, Y), B(130, R)};
constexpr Band g_aRtxCoolantTemp582[] = {B(20), B(65, Y), B(80, G), B(100, R)};
constexpr Band g_aRtxEGT[] = {B(600), B(850, G), B(880, Y), B(950, R)};
constexpr Band g_aRtxEGT582[] = {B(500), B(620, G), B(650, Y), B(750, R)};
// Also used by the rows for types 300, 301 and 302, not just 101.
constexpr Band g_aRtxEGT914[] = {B(600), B(900, G), B(950, Y), B(1050, R)};
constexpr Band g_aRtxFuelPress[] = {B(0), B(0.15f, R), B(0.4f, G), B(0.5f, Y), B(0.6f, R)};
constexpr Band g_aRtxFuelPress582[] = {B(0), B(0.2f, R), B(0.4f, G), B(0.6f, R)};
constexpr Band g_aRtxFuelPress912is[] = {B(2.2f), B(2.5f, R), B(2.8f, Y), B(3.2f, G), B(3.5f, Y), B(3.8f, R)};
constexpr Band g_aRtxFuelPress914[] = {B(0), B(0.25f, R), B(0.7f, G), B(0.85f, Y), B(1, R)};
// Differs from g_aRtxFuelPress912is only in the end of the first yellow band, 2.9 instead of 2.8.
constexpr Band g_aRtxFuelPress915is[] = {B(2.2f), B(2.5f, R), B(2.9f, Y), B(3.2f, G), B(3.5f, Y), B(3.8f, R)};
constexpr Band g_aRtxMAP914[] = {B(0.4f), B(1.2f, G), B(1.35f, Y), B(1.5f, R)};
constexpr Band g_aRtxMAP915is[] = {B(0.4f), B(1.45f, G), B(1.73f, Y), B(1.8f, R)};
constexpr Band g_aRtxMAP916is[] = {B(0.4f), B(1.48f, G), B(1.75f, Y), B(1.8f, R)};
constexpr Band g_aRtxOilPress[] = {B(0), B(0.8f, R), B(2, Y), B(5, G), B(7, Y), B(8, R)};
constexpr Band g_aRtxOilTemp[] = {B(20), B(50, R), B(90, Y), B(110, G), B(130, Y), B(140, R)};
constexpr Band g_aRtxRPM[] = {B(1000), B(1400, R), B(5500, G), B(5800, Y), B(6500, R)};
constexpr Band g_aRtxRPM582[] = {B(1500), B(2000, Y), B(6500, G), B(6800, Y), B(7500, R)};
constexpr Band g_aRtxRPM915is[] = {B(1000), B(1800, R), B(5500, G), B(5800, Y), B(6500, R)};
constexpr Band g_aUlpAirbox[] = {B(-35), B(-25, R), B(50, G), B(60, R)};
constexpr Band g_aUlpCHT[] = {B(20), B(50, Y), B(160, G), B(180, Y), B(200, R)};
constexpr Band g_aUlpECU[] = {B(-10), B(50, G), B(65, Y), B(80, R)};
constexpr Band g_aUlpEGT[] = {B(200), B(300, R), B(400, Y), B(850, G), B(880, Y), B(950, R)};
constexpr Band g_aUlpFuelPress[] = {B(2), B(2.4f, R), B(3.4f, G), B(3.8f, Y), B(4, R)};
constexpr Band g_aUlpOilPress[] = {B(0), B(1, R), B(2, Y), B(5, G), B(8, Y), B(9, R)};
constexpr Band g_aUlpOilTemp[] = {B(20), B(50, R), B(80, Y), B(100, G), B(120, Y), B(130, R)};
constexpr Band g_aUlpRPM[] = {B(500), B(850, R), B(1000, Y), B(2800, G), B(3300, Y), B(3500, R)};

// The array length is deduced, so count cannot drift from the table; it includes the low entry,
// hence 4 for three bands. The row refers to the table without copying it, so the table must
// outlive the row, as the constants above do.
template <std::size_t N>
constexpr FuncBand Row(std::uint16_t id, Function function, const Band (&bands)[N], std::uint8_t optional = 0) noexcept
{
   return FuncBand{bands, static_cast<std::uint32_t>(N), static_cast<can::Id>(id), function, optional};
}

constexpr std::uint8_t Opt = 1;
using F = Function;

// Row order matters twice: a search stops at the first row that matches, and GetActiveRows returns
// the rows in the order given here.
constexpr FuncBand g_aRtx912_100[] = {
   Row(500, F::EngineRPM, g_aRtxRPM),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp, Opt),
   Row(1500, F::CHT, g_aRtxCHT, Opt),
   Row(1501, F::EGT, g_aRtxEGT, Opt),
};

// Differs from g_aRtx912_100 only in the CHT table, whose green ends at 135 instead of 110.
constexpr FuncBand g_aRtx912_80[] = {
   Row(500, F::EngineRPM, g_aRtxRPM),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp, Opt),
   Row(1500, F::CHT, g_aRtxCHT80, Opt),
   Row(1501, F::EGT, g_aRtxEGT, Opt),
};

constexpr FuncBand g_aRtx914[] = {
   Row(500, F::EngineRPM, g_aRtxRPM),
   Row(528, F::ManifoldPressure, g_aRtxMAP914),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress914, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp, Opt),
   Row(1500, F::CHT, g_aRtxCHT, Opt),
   Row(1501, F::EGT, g_aRtxEGT914, Opt),
   Row(1521, F::AirboxTemperature, g_aRtxAirbox914, Opt),
};

// Has no oil rows, in line with what GetInactiveFunctions returns for type 103.
constexpr FuncBand g_aRtx582[] = {
   Row(500, F::EngineRPM, g_aRtxRPM582),
   Row(684, F::FuelPressure, g_aRtxFuelPress582, Opt),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp582, Opt),
   Row(1500, F::CHT, g_aRtxCHT582, Opt),
   Row(1501, F::EGT, g_aRtxEGT582, Opt),
};

// There is no ManifoldPressure row, so a request for it with type 300 ends at the generic one.
constexpr FuncBand g_aRtx912is[] = {
   Row(500, F::EngineRPM, g_aRtxRPM),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress912is, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp),
   Row(1521, F::AirboxTemperature, g_aRtxAirbox912is),
   Row(1501, F::EGT, g_aRtxEGT914),
};

constexpr FuncBand g_aRtx915is[] = {
   Row(500, F::EngineRPM, g_aRtxRPM915is),
   Row(528, F::ManifoldPressure, g_aRtxMAP915is),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress915is, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp),
   Row(1521, F::AirboxTemperature, g_aRtxAirbox915is),
   Row(1501, F::EGT, g_aRtxEGT914),
};

// Only the manifold pressure table differs from g_aRtx915is.
constexpr FuncBand g_aRtx916is[] = {
   Row(500, F::EngineRPM, g_aRtxRPM915is),
   Row(528, F::ManifoldPressure, g_aRtxMAP916is),
   Row(532, F::OilPressure, g_aRtxOilPress),
   Row(684, F::FuelPressure, g_aRtxFuelPress915is, Opt),
   Row(536, F::OilTemperature, g_aRtxOilTemp),
   Row(548, F::CoolantTemperature, g_aRtxCoolantTemp),
   Row(1521, F::AirboxTemperature, g_aRtxAirbox915is),
   Row(1501, F::EGT, g_aRtxEGT914),
};

// CoolantTemperature and Voltage each have two ids here. A search by id finds the exact row, while
// a search by function gets the first, 548 or 920.
constexpr FuncBand g_aWMFly_S160[] = {
   Row(500, F::EngineRPM, g_aWMFlyRPM_S160),
   Row(536, F::OilTemperature, g_aWMFlyOilTemp),
   Row(532, F::OilPressure, g_aWMFlyOilPress, Opt),
   Row(684, F::FuelPressure, g_aWMFlyFuelPress, Opt),
   Row(548, F::CoolantTemperature, g_aWMFlyCoolantTemp),
   Row(549, F::CoolantTemperature, g_aWMFlyCoolantTemp),
   Row(1521, F::AirboxTemperature, g_aWMFlyAirboxTemp),
   Row(720, F::GearboxTemperature, g_aWMFlyGearboxTemp, Opt),
   Row(655, F::AirboxTemperature, g_aWMFlyFuelTemp, Opt),
   Row(920, F::Voltage, g_aWMFlyVoltage),
   Row(921, F::Voltage, g_aWMFlyVoltage),
};

constexpr FuncBand g_aUlpower[] = {
   Row(500, F::EngineRPM, g_aUlpRPM),
   Row(532, F::OilPressure, g_aUlpOilPress),
   Row(684, F::FuelPressure, g_aUlpFuelPress),
   Row(536, F::OilTemperature, g_aUlpOilTemp),
   Row(1501, F::EGT, g_aUlpEGT),
   Row(1500, F::CHT, g_aUlpCHT),
   Row(1563, F::ECUTemperature, g_aUlpECU),
   Row(1521, F::AirboxTemperature, g_aUlpAirbox),
};

// The ManifoldPressure row uses the generic bands but without Opt. As the engine's rows are taken
// first, id 528 is reported as not optional for this engine.
constexpr FuncBand g_aLycCarb[] = {
   Row(500, F::EngineRPM, g_aLycRPM),
   Row(528, F::ManifoldPressure, g_aGenMAP),
   Row(532, F::OilPressure, g_aLycOilPress),
   Row(684, F::FuelPressure, g_aLycFuelPress, Opt),
   Row(536, F::OilTemperature, g_aLycOilTemp),
   Row(1501, F::EGT, g_aLycEGT, Opt),
   Row(1500, F::CHT, g_aLycCHT, Opt),
};

constexpr FuncBand g_aJab2200[] = {
   Row(500, F::EngineRPM, g_aJab2200RPM),
   Row(532, F::OilPressure, g_aJab2200OilPress, Opt),
   Row(684, F::FuelPressure, g_aJab2200FuelPress, Opt),
   Row(536, F::OilTemperature, g_aJab2200OilTemp, Opt),
   Row(1501, F::EGT, g_aJab2200EGT, Opt),
   Row(1500, F::CHT, g_aJab2200CHT, Opt),
   Row(920, F::Voltage, g_aJab2200Volt, Opt),
   Row(930, F::Current, g_aJab2200Amps, Opt),
};

// Only the RPM table differs from g_aJab2200, with green ending at 2850 instead of 3100.
constexpr FuncBand g_aJab3300[] = {
   Row(500, F::EngineRPM, g_aJab3300RPM),
   Row(532, F::OilPressure, g_aJab2200OilPress, Opt),
   Row(684, F::FuelPressure, g_aJab2200FuelPress, Opt),
   Row(536, F::OilTemperature, g_aJab2200OilTemp, Opt),
   Row(1501, F::EGT, g_aJab2200EGT, Opt),
   Row(1500, F::CHT, g_aJab2200CHT, Opt),
   Row(920, F::Voltage, g_aJab2200Volt, Opt),
   Row(930, F::Current, g_aJab2200Amps, Opt),
};

// These rows also serve types that have no table of their own.
constexpr FuncBand g_aGeneric[] = {
   Row(920, F::Voltage, g_aGenVolt, Opt),
   Row(930, F::Current, g_aGenAlter, Opt),
   Row(528, F::ManifoldPressure, g_aGenMAP, Opt),
   Row(1516, F::CarburettorTemperature, g_aGenCarb, Opt),
   Row(1519, F::COLevel, g_aCOLevel, Opt),
   Row(1501, F::EGT, g_aGenEGT, Opt),
};

template <std::size_t N>
constexpr DefaultBands::Rows Table(const FuncBand (&rows)[N]) noexcept
{
   return {rows, static_cast<unsigned int>(N)};
}

bool Is(rilo::EngineType type, std::initializer_list<int> values) noexcept
{
   return std::find(values.begin(), values.end(), rilo::ToInt(type)) != values.end();
}

// The engine's rows in order, then each generic row that is not `same` as a
// row taken before it.
template <typename Same>
std::vector<const FuncBand*> GetActiveRows(rilo::EngineType type, Same same)
{
   // For type 100 compared by id this gives the 7 engine rows, then the generic rows 920, 930,
   // 528, 1516 and 1519; 1501 is left out because the engine has it, so 12 in all. The pointers
   // refer to the constant tables and stay valid. An unknown type yields the generic rows alone.
   std::vector<const FuncBand*> active;
   const DefaultBands::Rows engine = DefaultBands::Find(type);
   for (unsigned int r = 0; r < engine.second; ++r)
      active.push_back(&engine.first[r]);
   const DefaultBands::Rows generic = DefaultBands::GetGeneric();
   for (unsigned int r = 0; r < generic.second; ++r)
   {
      const FuncBand& row = generic.first[r];
      if (std::none_of(active.begin(), active.end(), [&](const FuncBand* taken) { return same(*taken, row); }))
         active.push_back(&row);
   }
   return active;
}

} // namespace

// Find also accepts 104, 105, 600 and 601, which share a table with a type listed here but do not
// appear themselves.
std::vector<std::pair<rilo::EngineType, std::string>> DefaultBands::GetEngines()
{
   static constexpr std::pair<int, const char*> engines[] = {
      {102, "Rotax 912 80 HP"}, {100, "Rotax 912 100 HP"}, {300, "Rotax 912 iS"}, {101, "Rotax 914"},
      {301, "Rotax 915 iS"},    {302, "Rotax 916 iS"},     {103, "Rotax 582"},    {602, "ULPower"},
      {700, "Lycoming carb."},  {200, "Jabiru 2200"},      {201, "Jabiru 3300"},  {500, "MWFly Spirit 160"},
   };
   std::vector<std::pair<rilo::EngineType, std::string>> list;
   list.reserve(std::size(engines));
   for (const auto& [type, name] : engines)
      list.emplace_back(static_cast<rilo::EngineType>(type), name);
   return list;
}

// An unknown type gives a null table with count 0, which a loop over the rows or the other Find
// takes without a special case.
DefaultBands::Rows DefaultBands::Find(rilo::EngineType type) noexcept
{
   switch (rilo::ToInt(type))
   {
   case 100:
   case 104:
      return Table(g_aRtx912_100);
   case 102:
   case 105:
      return Table(g_aRtx912_80);
   case 101:
      return Table(g_aRtx914);
   case 103:
      return Table(g_aRtx582);
   case 300:
      return Table(g_aRtx912is);
   case 301:
      return Table(g_aRtx915is);
   case 302:
      return Table(g_aRtx916is);
   case 500:
      return Table(g_aWMFly_S160);
   case 600:
   case 601:
   case 602:
      return Table(g_aUlpower);
   case 700:
      return Table(g_aLycCarb);
   case 200:
      return Table(g_aJab2200);
   case 201:
      return Table(g_aJab3300);
   default:
      return {nullptr, 0};
   }
}

DefaultBands::Rows DefaultBands::GetGeneric() noexcept
{
   return Table(g_aGeneric);
}

// The first matching row decides, and later matches are not looked at. Entry 0 becomes low and the
// rest become bands with the default alarm, so g_aCOLevel gives low 0 and bands up to 35, 50 and
// 80. No match, or a row without entries, gives a set without bands, for which IsValid is false.
Bands DefaultBands::Find(const FuncBand* rows, unsigned int count, const Predicate& predicate)
{
   if (rows == nullptr)
      return Bands();
   for (unsigned int r = 0; r < count; ++r)
   {
      const FuncBand& row = rows[r];
      if (!predicate(row))
         continue;
      Bands bands;
      if (row.count == 0 || row.bands == nullptr)
         return bands;
      bands.SetLow(row.bands[0].value);
      for (std::uint32_t i = 1; i < row.count; ++i)
         bands.Append(row.bands[i].value, row.bands[i].color, row.bands[i].relative);
      return bands;
   }
   return Bands();
}

// Type 300 has no ManifoldPressure row, so it gets the generic bands from 0.27 to 1. The generic
// result is returned unchecked and may have no bands, so a caller has to test IsValid.
Bands DefaultBands::Get(rilo::EngineType type, const Predicate& predicate)
{
   const Rows engine = Find(type);
   Bands bands = Find(engine.first, engine.second, predicate);
   if (bands.IsValid())
      return bands;
   const Rows generic = GetGeneric();
   return Find(generic.first, generic.second, predicate);
}

Bands DefaultBands::Get(rilo::EngineType type, Function function)
{
   return Get(type, [function](const FuncBand& row) { return row.function == function; });
}

Bands DefaultBands::Get(rilo::EngineType type, can::Id id)
{
   return Get(type, [id](const FuncBand& row) { return row.id == id; });
}

// The bool is true for an optional row. Rows are compared by id, so ids that share a function are
// all kept: type 500 lists both 548 and 549.
std::vector<std::pair<can::Id, bool>> DefaultBands::GetActiveIds(rilo::EngineType type)
{
   std::vector<std::pair<can::Id, bool>> ids;
   for (const FuncBand* row : GetActiveRows(type, [](const FuncBand& a, const FuncBand& b) { return a.id == b.id; }))
      ids.emplace_back(row->id, row->optional != 0);
   return ids;
}

// Only generic rows are dropped as duplicates, so the two CoolantTemperature rows of type 500 put
// that function in the list twice.
std::vector<Function> DefaultBands::GetActiveFunctions(rilo::EngineType type)
{
   std::vector<Function> functions;
   for (const FuncBand* row :
        GetActiveRows(type, [](const FuncBand& a, const FuncBand& b) { return a.function == b.function; }))
      functions.push_back(row->function);
   return functions;
}

// A hand-kept list, not the complement of GetActiveFunctions: for type 300 CarburettorTemperature
// is in both, since the generic table adds it there. A type without a case gets an empty list.
std::vector<Function> DefaultBands::GetInactiveFunctions(rilo::EngineType type)
{
   if (Is(type, {103}))
      return {F::OilPressure, F::OilTemperature};
   if (Is(type, {200, 201, 700}))
      return {F::CoolantTemperature};
   if (Is(type, {300, 301, 302}))
      return {F::CHT, F::CarburettorTemperature};
   if (Is(type, {600, 601, 602}))
      return {F::CarburettorTemperature, F::CoolantTemperature};
   return {};
}

// The pair is in the order of the name, EGT then CHT. Types 300 to 302 give 4 and 0, which agrees
// with GetInactiveFunctions naming CHT for them.
std::pair<std::uint8_t, std::uint8_t> DefaultBands::GetEgtChtCount(rilo::EngineType type) noexcept
{
   if (Is(type, {0, 100, 101, 102, 104, 105}))
      return {4, 2};
   if (Is(type, {103, 400}))
      return {2, 2};
   if (Is(type, {200, 600, 601, 602, 700}))
      return {4, 4};
   if (Is(type, {201}))
      return {6, 6};
   if (Is(type, {300, 301, 302}))
      return {4, 0};
   return {0, 0};
}

// White and green are judged apart: a white range without width leaves the white attributes as
// they are, and green is still applied. The new set replaces the old one whole, so alarms set on
// the old bands are lost.
void DefaultBands::Apply(const IASBands& limits, Parameter& parameter)
{
   if (limits.whiteLow < limits.whiteHigh)
   {
      parameter.SetAttribute(Attribute::WhiteLow, limits.whiteLow);
      parameter.SetAttribute(Attribute::WhiteHigh, limits.whiteHigh);
   }
   // A green band without width would leave the airspeed with an invalid
   // band set, and the airspeed would no longer be shown at all.
   if (!(limits.greenLow < limits.greenHigh))
      return;
   Bands bands(limits.greenLow);
   bands.Append(limits.greenHigh, Color::Green, 0.0f);
   // A yellowHigh equal to greenHigh means no yellow band, but red may still follow; below
   // greenHigh neither is added. Green from 25 to 50 with yellowHigh 65 gives ends 50 and 65, then
   // RedTop if it is higher.
   if (limits.yellowHigh >= limits.greenHigh)
   {
      if (limits.yellowHigh > limits.greenHigh)
         bands.Append(limits.yellowHigh, Color::Yellow, 0.0f);
      // Added only above the present top, because an end that does not rise would make the whole
      // set invalid.
      if (RedTop > bands.GetHigh())
         bands.Append(RedTop, Color::Red, 0.0f);
   }
   parameter.GetBands() = std::move(bands);
}

// Goes the opposite way to Apply, working from the colours. The first green band gives both green
// limits; without one the whole of g_iasLSA is returned, white limits included.
IASBands DefaultBands::Extract(const Parameter& parameter)
{
   const Bands bands = parameter.GetBands();
   const int green = bands.FindFirstColorPos(Color::Green);
   if (green < 0)
      return g_iasLSA;
   const common::Range<float> range = bands.GetRange(green);
   IASBands limits{};
   limits.greenLow = range.minimum;
   limits.greenHigh = range.maximum;
   const int yellow = bands.FindLastColorPos(Color::Yellow);
   // Without yellow this is greenHigh, which Apply takes as no yellow band. The max keeps a yellow
   // band below the green one from pulling the limit under greenHigh.
   limits.yellowHigh =
      yellow < 0 ? limits.greenHigh : std::max(limits.greenHigh, bands.GetBand(yellow).band.value);
   const std::pair<float, float> white = GetWhiteRange(&parameter, true);
   limits.whiteLow = white.first;
   limits.whiteHigh = white.second;
   return limits;
}

} // namespace parameter
// clang-format on
