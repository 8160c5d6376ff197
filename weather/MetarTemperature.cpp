/*
 * Turns the temperature, pressure and sea-surface fields of a report into text in the reader's
 * units. Set settles what a field means (its sign, unit or table id) and stores it unrounded. The
 * text methods convert and round on each call, so one element can be printed in different Units. A
 * missing pressure or wave height is -1.0, but a missing temperature is an empty string, because
 * -1 is a real temperature.
 */
#include "weather/MetarTemperature.h"

#include "foundation/text/Format.h"
#include "weather/MetarTables.h"

namespace vazu::metar {

namespace {

// Only the first character changes: "M05" becomes "-05", which Degrees reads as -5. Text without
// the M comes back as it is, and so does empty text, which keeps marking a missing value.
std::string Minus(const std::string& text)
{
   // The empty test has to come first, since front() on an empty string is undefined.
   if (text.empty() || text.front() != 'M') {
      return text;
   }
   std::string minus = text;
   minus.front() = '-';
   return minus;
}

std::string Degrees(const std::string& text, const Units& units)
{
   // Not through Convert: -1 here is minus one degree, not a missing value.
   const float shown = unit::Convert(static_cast<float>(AbstractElement::ToInt(text)), unit::key::C, units.temperature);
   return AbstractElement::GetValueUnit(AbstractElement::ToWhole(shown), units.temperature, units.formatter);
}

std::string Waves(float metres, const Units& units)
{
   const float shown = AbstractElement::Convert(metres, unit::key::m, units.waveHeight);
   return AbstractElement::GetValueUnit(AbstractElement::ToWhole(shown), units.waveHeight, units.formatter);
}

} // namespace

Temperature::Temperature(const std::string& temperature, const std::string& dewPoint)
{
   Set(temperature, dewPoint);
}

void Temperature::Set(const std::string& temperature, const std::string& dewPoint)
{
   temperatureText = Minus(temperature);
   dewPointText = Minus(dewPoint);
}

std::string Temperature::GetValueShort(const Units& units) const
{
   // Both values are needed; one without the other gives no text.
   if (temperatureText.empty() || dewPointText.empty()) {
      return {};
   }
   return Degrees(temperatureText, units) + "; dew pt. " + Degrees(dewPointText, units);
}

std::string Temperature::GetValueLong(const Units& units) const
{
   if (temperatureText.empty() || dewPointText.empty()) {
      return {};
   }
   return "Temperature " + Degrees(temperatureText, units) + ". Dew point " + Degrees(dewPointText, units) + ".";
}

QNH::QNH(const std::string& letter, const std::string& valueText)
{
   Set(letter, valueText);
}

void QNH::Set(const std::string& letter, const std::string& valueText)
{
   value = ToFloat(valueText);
   unit = unit::key::hPa;
   // Hundredths of an inch: kept in inches, converted only to print, so an
   // inHg setting reads back as reported.
   if (value != -1.0f && letter == "A") {
      // "2992" is stored as 29.92. A missing value is kept out of the division because -1 would
      // become -0.01 and no longer match the tests for -1.0.
      value /= 100.0f;
      unit = unit::key::inHg;
   }
}

float QNH::GetHPa() const noexcept
{
   // The member named unit does not hide the namespace here, because the lookup of a name before
   // "::" skips data members.
   return value == -1.0f ? -1.0f : unit::Convert(value, unit, unit::key::hPa);
}

std::string QNH::GetValueShort(const Units& units) const
{
   if (value == -1.0f) {
      return {};
   }
   // Inches are handled apart because ToWhole would drop the hundredths.
   if (units.pressure == unit::key::inHg) {
      // One hundredth of an inch is a third of a hPa: two decimals.
      return GetValueUnit(common::FormatFloat(unit::Convert(value, unit, unit::key::inHg), 2), units.pressure,
                          units.formatter);
   }
   return GetValueUnit(ToWhole(Convert(value, unit, units.pressure)), units.pressure, units.formatter);
}

std::string QNH::GetValueLong(const Units& units) const
{
   const std::string text = GetValueShort(units);
   return text.empty() ? text : text + ".";
}

SeaSurface::SeaSurface(const std::string& temperature, const std::string& state, const std::string& wavesText)
{
   Set(temperature, state, wavesText);
}

void SeaSurface::Set(const std::string& temperature, const std::string& state, const std::string& wavesText)
{
   temperatureText = temperature;
   // A code without a row gives 0, and both texts then leave the state out.
   seaState = Util::GetSeaStates().GetIdByCode(state.c_str(), 0);
   const float decimetres = ToFloat(wavesText);
   // The report counts waves in tenths of a metre, so 15 is stored as 1.5. The missing mark passes
   // undivided, or it would become -0.1 and be printed as a height.
   waves = decimetres == -1.0f ? -1.0f : decimetres / 10.0f;
}

std::string SeaSurface::GetValueShort(const Units& units) const
{
   // The temperature decides for the whole element: without it, stored waves and state are not
   // shown either.
   if (temperatureText.empty()) {
      return {};
   }
   std::string text = "Sea surface temp. " + Degrees(temperatureText, units);
   if (waves != -1.0f) {
      text += "; Waves " + Waves(waves, units);
   }
   if (seaState != 0) {
      text += "; Water surface ";
      text += Util::GetSeaStates().GetNameById(seaState, "");
   }
   return text;
}

std::string SeaSurface::GetValueLong(const Units& units) const
{
   if (temperatureText.empty()) {
      return {};
   }
   std::string text = "Sea surface temperature is " + Degrees(temperatureText, units) + ". ";
   if (waves != -1.0f) {
      text += "Waves up to " + Waves(waves, units) + ". ";
   }
   if (seaState != 0) {
      text += "State of the water surface is ";
      text += Util::GetSeaStates().GetNameById(seaState, "");
      text += ". ";
   }
   return text;
}

} // namespace vazu::metar
