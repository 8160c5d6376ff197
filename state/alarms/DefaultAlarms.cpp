/*
 * Holds the factory alarm rows and writes the matching ones onto a parameter's bands. Apply runs
 * the red pass, then the yellow pass, then for some engine types a second yellow pass with the
 * Rotax rows. A pass looks rows up by parameter id and check, lets an Every row take precedence
 * over Low and High, and picks the target bands by colour and position. SetAlarm is the one place
 * where a row becomes band settings.
 */
#include "state/alarms/DefaultAlarms.h"

#include "state/parameter/Parameter.h"

#include <algorithm>

namespace vazu::alarms {

namespace detail {

namespace {

constexpr Check L = Check::Low;
constexpr Check H = Check::High;
// Only the carburettor row uses this check; the other rows aim at one end of the scale.
constexpr Check E = Check::Every;

// Conditions: 1 always, 3 always and flying, 5 always and engine running.
constexpr IdItem g_warning[] = {
   {500, L, 5, 0, 5, "Engine RPM low", "Alarm/EngineRPM.mp3"},
   {500, H, 5, 1, 5, "Engine RPM high", "Alarm/EngineRPM.mp3"},
   {536, L, 3, 0, 3, "Oil temperature low", "Alarm/OilTemp.mp3"},
   {536, H, 5, 1, 3, "Oil temperature high", "Alarm/OilTemp.mp3"},
   {532, L, 5, 1, 3, "Oil pressure low", "Alarm/OilPress.mp3"},
   {532, H, 5, 1, 3, "Oil pressure high", "Alarm/OilPress.mp3"},
   {684, L, 5, 1, 3, "Fuel pressure low", "Alarm/FuelPress.mp3"},
   {684, H, 5, 1, 3, "Fuel pressure high", "Alarm/FuelPress.mp3"},
   {548, L, 3, 0, 3, "Coolant temperature low", "Alarm/CoolantTemp.mp3"},
   {548, H, 5, 1, 3, "Coolant temperature high", "Alarm/CoolantTemp.mp3"},
   {1501, H, 5, 1, 3, "EGT high", "Alarm/EGT.mp3"},
   {1500, H, 5, 1, 3, "CHT high", "Alarm/CHT.mp3"},
   {1521, L, 5, 0, 5, "Airbox temperature low", "Alarm/AirboxTemp.mp3"},
   {1521, H, 5, 0, 5, "Airbox temperature high", "Alarm/AirboxTemp.mp3"},
   {920, L, 1, 0, 10, "Voltage low", "Alarm/Voltage.mp3"},
   {920, H, 1, 0, 10, "Voltage high", "Alarm/Voltage.mp3"},
   {930, H, 1, 0, 5, "Current high", "Alarm/Current.mp3"},
   {931, H, 1, 0, 5, "Current 2 high", "Alarm/Current.mp3"},
   {940, L, 1, 0, 10, "Cell voltage low", "Alarm/CellVoltage.mp3"},
   {940, H, 1, 0, 10, "Cell voltage high", "Alarm/CellVoltage.mp3"},
   {944, H, 1, 0, 5, "Cell temperature high", "Alarm/CellTemp.mp3"},
   {668, L, 1, 1, 60, "Fuel level 1 low", "Alarm/FuelLevel.mp3"},
   {669, L, 1, 1, 60, "Fuel level 2 low", "Alarm/FuelLevel.mp3"},
};

// The carburettor row lacks bit 1: it starts disabled and fires in flight only.
constexpr IdItem g_caution[] = {
   {668, L, 1, 0, 60, "Fuel level 1", "Alarm/FuelLevel.mp3"},
   {669, L, 1, 0, 60, "Fuel level 2", "Alarm/FuelLevel.mp3"},
   {1516, E, 2, 0, 15, "Carburetor temp", "Alarm/CarbTemp.mp3"},
};

// The delay is 300 seconds, which AlarmParamBand hands on as 300000 ms. No row of the caution
// table has id 500, so this one adds to that table's work and overwrites none of it.
constexpr IdItem g_rotax[] = {
   {500, H, 5, 0, 300, "Continous engine RPM", "Alarm/EngineRPM.mp3"},
};

} // namespace

Table GetWarningTable() noexcept
{
   return g_warning;
}

Table GetCautionTable() noexcept
{
   return g_caution;
}

Table GetRotaxTable() noexcept
{
   return g_rotax;
}

const IdItem* FindItem(Table table, can::Id id, Check check) noexcept
{
   for (const IdItem& item : table)
      if (item.id == can::ToU16(id) && item.check == check)
         return &item;
   return nullptr;
}

void SetAlarm(parameter::Bands& bands, int band, const IdItem* item)
{
   // Callers may pass the result of FindItem unchecked: a null row or a band outside the list
   // changes nothing.
   if (item == nullptr || band < 0 || band >= bands.GetCount())
      return;
   // The delay is handed on in 16 bits; capping first makes 70000 into 65535, where the bare cast
   // would wrap it to 4464.
   const auto delay = static_cast<std::uint16_t>(std::min(item->delay, 0xFFFFu));
   bands.SetAlarm(band, parameter::Alarm(item->message, item->audio, static_cast<ConditionBit>(item->conditions),
                                         static_cast<SignalBit>(item->signals), delay));
}

namespace {

// The table's item for every band of a colour, set on each band of that
// colour; false when the table has no such item for the id.
bool SetEveryBand(Table table, can::Id id, parameter::Bands& bands, parameter::Color color)
{
   const IdItem* every = FindItem(table, id, Check::Every);
   if (every == nullptr)
      return false;
   for (int i = 0; i < bands.GetCount(); ++i)
      if (bands.GetBand(i).band.color == color)
         SetAlarm(bands, i, every);
   // True means the row exists, even if no band had the colour, so the caller then skips its Low
   // and High rows.
   return true;
}

} // namespace

void ApplyWarning(Table table, parameter::Parameter& parameter)
{
   parameter::Bands& bands = parameter.GetBands();
   const int count = bands.GetCount();
   // Without bands neither index 0 nor count - 1 names one, so the reads below need this exit.
   if (count == 0)
      return;
   const can::Id id = parameter.GetId();
   if (SetEveryBand(table, id, bands, parameter::Color::Red))
      return;
   const IdItem* low = FindItem(table, id, Check::Low);
   if (low != nullptr && bands.GetBand(0).band.color == parameter::Color::Red)
      SetAlarm(bands, 0, low);
   const IdItem* high = FindItem(table, id, Check::High);
   // With a single red band both rows aim at band 0, and High, written last, stays.
   if (high != nullptr && bands.GetBand(count - 1).band.color == parameter::Color::Red)
      SetAlarm(bands, count - 1, high);
}

void ApplyCaution(Table table, parameter::Parameter& parameter)
{
   parameter::Bands& bands = parameter.GetBands();
   const int count = bands.GetCount();
   const int last = bands.FindLastColorPos(parameter::Color::Yellow);
   if (last < 0)
      return;
   const can::Id id = parameter.GetId();
   if (SetEveryBand(table, id, bands, parameter::Color::Yellow))
      return;
   const IdItem* high = FindItem(table, id, Check::High);
   // For bands red, yellow, green, yellow, red, last is 3 and gets the High row, while first is 1
   // and gets the Low row below. The test against 0 keeps High off the lowest band.
   if (high != nullptr && 0 < last && last < count)
      SetAlarm(bands, last, high);
   const int first = bands.FindFirstColorPos(parameter::Color::Yellow);
   const IdItem* low = FindItem(table, id, Check::Low);
   if (first != last && low != nullptr && 0 <= first && first < count - 1)
      SetAlarm(bands, first, low);
}

} // namespace detail

bool DefaultAlarms::Apply(parameter::Parameter& parameter, rilo::EngineType engineType)
{
   if (!parameter.IsValid())
      return false;
   // The passes touch different colours, red here and yellow next, so neither undoes the other.
   detail::ApplyWarning(detail::GetWarningTable(), parameter);
   detail::ApplyCaution(detail::GetCautionTable(), parameter);
   switch (rilo::ToInt(engineType)) {
   case 100:
   case 101:
   case 102:
   case 104:
   case 105:
   case 300:
   case 301:
   case 302: detail::ApplyCaution(detail::GetRotaxTable(), parameter); break;
   default: break;
   }
   return true;
}

} // namespace vazu::alarms
