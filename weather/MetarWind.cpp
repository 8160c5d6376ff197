/*
 * Reads the wind and wind shear groups of a report and words them in a short and a long form. Wind
 * keeps speed and gust in the reported unit and converts them only when Text builds the output.
 * Both forms of a wind come from Text, with a flag that picks the wording, so they apply the same
 * rules on what to show.
 */
#include "weather/MetarWind.h"

#include "weather/MetarTables.h"

namespace vazu::metar {

namespace {

// The degrees are reduced to one of the eight sectors: 270 is sector 6, "W".
const char* SectorCode(int degrees)
{
   return Util::GetDirections().GetCodeById(AbstractElement::MapDegreesToDirection(degrees), "");
}

const char* SectorName(int degrees)
{
   return Util::GetDirections().GetNameById(AbstractElement::MapDegreesToDirection(degrees), "");
}

} // namespace

Wind::Wind(const std::string& directionText, const std::string& speedText, const std::string& unitText,
           const std::string& gustText, const std::string& fromText, const std::string& toText)
{
   Set(directionText, speedText, unitText, gustText, fromText, toText);
}

void Wind::Set(const std::string& directionText, const std::string& speedText, const std::string& unitText,
               const std::string& gustText, const std::string& fromText, const std::string& toText)
{
   unit = GetKeyFromMetarUnits(unitText);
   std::string value = speedText;
   // Set can run again on the same object, so an empty speed must not keep the comparison of an
   // earlier report.
   comparison = None;
   if (!value.empty()) {
      comparison = static_cast<Comparison>(Util::GetComparisons().GetIdByCode(value.substr(0, 1).c_str(), None));
      if (comparison != None) {
         value.erase(0, 1);
      }
   }
   // Kept as reported: converting here and again for the text would round
   // twice (13 kt would show as 14 kt).
   speed = ToFloat(value);
   std::string gustValue = gustText;
   // The gust may come with or without its letter; "G25" and "25" both give 25.
   if (!gustValue.empty() && gustValue.front() == 'G') {
      gustValue.erase(0, 1);
   }
   const int gustNumber = ToInt(gustValue);
   gust = gustNumber == -1 ? -1.0f : static_cast<float>(gustNumber);
   // -1 means variable here, not missing, and Text words it as such. Calm has direction 0, so the
   // two stay apart.
   direction = directionText == "VRB" ? -1 : ToInt(directionText);
   variableFrom = ToInt(fromText);
   variableTo = ToInt(toText);
}

std::string Wind::Speed(const Units& units) const
{
   // The comparison belongs to the number alone, so the unit is added by a second call with an
   // empty number.
   return GetComparisonValue(ToWhole(Convert(speed, unit, units.windSpeed)), comparison)
        + GetValueUnit(std::string(), units.windSpeed, units.formatter);
}

std::string Wind::Text(const Units& units, bool longText) const
{
   // Without a speed nothing is shown, even if a direction or gust was read. This test also keeps
   // the missing mark away from Speed.
   if (speed == -1.0f) {
      return {};
   }
   // Calm needs both zeros, as in 00000KT. A zero speed with another direction is written out in
   // full.
   if (speed == 0.0f && direction == 0) {
      return longText ? "Calm." : "Calm";
   }
   std::string text = Speed(units);
   if (direction == -1) {
      text += longText ? " variable directions" : " var. dir";
   } else {
      text += " from the ";
      text += longText ? SectorName(direction) : SectorCode(direction);
   }
   if (gust != -1.0f) {
      text += longText ? " with gusts up to " : ", gusts ";
      text += GetValueUnit(ToWhole(Convert(gust, unit, units.windSpeed)), units.windSpeed, units.formatter);
   }
   if (longText) {
      text += '.';
   }
   // The varying range is shown only when both ends were read.
   if (variableFrom != -1 && variableTo != -1) {
      // Both functions have the same signature, so one pointer serves both ends of the range.
      const auto sector = longText ? SectorName : SectorCode;
      text += longText ? " Varying between " : ", varying ";
      text += sector(variableFrom);
      text += longText ? " and " : " to ";
      text += sector(variableTo);
      text += '.';
   }
   return text;
}

std::string Wind::GetValueShort(const Units& units) const
{
   return Text(units, false);
}

std::string Wind::GetValueLong(const Units& units) const
{
   return Text(units, true);
}

WindShear::WindShear(const std::string& runwayText, const std::string& designatorText, const std::string& pathText,
                     const std::string& allText)
{
   Set(runwayText, designatorText, pathText, allText);
}

void WindShear::Set(const std::string& runwayText, const std::string& designatorText, const std::string& pathText,
                    const std::string& allText)
{
   runway = runwayText;
   designator = designatorText;
   // Path id 0 means that none was given or the code has no row; the texts then end after the
   // runway.
   path = Util::GetRunwayPaths().GetIdByCode(pathText.c_str(), 0);
   all = allText == "ALL";
}

std::string WindShear::GetValueShort(const Units&) const
{
   // This flag wins over the other fields, so a stored runway or path is not shown with it.
   // Otherwise "27" and "L" give "Wind shear RWY 27L".
   if (all) {
      return "Wind shear all rwys";
   }
   std::string text = "Wind shear RWY " + runway + designator;
   if (path != 0) {
      text += ' ';
      text += Util::GetRunwayPaths().GetNameById(path, "");
   }
   return text;
}

std::string WindShear::GetValueLong(const Units&) const
{
   if (all) {
      return "Wind shear on all runways.";
   }
   std::string text = "Wind shear on runway " + runway + designator;
   if (path != 0) {
      text += ' ';
      text += Util::GetRunwayPaths().GetNameById(path, "");
   }
   return text + '.';
}

} // namespace vazu::metar
